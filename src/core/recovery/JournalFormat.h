#pragma once
// The recovery file as a journal of edits ("PELMRCV2"; the whole-text files
// of RecoveryJournal.h, "PELMRCV1", are still read).
//
// A journal starts from a base, then follows the text one flush at a time:
//
//   header      magic, a size, the fields below, a checksum. The base is
//               either the document's file (its identity, the hash of its
//               bytes, the digest of the text read from it in the header's
//               encoding) or a snapshot that follows the header.
//   'L' *       a snapshot's lines, a slice at a time (snapshot base only)
//   'S'         the snapshot's end: the digest of its text (snapshot base only)
//   'E' *       one record per flush: the document's kind, encoding and caret
//               then, the digest (lines, bytes, hash) of the text after it,
//               and the edits since the flush before: line ranges replaced by
//               lines ('R'), or bytes replaced inside one line ('B').
//
// Every record is [u32 size][u8 type][body][u64 checksum of all three], all
// numbers little-endian. A record cut short or damaged ends the journal there:
// the text is rebuilt from the base and the records before it, and checked
// against the digest of the last record applied. So a crash in the middle of
// a flush loses that flush only, and the journal never gives a wrong text.
//
// The file is only ever replaced whole (a new base, written beside it and
// renamed over it) or appended to, and every size in it is checked against
// what is left of the file before anything is allocated for it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor/TCodeEditStringList.h"
#include "core/platform/FileIdentity.h"
#include "core/recovery/EditRegions.h"
#include "core/recovery/TextDigest.h"

namespace pelm {

// What a document's bytes are (the line buffer's character model).
enum : uint8_t { kModelWindows1251 = 0, kModelUtf8 = 1 };

// Limits of the fields, from what a real document and system can have: a file
// name is at most PATH_MAX bytes, an encoding's name a few dozen.
constexpr uint32_t kMaxJournalFileName = 4096;
constexpr uint32_t kMaxJournalEncodingName = 64;
// The header with both names at their longest fits in this.
constexpr uint32_t kMaxJournalHeader = 16384;

struct TJournalHeader {
    int64_t createdAt = 0;
    int64_t pid = 0;
    // The document's file as the bytes of its name; empty for a new document.
    std::string fileName;
    // The file's state as the program last loaded or saved it.
    std::optional<FileIdentity> knownFile;
    // The encoding the base is read in (a file base: its encoding on disk).
    std::string encodingName;
    bool bom = false;
    TLineBreakFormat lineBreaks = lbCrLf;
    bool mixedLineBreaks = false;
    uint8_t characterModel = kModelWindows1251;
    // A file base: the file's state, the hash of its bytes and the digest of
    // its text.
    bool fileBase = false;
    FileIdentity baseFile;
    uint64_t baseFileHash = 0;
    TTextDigest baseDigest;
};

// What a flush records beside the edits.
struct TJournalMeta {
    int kind = -1;
    std::string encodingName;
    bool bom = false;
    int32_t caretLine = 1;
    int32_t caretColumn = 1;
    bool operator==(const TJournalMeta&) const = default;
};

enum : uint8_t { kRecordLines = 'L', kRecordSnapshotEnd = 'S', kRecordEdits = 'E' };

// The header's bytes.
std::string JournalHeaderBytes(const TJournalHeader& h);

// Appends one 'L' record: count lines of the buffer from index on; each
// line's hash goes to fold (the snapshot's digest), taken from hashes (which
// follow the buffer) when given.
void AppendSnapshotLines(std::string& out, const TCodeEditStringList& lines, int index, int count, TDigestFold& fold,
                         TLineHashes* hashes = nullptr);
// Appends the 'S' record.
void AppendSnapshotEnd(std::string& out, const TTextDigest& digest);

// An 'E' record's edits, built in order: each region of a TEditRegions with
// the lines it holds now, or bytes replaced inside one line.
class TEditRecordBuilder {
public:
    TEditRecordBuilder(uint64_t sequence, const TJournalMeta& meta, const TTextDigest& digest);
    void ReplaceLines(const TCodeEditStringList& lines, const TEditRegions::Region& region);
    void ReplaceBytes(int line, uint32_t column, uint32_t removeBytes, std::string_view insert);
    // The record, appended to out.
    void Finish(std::string& out);

private:
    std::string body_;
    uint32_t ops_ = 0;
    size_t opsAt_ = 0;
};

enum class TJournalProblem {
    None,
    CannotOpen,   // not opened or read (detail: the system's reason)
    NotOwned,     // another user's file, or one others may write
    TooLarge,     // larger than a document this machine could hold
    NotRecovery,  // does not start as a recovery file does
    NewerFormat,  // written by a later version of the program
    Truncated,    // ends before its base does
    Corrupt,      // a field out of range, a checksum that differs
    BaseChanged,  // its base is the document's file, which has changed or gone
    Mismatch,     // the text rebuilt differs from the text that was written
};

// A journal's records after the header, parsed and applied one at a time.
// The reader works on any source of bytes (a file read piece by piece, or
// bytes in memory), never holding more than one record.
class TJournalSource {
public:
    virtual ~TJournalSource() = default;
    // Up to size bytes; fewer only at the end.
    virtual size_t Read(char* into, size_t size) = 0;
    // Bytes left to read (the rest of the file).
    virtual uint64_t Left() const = 0;
};

class TMemorySource : public TJournalSource {
public:
    explicit TMemorySource(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(char* into, size_t size) override;
    uint64_t Left() const override { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// Parses the header (after the 8-byte magic, which the caller has checked).
TJournalProblem ReadJournalHeader(TJournalSource& in, TJournalHeader& header);

// Applies one 'E' record's body to lines; meta and digest take the record's.
// Corrupt (lines untouched by the failed edit's later steps is not promised)
// when an edit does not fit the text.
TJournalProblem ApplyEditRecord(TCodeEditStringList& lines, std::string_view body, uint64_t& sequence,
                                TJournalMeta& meta, TTextDigest& digest);

struct TJournalReplay {
    TJournalProblem problem = TJournalProblem::None;
    std::string detail;
    TJournalHeader header;
    TJournalMeta meta;
    // Records applied, and whether the journal held more than them (a
    // damaged or cut-short record ended it early).
    int edits = 0;
    bool tornTail = false;
};

// Loads a file base into lines (TJournalBaseLoader for the real file; tests
// and the fuzzer give their own).
using TJournalBaseLoader = std::function<TJournalProblem(const TJournalHeader&, TCodeEditStringList&, std::string&)>;

// Reads the records after the header and rebuilds the text into lines: the
// base, then every edit record whose checksum holds, up to the first that
// does not; then checks the result against the last digest.
TJournalReplay ReplayJournal(TJournalSource& in, const TJournalHeader& header, TCodeEditStringList& lines,
                             const TJournalBaseLoader& loadBase);

// A whole journal's bytes (magic included) rebuilt into lines.
TJournalReplay ReplayJournalBytes(std::string_view bytes, TCodeEditStringList& lines,
                                  const TJournalBaseLoader& loadBase = {});

// The edit records from in applied to lines (which hold the text expected
// describes): expected becomes the digest of the last record applied, and
// result tells how many were applied, whether more followed, and their meta.
// Corrupt when a record whose checksum holds does not fit the text.
TJournalProblem ReplayEditRecords(TJournalSource& in, TCodeEditStringList& lines, TTextDigest& expected,
                                  TJournalReplay& result);

}  // namespace pelm
