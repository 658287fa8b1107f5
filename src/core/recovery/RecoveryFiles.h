#pragma once
// Reading recovery files from disk, of both formats (the journal of edits,
// JournalFormat.h, and the whole-text files of RecoveryJournal.h).
//
// A file left in the recovery folder may be anything: damaged, cut short,
// planted, huge. So every file is opened without following a link, checked
// to be a regular file of the user's own that no one else may write, and
// measured against what this machine could hold as a document, before a
// byte of it is read; the offer at start-up reads its first few kilobytes
// only, and the text itself is rebuilt record by record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/editor/TCodeEditStringList.h"
#include "core/platform/FileIdentity.h"
#include "core/recovery/JournalFormat.h"

namespace pelm {

// What the offer of a recovery file shows, read in bounded time.
struct TJournalInfo {
    TJournalProblem problem = TJournalProblem::None;
    std::string detail;  // the system's reason for CannotOpen
    int version = 0;     // 1 or 2
    std::string fileName;
    // When its text was last written (the file's modification time).
    int64_t writtenAt = 0;
    uint64_t size = 0;
    bool Ok() const { return problem == TJournalProblem::None; }
};

// maxBytes: the largest file taken (what the machine can spare for a
// document, SpareMemory(), unless a test says otherwise).
TJournalInfo PeekJournal(const std::string& path, uint64_t maxBytes);

// A recovered document: the text and what a save needs to write it back.
struct TRecoveredText {
    TJournalProblem problem = TJournalProblem::None;
    std::string detail;
    std::unique_ptr<TCodeEditStringList> lines;
    std::string fileName;
    std::optional<FileIdentity> knownFile;
    std::string encodingName;
    bool bom = false;
    // The text is UTF-8 (the UTF-8 model); journals of the first format hold
    // Windows-1251 text only.
    bool utf8 = false;
    int kind = -1;
    TLineBreakFormat lineBreaks = lbCrLf;
    bool mixedLineBreaks = false;
    int32_t caretLine = 1;
    int32_t caretColumn = 1;
    int64_t writtenAt = 0;
    // The last flush before the end was cut short or damaged: the text is the
    // one of the flush before it.
    bool tornTail = false;
    bool Ok() const { return problem == TJournalProblem::None; }
};

TRecoveredText RecoverJournal(const std::string& path, uint64_t maxBytes);

// The document's file as a journal's base: the hash of its bytes, and its
// text read in the header's encoding into lines. BaseChanged when the file
// is gone or its text cannot be read as it was.
TJournalProblem ReadBaseFile(const TJournalHeader& header, TCodeEditStringList& lines, uint64_t& fileHash,
                             std::string& detail);

// The hash a header keeps of a base file's bytes; false when the file cannot
// be read (errno set).
bool HashFileBytes(const std::string& path, uint64_t& hash);

}  // namespace pelm
