#pragma once
// The recovery file of the program's earlier versions ("PELMRCV1"), still
// read at start-up (the journal of edits, JournalFormat.h, replaced it): the
// text of a document with unsaved changes exactly as the line buffer holds it (8-bit lines, which may hold any byte, CR and LF
// included), with what a save after recovery needs to write the same bytes
// (the file name, the encoding's name and byte-order mark, the line-break
// convention) and where the caret was.
//
// The file is binary: a magic, the fields, each line's length, the text, and
// a checksum over all of it, so that a file cut short or damaged is reported
// rather than taken for a shorter text. It is replaced atomically by
// SafeWriteFile (a temporary file in the same folder, flushed to the disk,
// then renamed over the old one), so that a crash at any moment leaves the
// old or the new file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "core/editor/TCodeEditStringList.h"
#include "core/platform/Errors.h"
#include "core/platform/FileIdentity.h"

namespace pelm {

// A recovery file could not be written.
class ERecoveryJournal : public EError {
public:
    using EError::EError;
};

struct TRecoveryRecord {
    // The document's file, as the bytes of its name; empty for a new document.
    std::string fileName;
    // The file's state as the program last loaded or saved it (not as it was
    // when the text was taken: a change another program made meanwhile must
    // still be asked about after recovery). None for a new document, or when
    // the state could not be told.
    std::optional<FileIdentity> knownFile;
    // The file's encoding: iconv's name ("UTF-8", "CP1251"...) and the byte-order mark.
    std::string encodingName;
    bool bom = false;
    TLineBreakFormat lineBreaks = lbCrLf;
    // The loaded file ended its lines in more than one way.
    bool mixedLineBreaks = false;
    // The document kind's number; -1 when none was selected.
    int kind = -1;
    int32_t caretLine = 1;
    int32_t caretColumn = 1;
    // When the text was taken, in seconds since the epoch.
    int64_t savedAt = 0;
    // The program that wrote the file.
    int64_t pid = 0;
    // The lines back to back, and each line's length.
    std::string text;
    std::vector<uint32_t> lengths;

    int LineCount() const { return static_cast<int>(lengths.size()); }
    // The lines, one string each.
    std::vector<std::string> Lines() const;
    // Fills text, lengths and the line-break fields from the buffer.
    void TakeLines(const TCodeEditStringList& lines);

};

// Writes the record to path atomically through SafeWriteFile (temporary file,
// fsync, rename, fsync of the folder; never in place). The file is readable by
// its owner only. Throws ERecoveryJournal; then the old file at path, if any,
// is untouched and no temporary file is left.
void WriteRecoveryFile(const std::string& path, const TRecoveryRecord& record);

enum class TRecoveryProblem {
    None,
    CannotOpen,   // the file could not be opened or read (detail: the system's reason)
    NotRecovery,  // it does not start as a recovery file does
    NewerFormat,  // written by a later version of the program
    Truncated,    // it ends before its contents do
    Corrupt,      // a field is out of range, the checksum differs, or bytes follow the end
};

struct TRecoveryReadResult {
    TRecoveryProblem problem = TRecoveryProblem::None;
    std::string detail;  // the system's reason for CannotOpen
    TRecoveryRecord record;
    bool Ok() const { return problem == TRecoveryProblem::None; }
};

// Reads a recovery file. Never changes or removes it, whatever it finds.
TRecoveryReadResult ReadRecoveryFile(const std::string& path);
// The same for the bytes of a file already read (CannotOpen never comes from here).
TRecoveryReadResult ParseRecoveryFile(std::string_view bytes);
// The fields before the text, from the first bytes of a file of fileSize
// bytes: the record without its lines, or the problem its fields or its size
// show (the checksum is not checked: that takes the whole file).
TRecoveryReadResult PeekRecoveryFile(std::string_view firstBytes, uint64_t fileSize);

}  // namespace pelm
