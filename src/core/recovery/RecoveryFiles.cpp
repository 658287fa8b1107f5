/*
 * Opens recovery files only after checks on link, type, owner and size, then reads them in either
 * format. PeekJournal reads at most the first PeekBytes to tell the version, parse the header and
 * see whether the base is whole; RecoverJournal rebuilds the text. A whole-text file (version 1)
 * is read in one piece and parsed by the RecoveryJournal functions. A journal (version 2) goes to
 * the replay through FileSource, which reads the descriptor as asked and keeps a failed read's
 * error. ReadBaseFile and HashFileBytes supply the document's file as a base, and RecoverJournal
 * refuses it when its hash differs from the header's.
 */
#include "core/recovery/RecoveryFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/encoding/TDocumentCodec.h"
#include "core/platform/Errors.h"
#include "core/platform/UserFolders.h"
#include "core/recovery/RecoveryJournal.h"

namespace pelm {

namespace {

// The first bytes read to offer a file: the longest header of either format.
constexpr size_t PeekBytes = 8 + 4 + kMaxJournalHeader + 8;

// An open recovery file, closed with the object.
struct OpenFile {
    // Stays -1 when the open fails, so the destructor closes nothing.
    int fd = -1;
    // Zero-initialised, so PeekJournal reads a size and time of 0 when the open itself fails.
    struct stat st {};
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens path for reading if it may be read: no link, a regular file, the
// user's own and writable by no one else, and not larger than maxBytes.
TJournalProblem OpenChecked(const std::string& path, uint64_t maxBytes, OpenFile& f, std::string& detail) {
    // O_NOFOLLOW makes a link in the last component fail the open, and O_NONBLOCK keeps a FIFO's
    // open from waiting for a writer. The checks below run fstat on this descriptor, so they judge
    // the file actually opened.
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (f.fd < 0 || ::fstat(f.fd, &f.st) != 0) {
        detail = SystemErrorText(errno);
        return TJournalProblem::CannotOpen;
    }
    if (!S_ISREG(f.st.st_mode)) {
        detail = SystemErrorText(EINVAL);
        return TJournalProblem::CannotOpen;
    }
    if (ForeignFileProblem(f.st.st_uid, f.st.st_mode) != FolderProblem::None) return TJournalProblem::NotOwned;
    // Checked before any byte is read, so version 1's whole-file buffer in RecoverJournal is never
    // larger than maxBytes.
    if (static_cast<uint64_t>(f.st.st_size) > maxBytes) return TJournalProblem::TooLarge;
    return TJournalProblem::None;
}

// Reads up to size bytes; -1 with errno set on failure.
ssize_t ReadSome(int fd, char* into, size_t size) {
    size_t got = 0;
    // Loops because read may return fewer bytes than asked: a short total means end of file, and
    // an interrupted call is retried. A failure after some bytes still returns -1, and the count
    // is dropped.
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The rest of an open file, read as the replay asks for it.
class FileSource : public TJournalSource {
public:
    FileSource(int fd, uint64_t left) : fd_(fd), left_(left) {}
    size_t Read(char* into, size_t size) override {
        // Never asks for more than the bytes Left still reports.
        const ssize_t n = ReadSome(fd_, into, static_cast<size_t>(std::min<uint64_t>(size, left_)));
        if (n < 0) {
            // The error is kept and nothing is left, so the replay stops; RecoverJournal then uses
            // Error to tell this from a journal that is cut short.
            error_ = errno;
            left_ = 0;
            return 0;
        }
        left_ -= static_cast<uint64_t>(n);
        // Fewer bytes than asked leave nothing left, whether the cap caused it or the file ended
        // early.
        if (static_cast<size_t>(n) < size) left_ = 0;
        return static_cast<size_t>(n);
    }
    uint64_t Left() const override { return left_; }
    int Error() const { return error_; }

private:
    int fd_;
    uint64_t left_;
    int error_ = 0;
};

// Which format the first bytes are: 1, 2, or the problem.
int FormatOf(std::string_view first, TJournalProblem& problem) {
    static const char prefix[7] = {'P', 'E', 'L', 'M', 'R', 'C', 'V'};
    // With fewer than seven bytes only those present are compared: "PELM" matches and ends as
    // Truncated, "ABC" is NotRecovery, and an empty read matches trivially and is Truncated;
    // "PELMRCV3" is NewerFormat.
    const size_t n = std::min<size_t>(first.size(), 7);
    if (std::memcmp(first.data(), prefix, n) != 0) {
        problem = TJournalProblem::NotRecovery;
        return 0;
    }
    if (first.size() < 8) {
        problem = TJournalProblem::Truncated;
        return 0;
    }
    if (first[7] == '1' || first[7] == '2') return first[7] - '0';
    problem = TJournalProblem::NewerFormat;
    return 0;
}

// Maps the whole-text format's problems onto the journal's; a value outside the listed cases
// counts as Corrupt.
TJournalProblem FromV1(TRecoveryProblem p) {
    switch (p) {
        case TRecoveryProblem::None: return TJournalProblem::None;
        case TRecoveryProblem::CannotOpen: return TJournalProblem::CannotOpen;
        case TRecoveryProblem::NotRecovery: return TJournalProblem::NotRecovery;
        case TRecoveryProblem::NewerFormat: return TJournalProblem::NewerFormat;
        case TRecoveryProblem::Truncated: return TJournalProblem::Truncated;
        case TRecoveryProblem::Corrupt: return TJournalProblem::Corrupt;
    }
    return TJournalProblem::Corrupt;
}

// Whether a journal's base is whole, from its record heads only: a snapshot
// reaches its end record (as far as MaxRecordsWalked records go; a real
// journal's snapshot has a record per megabyte or so), a file is there with
// the size it had.
constexpr int MaxRecordsWalked = 4096;

// at is the file offset just past the header. A file base is checked only for existing with its
// recorded size (stat follows links); its bytes are hashed during recovery. Otherwise each record
// head (a 4-byte little-endian size and a type byte) is read with pread, and the record's whole
// length must fit before the walk moves on; no body is read or verified.
TJournalProblem CheckBase(int fd, uint64_t size, uint64_t at, const TJournalHeader& header) {
    if (header.fileBase) {
        struct stat st;
        if (::stat(header.fileName.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_size) != header.baseFile.size)
            return TJournalProblem::BaseChanged;
        return TJournalProblem::None;
    }
    // For example, with at 100 in a 150-byte file, a head giving a 20-byte body needs 5+20+8=33
    // bytes, which fit, and the next head is sought at 133. Once MaxRecordsWalked heads have
    // passed, the base is taken as whole.
    for (int n = 0; n < MaxRecordsWalked; ++n) {
        char head[5];
        if (size - at < sizeof head || ::pread(fd, head, sizeof head, static_cast<off_t>(at)) != sizeof head)
            return TJournalProblem::Truncated;
        uint32_t body = 0;
        for (int i = 3; i >= 0; --i) body = (body << 8) | static_cast<unsigned char>(head[i]);
        // Only snapshot records may come before the end record, so an edit record here means the
        // base is damaged.
        if (head[4] != kRecordLines && head[4] != kRecordSnapshotEnd) return TJournalProblem::Corrupt;
        if (size - at < sizeof head + body + 8ull) return TJournalProblem::Truncated;
        if (head[4] == kRecordSnapshotEnd) return TJournalProblem::None;
        at += sizeof head + body + 8ull;
    }
    return TJournalProblem::None;
}

}  // namespace

// Opened without O_NOFOLLOW, so a link named by the header is followed. The file is hashed a
// megabyte at a time until a read returns nothing; errno is saved before close, which may change
// it, and restored so the caller's detail names the read's failure.
bool HashFileBytes(const std::string& path, uint64_t& hash) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    TByteHash sum;
    std::vector<char> buffer(1 << 20);
    ssize_t n;
    while ((n = ReadSome(fd, buffer.data(), buffer.size())) > 0) sum.Add(buffer.data(), static_cast<size_t>(n));
    const int err = errno;
    ::close(fd);
    if (n < 0) {
        errno = err;
        return false;
    }
    hash = sum.Sum();
    return true;
}

TJournalProblem ReadBaseFile(const TJournalHeader& h, TCodeEditStringList& lines, uint64_t& fileHash,
                             std::string& detail) {
    // Windows-1251 or UTF-8 text; a journal of another character model is a
    // later program's.
    if (h.characterModel != kModelWindows1251 && h.characterModel != kModelUtf8) return TJournalProblem::NewerFormat;
    struct stat st;
    if (::stat(h.fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        detail = SystemErrorText(errno ? errno : EINVAL);
        return TJournalProblem::BaseChanged;
    }
    // A file of another size is not the one the journal started from; its
    // bytes are not worth reading.
    if (h.baseFile.exists && static_cast<uint64_t>(st.st_size) != h.baseFile.size) return TJournalProblem::BaseChanged;
    // The bytes are hashed here and the text is loaded separately below; the caller compares this
    // hash with the header's.
    if (!HashFileBytes(h.fileName, fileHash)) {
        detail = SystemErrorText(errno);
        return TJournalProblem::BaseChanged;
    }
    // The codec gets the header's encoding and BOM and is told not to guess, so the file is
    // decoded as the header says and not as its bytes suggest.
    encoding::TDocumentCodec codec;
    encoding::LoadPlan plan;
    plan.forced = encoding::TextEncoding{h.encodingName, h.bom};
    plan.guess = false;
    codec.PlanNextLoad(plan);
    // The codec is a local, so the list's pointer to it is cleared on both the throwing and the
    // normal path before the codec goes out of scope.
    lines.SetFileCodec(&codec);
    try {
        lines.LoadTextFile(h.fileName);
    } catch (const std::exception& e) {
        lines.SetFileCodec(nullptr);
        detail = e.what();
        return TJournalProblem::BaseChanged;
    }
    lines.SetFileCodec(nullptr);
    // The file read now must give text of the model the journal's records are in.
    if (codec.Utf8Text() != (h.characterModel == kModelUtf8)) return TJournalProblem::BaseChanged;
    return codec.LastLoad().problem ? TJournalProblem::BaseChanged : TJournalProblem::None;
}

TJournalInfo PeekJournal(const std::string& path, uint64_t maxBytes) {
    TJournalInfo info;
    OpenFile f;
    info.problem = OpenChecked(path, maxBytes, f, info.detail);
    // Filled before the problem is checked, so a file refused as TooLarge or NotOwned still shows
    // its size and time.
    info.size = static_cast<uint64_t>(f.st.st_size);
    info.writtenAt = static_cast<int64_t>(f.st.st_mtim.tv_sec);
    if (info.problem != TJournalProblem::None) return info;
    // At most PeekBytes are read whatever the file's size, which bounds the offer's time and
    // memory.
    std::string first(static_cast<size_t>(std::min<uint64_t>(info.size, PeekBytes)), '\0');
    const ssize_t n = ReadSome(f.fd, first.data(), first.size());
    if (n < 0) {
        info.problem = TJournalProblem::CannotOpen;
        info.detail = SystemErrorText(errno);
        return info;
    }
    first.resize(static_cast<size_t>(n));
    info.version = FormatOf(first, info.problem);
    if (info.version == 1) {
        const TRecoveryReadResult r = PeekRecoveryFile(first, info.size);
        info.problem = FromV1(r.problem);
        info.fileName = r.record.fileName;
    } else if (info.version == 2) {
        TMemorySource in(std::string_view(first).substr(8));
        TJournalHeader header;
        info.problem = ReadJournalHeader(in, header);
        info.fileName = header.fileName;
        // first.size() - in.Left() is the number of bytes the magic and header took, that is, the
        // offset where the base's records start: with 16412 bytes peeked and 16104 left unparsed,
        // the walk starts at 308.
        if (info.Ok()) info.problem = CheckBase(f.fd, info.size, first.size() - in.Left(), header);
    }
    // A refused file's name is not shown, since it came from bytes that failed a check.
    if (!info.Ok()) info.fileName.clear();
    return info;
}

TRecoveredText RecoverJournal(const std::string& path, uint64_t maxBytes) {
    TRecoveredText out;
    OpenFile f;
    out.problem = OpenChecked(path, maxBytes, f, out.detail);
    if (!out.Ok()) return out;
    out.writtenAt = static_cast<int64_t>(f.st.st_mtim.tv_sec);
    const uint64_t size = static_cast<uint64_t>(f.st.st_size);
    char magic[8];
    // Only the magic is read first; fewer than 8 bytes make FormatOf report Truncated or
    // NotRecovery.
    const ssize_t n = ReadSome(f.fd, magic, sizeof magic);
    if (n < 0) {
        out.problem = TJournalProblem::CannotOpen;
        out.detail = SystemErrorText(errno);
        return out;
    }
    const int version = FormatOf(std::string_view(magic, static_cast<size_t>(n)), out.problem);
    if (version == 0) return out;
    out.lines = std::make_unique<TCodeEditStringList>();
    // Version 1 has no records to replay: the file is read whole, with the magic already read
    // copied in front, and a read shorter than the stat size is cut to what arrived before it is
    // parsed.
    if (version == 1) {
        // The whole text in one piece, as that format was written.
        std::string bytes(static_cast<size_t>(size), '\0');
        std::memcpy(bytes.data(), magic, sizeof magic);
        const ssize_t rest = ReadSome(f.fd, bytes.data() + sizeof magic, bytes.size() - sizeof magic);
        if (rest < 0) {
            out.problem = TJournalProblem::CannotOpen;
            out.detail = SystemErrorText(errno);
            return out;
        }
        bytes.resize(sizeof magic + static_cast<size_t>(rest));
        const TRecoveryReadResult r = ParseRecoveryFile(bytes);
        // The raw bytes are released before the lines are built, so that copy is not held
        // alongside them.
        bytes = std::string();
        out.problem = FromV1(r.problem);
        if (!out.Ok()) return out;
        const TRecoveryRecord& rec = r.record;
        out.lines->AppendLines(rec.Lines());
        out.fileName = rec.fileName;
        out.knownFile = rec.knownFile;
        out.encodingName = rec.encodingName;
        out.bom = rec.bom;
        out.kind = rec.kind;
        out.lineBreaks = rec.lineBreaks;
        out.mixedLineBreaks = rec.mixedLineBreaks;
        out.caretLine = rec.caretLine;
        out.caretColumn = rec.caretColumn;
        // The first format keeps its own save time, which replaces the modification time taken
        // above.
        out.writtenAt = rec.savedAt;
        return out;
    }
    // Counts from past the magic, so the source stops at the size fstat gave.
    FileSource in(f.fd, size - sizeof magic);
    TJournalHeader header;
    out.problem = ReadJournalHeader(in, header);
    if (!out.Ok()) return out;
    const TJournalReplay replay =
        ReplayJournal(in, header, *out.lines, [](const TJournalHeader& h, TCodeEditStringList& lines, std::string& detail) {
            uint64_t hash = 0;
            const TJournalProblem p = ReadBaseFile(h, lines, hash, detail);
            if (p == TJournalProblem::None && hash != h.baseFileHash) return TJournalProblem::BaseChanged;
            return p;
        });
    out.problem = replay.problem;
    out.detail = replay.detail;
    // FileSource turns a read error into an early end, which the replay would take for a torn
    // tail. The kept error overrides that as CannotOpen, even after a replay that reported no
    // problem.
    if (in.Error() != 0) {
        // A read that failed is not the end of the journal.
        out.problem = TJournalProblem::CannotOpen;
        out.detail = SystemErrorText(in.Error());
    }
    if (!out.Ok()) {
        // No partial text is handed back with any problem.
        out.lines.reset();
        return out;
    }
    out.fileName = header.fileName;
    out.knownFile = header.knownFile;
    out.utf8 = header.characterModel == kModelUtf8;
    // The encoding, BOM, kind and caret come from the last record applied; the name, the
    // remembered file state and the line breaks come from the header.
    out.encodingName = replay.meta.encodingName;
    out.bom = replay.meta.bom;
    out.kind = replay.meta.kind;
    out.lineBreaks = header.lineBreaks;
    out.mixedLineBreaks = header.mixedLineBreaks;
    out.caretLine = replay.meta.caretLine;
    out.caretColumn = replay.meta.caretColumn;
    out.tornTail = replay.tornTail;
    return out;
}

}  // namespace pelm
