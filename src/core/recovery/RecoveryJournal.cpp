/*
 * Writes and reads the first recovery format, a single record holding a document's whole text. The
 * record is a header of fixed-width little-endian fields and two length-prefixed names, then the
 * line lengths, the line bytes end to end, and a checksum of everything before it. TakeLines fills
 * a record from the line buffer and WriteRecoveryFile writes it through SafeWriteFile.
 * ReadRecoveryFile reads a file whole for ParseRecoveryFile to check, while PeekRecoveryFile
 * checks only the header from the first bytes against the file's size. Both readers share
 * ParseHeader, and Lines() splits the text back by the lengths.
 */
#include "core/recovery/RecoveryJournal.h"

#include "core/platform/SafeWrite.h"
#include "core/recovery/FieldReader.h"
#include "core/recovery/TextDigest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace pelm {

namespace {

// "PELMRCV" and the format's version.
constexpr char Magic[8] = {'P', 'E', 'L', 'M', 'R', 'C', 'V', '1'};
constexpr size_t MagicSize = sizeof Magic;
// The longest names a real file carries (PATH_MAX) and an encoding's name.
constexpr uint32_t MaxFileNameBytes = 4096;
constexpr uint32_t MaxEncodingNameBytes = 64;

using Checksum = TByteHash;

// Least significant byte first, as every number in this format is stored.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutString(std::string& out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out += s;
}

// The fields before the line lengths.
std::string Header(const TRecoveryRecord& r) {
    // The magic is part of the header and so of the checksum; ParseRecoveryFile also sums from the
    // file's first byte.
    std::string h(Magic, MagicSize);
    PutU64(h, static_cast<uint64_t>(r.savedAt));
    PutU64(h, static_cast<uint64_t>(r.pid));
    h.push_back(static_cast<char>(r.lineBreaks));
    h.push_back(r.mixedLineBreaks ? 1 : 0);
    h.push_back(r.bom ? 1 : 0);
    // A kind outside -1..127 cannot fit a signed byte and is stored as -1: 5 is written as 0x05,
    // and 200 as 0xFF, which reads back as -1.
    h.push_back(static_cast<char>(static_cast<int8_t>(r.kind < -1 || r.kind > 127 ? -1 : r.kind)));
    // WriteRecoveryFile refuses carets below 1, so these casts only see the range ParseHeader
    // accepts.
    PutU32(h, static_cast<uint32_t>(r.caretLine));
    PutU32(h, static_cast<uint32_t>(r.caretColumn));
    PutString(h, r.fileName);
    PutString(h, r.encodingName);
    // The file's remembered state: a flag, then its fields when there is one.
    h.push_back(r.knownFile ? 1 : 0);
    if (r.knownFile) {
        const FileIdentity& id = *r.knownFile;
        h.push_back(id.exists ? 1 : 0);
        PutU64(h, id.device);
        PutU64(h, id.inode);
        PutU64(h, id.size);
        PutU64(h, static_cast<uint64_t>(id.mtimeSeconds));
        PutU32(h, static_cast<uint32_t>(id.mtimeNanoseconds));
    }
    // The line count and the text's size end the header, so a reader can size and check the rest
    // before reading it.
    PutU32(h, static_cast<uint32_t>(r.lengths.size()));
    PutU64(h, r.text.size());
    return h;
}

using Reader = TFieldReader;

// Writes the record's bytes to fd, the checksum last. False with errno set
// when a write fails.
bool WriteRecord(int fd, const TRecoveryRecord& record) {
    // Every piece goes to the checksum in the order it is written, and the reader sums the same
    // bytes from the magic on.
    Checksum sum;
    auto put = [&](const std::string& bytes) {
        sum.Add(bytes.data(), bytes.size());
        return WriteAllTo(fd, bytes.data(), bytes.size());
    };
    if (!put(Header(record))) return false;
    // The lengths as little-endian 32-bit numbers, a block at a time.
    std::string block;
    // Lengths go out 64 KiB at a time, so a document with millions of lines never builds one
    // buffer of them all.
    block.reserve(1 << 16);
    for (uint32_t n : record.lengths) {
        PutU32(block, n);
        if (block.size() >= (1 << 16)) {
            if (!put(block)) return false;
            block.clear();
        }
    }
    // The last block of lengths, partial or empty, goes out before the text.
    if (!put(block) || !put(record.text)) return false;
    std::string tail;
    PutU64(tail, sum.Sum());
    // The checksum itself is written outside the sum.
    return WriteAllTo(fd, tail.data(), tail.size());
}

}  // namespace

// Slices text by the lengths in order; ParseRecoveryFile accepts only lengths that sum to the
// text's size, so each slice lies within it.
std::vector<std::string> TRecoveryRecord::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(lengths.size());
    size_t at = 0;
    for (uint32_t n : lengths) {
        lines.emplace_back(text, at, n);
        at += n;
    }
    return lines;
}

void TRecoveryRecord::TakeLines(const TCodeEditStringList& lines) {
    const int count = lines.Count();
    lengths.resize(static_cast<size_t>(count));
    size_t total = 0;
    // A first pass takes each length and the total, so the text is reserved once before the second
    // pass copies the lines.
    for (int i = 0; i < count; ++i) total += lengths[static_cast<size_t>(i)] = static_cast<uint32_t>(lines.LineLength(i));
    text.clear();
    text.reserve(total);
    for (int i = 0; i < count; ++i) {
        const std::string_view line = lines.Line(i);
        text.append(line.data(), line.size());
    }
    lineBreaks = lines.LineBreakFormat();
    mixedLineBreaks = lines.MixedLineBreaks();
}

void WriteRecoveryFile(const std::string& path, const TRecoveryRecord& record) {
    // Carets below 1 are refused here because the reader would reject such a file as Corrupt.
    if (record.caretLine < 1 || record.caretColumn < 1) throw ERecoveryJournal("Invalid caret position");
    const SafeWriteResult result = SafeWriteFile(
        path, [&](int fd) { return WriteRecord(fd, record); }, SafeWriteKind::PrivateFile);
    if (result.error != 0)
        throw ERecoveryJournal(Format("Cannot write the recovery file \"%s\". %s", path.c_str(),
                                      SystemErrorText(result.error).c_str()));
}

TRecoveryReadResult ReadRecoveryFile(const std::string& path) {
    TRecoveryReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = fd < 0 || errno != 0 ? errno : EINVAL;
        if (fd >= 0) ::close(fd);
        result.problem = TRecoveryProblem::CannotOpen;
        result.detail = SystemErrorText(fd >= 0 && !S_ISREG(st.st_mode) ? EINVAL : err);
        return result;
    }
    // The whole file is read at its stat size; if it ends early, the bytes that arrived are parsed
    // as they are.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.problem = TRecoveryProblem::CannotOpen;
            result.detail = SystemErrorText(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(size);
    return ParseRecoveryFile(bytes);
}

namespace {

// The fields up to the line count and the text's size; the problem they
// show, if any (None: the record's fields are set).
TRecoveryProblem ParseHeader(std::string_view bytes, Reader& in, TRecoveryRecord& r, uint64_t& count,
                             uint64_t& textSize) {
    // Only the first seven bytes are compared here; the eighth, the version digit, is checked
    // below.
    if (bytes.size() < MagicSize || std::memcmp(bytes.data(), Magic, MagicSize - 1) != 0) {
        // A file shorter than the magic that begins as one was cut short.
        const size_t n = std::min(bytes.size(), MagicSize);
        // A file shorter than the magic whose bytes match its start is Truncated, as "PELMRC" or
        // an empty file is; "PELX", or any file of 8 bytes or more with other first bytes, is
        // NotRecovery.
        return bytes.size() < MagicSize && (n == 0 || std::memcmp(bytes.data(), Magic, n) == 0)
                   ? TRecoveryProblem::Truncated
                   : TRecoveryProblem::NotRecovery;
    }
    // Same family but another version digit: "PELMRCV2" is NewerFormat to this reader.
    if (bytes[MagicSize - 1] != Magic[MagicSize - 1]) return TRecoveryProblem::NewerFormat;
    in.Take(MagicSize);
    r.savedAt = static_cast<int64_t>(in.U(8));
    r.pid = static_cast<int64_t>(in.U(8));
    const auto breaks = static_cast<unsigned>(in.U(1));
    const auto mixed = static_cast<unsigned>(in.U(1));
    const auto bom = static_cast<unsigned>(in.U(1));
    r.kind = static_cast<int8_t>(static_cast<uint8_t>(in.U(1)));
    r.caretLine = static_cast<int32_t>(in.U(4));
    r.caretColumn = static_cast<int32_t>(in.U(4));
    // The names within what a real file name and encoding name can be, so
    // that a damaged length is refused before anything is made of it.
    r.fileName = in.String(MaxFileNameBytes);
    r.encodingName = in.String(MaxEncodingNameBytes);
    const auto hasKnown = static_cast<unsigned>(in.U(1));
    unsigned knownExists = 0;
    if (hasKnown == 1) {
        FileIdentity id;
        knownExists = static_cast<unsigned>(in.U(1));
        id.exists = knownExists == 1;
        id.device = in.U(8);
        id.inode = in.U(8);
        id.size = in.U(8);
        id.mtimeSeconds = static_cast<int64_t>(in.U(8));
        id.mtimeNanoseconds = static_cast<int64_t>(in.U(4));
        r.knownFile = id;
    }
    count = in.U(4);
    textSize = in.U(8);
    // Every field is read before any check, and a name over its limit is reported as Corrupt ahead
    // of a short read being reported as Truncated.
    if (in.TooLong()) return TRecoveryProblem::Corrupt;
    if (in.Short()) return TRecoveryProblem::Truncated;
    // kind is a signed byte, so only values below -1 need refusing; the carets come from u32
    // casts, so a stored 0x80000000 turns negative and is refused.
    if (breaks > lbCr || mixed > 1 || bom > 1 || r.kind < -1 || r.caretLine < 1 || r.caretColumn < 1)
        return TRecoveryProblem::Corrupt;
    // A file that is not there has no other fields; nanoseconds stay below a second.
    if (hasKnown > 1 || knownExists > 1 ||
        (r.knownFile && (r.knownFile->mtimeNanoseconds >= 1000000000 ||
                         (!r.knownFile->exists && !(*r.knownFile == FileIdentity{})))))
        return TRecoveryProblem::Corrupt;
    // These fields are set only once their values have passed.
    r.lineBreaks = static_cast<TLineBreakFormat>(breaks);
    r.mixedLineBreaks = mixed != 0;
    r.bom = bom != 0;
    return TRecoveryProblem::None;
}

}  // namespace

TRecoveryReadResult PeekRecoveryFile(std::string_view firstBytes, uint64_t fileSize) {
    TRecoveryReadResult result;
    Reader in(firstBytes.data(), firstBytes.size());
    uint64_t count = 0, textSize = 0;
    result.problem = ParseHeader(firstBytes, in, result.record, count, textSize);
    // What the rest must be: the lengths, the text and the checksum.
    const uint64_t header = firstBytes.size() - in.Left();
    if (result.problem == TRecoveryProblem::None) {
        // The count is checked against the room left for lengths and textSize against the file's
        // size before the exact sum. The rest must be count*4 + textSize + 8: with a 60-byte
        // header, 3 lines and 20 bytes of text the file is 100 bytes; 90 is Truncated and 110
        // Corrupt.
        if (count > (fileSize - header) / 4 || textSize > fileSize) result.problem = TRecoveryProblem::Corrupt;
        else if (fileSize - header != count * 4 + textSize + 8)
            result.problem = fileSize - header < count * 4 + textSize + 8 ? TRecoveryProblem::Truncated
                                                                          : TRecoveryProblem::Corrupt;
    }
    // A failed peek returns no fields, so nothing from a bad file is shown.
    if (result.problem != TRecoveryProblem::None) result.record = TRecoveryRecord();
    return result;
}

TRecoveryReadResult ParseRecoveryFile(std::string_view bytes) {
    TRecoveryReadResult result;
    Reader in(bytes.data(), bytes.size());
    TRecoveryRecord& r = result.record;
    uint64_t count = 0, textSize = 0;
    result.problem = ParseHeader(bytes, in, r, count, textSize);
    auto corrupt = [&] {
        result.problem = in.Short() ? TRecoveryProblem::Truncated : TRecoveryProblem::Corrupt;
        result.record = TRecoveryRecord();
        return result;
    };
    if (result.problem != TRecoveryProblem::None) {
        result.record = TRecoveryRecord();
        return result;
    }
    // Sizes are checked against what is left before anything is allocated for them.
    if (count > in.Left() / 4) {
        in.Take(in.Left() + 1);
        return corrupt();
    }
    r.lengths.resize(count);
    uint64_t total = 0;
    // Summed in 64 bits; the total must equal the stored text size.
    for (uint64_t i = 0; i < count; ++i) total += r.lengths[i] = static_cast<uint32_t>(in.U(4));
    if (total != textSize) return corrupt();
    const char* text = in.Take(textSize);
    const uint64_t stored = in.U(8);
    if (!text || in.Short()) return corrupt();
    r.text.assign(text, textSize);
    Checksum sum;
    // The sum covers everything from the magic up to the stored checksum, that is, the bytes
    // consumed less the checksum's 8.
    sum.Add(bytes.data(), bytes.size() - in.Left() - 8);
    // Bytes after the checksum make the file Corrupt as well.
    if (sum.Sum() != stored || in.Left() != 0) return corrupt();
    return result;
}

}  // namespace pelm
