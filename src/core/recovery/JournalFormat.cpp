/*
 * Writes and reads the bytes of a recovery file: the magic, a checksummed header, then records,
 * each framed as a 32-bit body size, a type byte, the body and a 64-bit checksum over head and
 * body. AppendSnapshotLines, AppendSnapshotEnd and TEditRecordBuilder produce the lines,
 * snapshot-end and edit records. ReplayJournalBytes checks the magic and header. ReplayJournal
 * then builds the base text, either through loadBase or from the snapshot records, and
 * ReplayEditRecords applies the edit records in sequence order. The text is checked against a
 * digest at the base and again after the last edit, and any difference is reported as a problem.
 */
#include "core/recovery/JournalFormat.h"

#include "core/recovery/FieldReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace pelm {

namespace {

// ReplayJournalBytes compares the first seven bytes and the eighth separately: a file that differs
// only in the eighth byte is reported as NewerFormat, not NotRecovery.
constexpr char Magic[8] = {'P', 'E', 'L', 'M', 'R', 'C', 'V', '2'};
// A record's size, type and checksum around its body.
constexpr size_t RecordHead = 5;
// The checksum after the body; the size field counts only the body, so a record takes RecordHead +
// size + RecordTail bytes.
constexpr size_t RecordTail = 8;

// Operation bytes inside an edit record: OpLines replaces whole lines, OpBytes replaces a run of
// bytes within one line.
enum : uint8_t { OpLines = 'R', OpBytes = 'B' };

// All writers put the lowest byte first, the order LittleU32, LittleU64 and TFieldReader::U read
// back.
void PutU8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void PutU32(std::string& out, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, 4);
}
void PutU64(std::string& out, uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, 8);
}
void PutString(std::string& out, std::string_view s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.append(s.data(), s.size());
}
// Overwrites four bytes already in out; used to fill in a size or count that was reserved as zero
// before its contents were known.
void PutU32At(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Two flag bytes, three 64-bit fields, 64-bit seconds and 32-bit nanoseconds, the order
// Fields::Identity reads.
void PutIdentity(std::string& out, const FileIdentity& id) {
    PutU8(out, id.exists ? 1 : 0);
    PutU8(out, id.link ? 1 : 0);
    PutU64(out, id.device);
    PutU64(out, id.inode);
    PutU64(out, id.size);
    PutU64(out, static_cast<uint64_t>(id.mtimeSeconds));
    PutU32(out, static_cast<uint32_t>(id.mtimeNanoseconds));
}
void PutDigest(std::string& out, const TTextDigest& d) {
    PutU32(out, d.lines);
    PutU64(out, d.bytes);
    PutU64(out, d.hash);
}

// Starts a record in out; FinishRecord fills its size and appends its checksum.
size_t BeginRecord(std::string& out, uint8_t type) {
    const size_t at = out.size();
    PutU32(out, 0);
    PutU8(out, type);
    return at;
}
// The size is out.size() - at - RecordHead, i.e. the body alone, and the checksum covers head and
// body, exactly what ReadRecord hashes; a 10-byte body gives size 10 and a 23-byte record.
void FinishRecord(std::string& out, size_t at) {
    PutU32At(out, at, static_cast<uint32_t>(out.size() - at - RecordHead));
    TByteHash sum;
    sum.Add(out.data() + at, out.size() - at);
    PutU64(out, sum.Sum());
}

// The fields of a record's body: bad when a read went past its end, a
// string was longer than its limit, or a value was out of range.
class Fields : public TFieldReader {
public:
    using TFieldReader::TFieldReader;
    bool Bad() const { return Short() || TooLong() || bad_; }
    uint32_t U32() { return static_cast<uint32_t>(U(4)); }
    // Any byte above 1 marks the fields bad, though the call still returns false so reading goes
    // on.
    bool Flag() {
        const uint64_t v = U(1);
        if (v > 1) bad_ = true;
        return v == 1;
    }
    FileIdentity Identity() {
        FileIdentity id;
        id.exists = Flag();
        id.link = Flag();
        id.device = U(8);
        id.inode = U(8);
        id.size = U(8);
        id.mtimeSeconds = static_cast<int64_t>(U(8));
        id.mtimeNanoseconds = static_cast<int64_t>(U(4));
        // Rejects nanoseconds of a second or more, and a file marked missing whose other fields
        // differ from the zero identity built with its own link flag.
        if (id.mtimeNanoseconds >= 1000000000 || (!id.exists && !(id == FileIdentity{false, 0, 0, 0, 0, 0, id.link})))
            bad_ = true;
        return id;
    }
    TTextDigest Digest() {
        TTextDigest d;
        d.lines = U32();
        d.bytes = U(8);
        d.hash = U(8);
        return d;
    }

private:
    bool bad_ = false;
};

// Reads exactly size bytes; false when the source ends first.
bool ReadExactly(TJournalSource& in, char* into, size_t size) { return in.Read(into, size) == size; }

uint32_t LittleU32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
uint64_t LittleU64(const char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// End: no byte before a record; Cut: the source ends inside one; Damaged: all bytes present but
// the checksum differs.
enum class RecordRead { Ok, End, Cut, Damaged };

// The next record: its type and body. Its size is checked against what is
// left of the source before the body is read.
RecordRead ReadRecord(TJournalSource& in, uint8_t& type, std::string& body) {
    char head[RecordHead];
    const size_t got = in.Read(head, RecordHead);
    if (got == 0) return RecordRead::End;
    if (got < RecordHead) return RecordRead::Cut;
    const uint32_t size = LittleU32(head);
    type = static_cast<uint8_t>(head[4]);
    // The size is compared with what is left before the body is resized, so a damaged size field
    // cannot make a buffer larger than the file; the subtraction comes after the comparison, so it
    // cannot wrap.
    if (size > in.Left() || in.Left() - size < RecordTail) return RecordRead::Cut;
    body.resize(size);
    char tail[RecordTail];
    if (!ReadExactly(in, body.data(), size) || !ReadExactly(in, tail, RecordTail)) return RecordRead::Cut;
    TByteHash sum;
    sum.Add(head, RecordHead);
    sum.Add(body.data(), body.size());
    return sum.Sum() == LittleU64(tail) ? RecordRead::Ok : RecordRead::Damaged;
}

// An 'L' record's lines appended to lines; false when they do not add up.
bool AppendLinesRecord(std::string_view body, TCodeEditStringList& lines, TDigestFold& fold) {
    Fields f(body);
    const uint32_t count = f.U32();
    // count > Left()/4 ensures the length table fits before Take, and the line count must stay
    // within int after appending.
    if (f.Bad() || count > f.Left() / 4 || static_cast<uint64_t>(lines.Count()) + count > INT_MAX) return false;
    const char* lengths = f.Take(static_cast<size_t>(count) * 4);
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) total += LittleU32(lengths + 4 * i);
    // The lengths must add up to exactly the bytes left, so no record can carry trailing bytes;
    // total cannot overflow, since count is at most a quarter of the body.
    if (total != f.Left()) return false;
    const char* text = f.Take(static_cast<size_t>(total));
    std::vector<std::string> added;
    added.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t n = LittleU32(lengths + 4 * i);
        added.emplace_back(text, n);
        // Each line's hash and length go into fold, which ReplayJournal compares with the digest
        // in the snapshot-end record.
        fold.Add(HashLine(added.back()), n);
        text += n;
    }
    lines.AppendLines(added);
    return true;
}

}  // namespace

// Returns fewer than size bytes at the end of the buffer, and 0 once every byte has been read; at_
// never passes the buffer's size.
size_t TMemorySource::Read(char* into, size_t size) {
    const size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(into, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

// The magic and the body size are included in the checksum, and the names are cut to the same
// limits ReadJournalHeader enforces, so a header written here never reads as too long.
std::string JournalHeaderBytes(const TJournalHeader& h) {
    std::string body;
    PutU64(body, static_cast<uint64_t>(h.createdAt));
    PutU64(body, static_cast<uint64_t>(h.pid));
    PutU8(body, h.lineBreaks);
    PutU8(body, h.mixedLineBreaks ? 1 : 0);
    PutU8(body, h.bom ? 1 : 0);
    PutU8(body, h.characterModel);
    PutU8(body, h.fileBase ? 1 : 0);
    PutString(body, std::string_view(h.fileName).substr(0, kMaxJournalFileName));
    PutString(body, std::string_view(h.encodingName).substr(0, kMaxJournalEncodingName));
    PutU8(body, h.knownFile ? 1 : 0);
    if (h.knownFile) PutIdentity(body, *h.knownFile);
    if (h.fileBase) {
        PutIdentity(body, h.baseFile);
        PutU64(body, h.baseFileHash);
        PutDigest(body, h.baseDigest);
    }
    std::string out(Magic, sizeof Magic);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out += body;
    TByteHash sum;
    sum.Add(out.data(), out.size());
    PutU64(out, sum.Sum());
    return out;
}

// The source must already be past the magic; the checksum adds Magic back in because
// JournalHeaderBytes hashed it.
TJournalProblem ReadJournalHeader(TJournalSource& in, TJournalHeader& h) {
    char sizeBytes[4];
    if (!ReadExactly(in, sizeBytes, 4)) return TJournalProblem::Truncated;
    const uint32_t size = LittleU32(sizeBytes);
    // A size over kMaxJournalHeader is damage, not a short file, and is rejected before any
    // allocation.
    if (size > kMaxJournalHeader) return TJournalProblem::Corrupt;
    if (size > in.Left() || in.Left() - size < 8) return TJournalProblem::Truncated;
    std::string body(size, '\0');
    char tail[8];
    if (!ReadExactly(in, body.data(), size) || !ReadExactly(in, tail, 8)) return TJournalProblem::Truncated;
    TByteHash sum;
    sum.Add(Magic, sizeof Magic);
    sum.Add(sizeBytes, 4);
    sum.Add(body.data(), body.size());
    if (sum.Sum() != LittleU64(tail)) return TJournalProblem::Corrupt;
    Fields f(body);
    h.createdAt = static_cast<int64_t>(f.U(8));
    h.pid = static_cast<int64_t>(f.U(8));
    // Kept raw until it is checked against lbCr, so the enum is never given a value out of its
    // range.
    const uint64_t breaks = f.U(1);
    h.mixedLineBreaks = f.Flag();
    h.bom = f.Flag();
    h.characterModel = static_cast<uint8_t>(f.U(1));
    h.fileBase = f.Flag();
    h.fileName = std::string(f.String(kMaxJournalFileName));
    h.encodingName = std::string(f.String(kMaxJournalEncodingName));
    if (f.Flag()) h.knownFile = f.Identity();
    if (h.fileBase) {
        h.baseFile = f.Identity();
        h.baseFileHash = f.U(8);
        h.baseDigest = f.Digest();
    }
    // Bytes left over after the last field count as corruption as well.
    if (f.Bad() || f.Left() != 0 || breaks > lbCr) return TJournalProblem::Corrupt;
    h.lineBreaks = static_cast<TLineBreakFormat>(breaks);
    // A character model this program does not know comes from a later one.
    if (h.characterModel > kModelUtf8) return TJournalProblem::NewerFormat;
    return TJournalProblem::None;
}

// With hashes, the hash for the fold comes from TLineHashes::HashOf; without, HashLine computes
// it. All lengths come first, then all bytes, the layout AppendLinesRecord reads.
void AppendSnapshotLines(std::string& out, const TCodeEditStringList& lines, int index, int count, TDigestFold& fold,
                         TLineHashes* hashes) {
    const size_t at = BeginRecord(out, kRecordLines);
    PutU32(out, static_cast<uint32_t>(count));
    for (int i = index; i < index + count; ++i) PutU32(out, static_cast<uint32_t>(lines.LineLength(i)));
    for (int i = index; i < index + count; ++i) {
        const std::string_view line = lines.Line(i);
        out.append(line.data(), line.size());
        fold.Add(hashes ? hashes->HashOf(i, line) : HashLine(line), line.size());
    }
    FinishRecord(out, at);
}

void AppendSnapshotEnd(std::string& out, const TTextDigest& digest) {
    const size_t at = BeginRecord(out, kRecordSnapshotEnd);
    PutDigest(out, digest);
    FinishRecord(out, at);
}

// The body starts with the sequence, meta and digest, then a zero op count whose offset opsAt_
// keeps for Finish to fill in.
TEditRecordBuilder::TEditRecordBuilder(uint64_t sequence, const TJournalMeta& meta, const TTextDigest& digest) {
    PutU64(body_, sequence);
    // A kind outside [-1, 127] is stored as -1; the byte goes through int8_t, so e.g. 200 becomes
    // -1, written as 0xFF and read back by ApplyEditRecord as -1.
    PutU8(body_, static_cast<uint8_t>(static_cast<int8_t>(meta.kind < -1 || meta.kind > 127 ? -1 : meta.kind)));
    PutU8(body_, meta.bom ? 1 : 0);
    PutString(body_, std::string_view(meta.encodingName).substr(0, kMaxJournalEncodingName));
    PutU32(body_, static_cast<uint32_t>(meta.caretLine));
    PutU32(body_, static_cast<uint32_t>(meta.caretColumn));
    PutDigest(body_, digest);
    opsAt_ = body_.size();
    PutU32(body_, 0);
}

// The lines' bytes are copied from the text as it is now; r.at indexes the text after the regions
// before it have been applied.
void TEditRecordBuilder::ReplaceLines(const TCodeEditStringList& lines, const TEditRegions::Region& r) {
    PutU8(body_, OpLines);
    PutU32(body_, static_cast<uint32_t>(r.at));
    PutU32(body_, static_cast<uint32_t>(r.oldCount));
    PutU32(body_, static_cast<uint32_t>(r.newCount));
    for (int i = r.at; i < r.at + r.newCount; ++i) PutU32(body_, static_cast<uint32_t>(lines.LineLength(i)));
    for (int i = r.at; i < r.at + r.newCount; ++i) {
        const std::string_view line = lines.Line(i);
        body_.append(line.data(), line.size());
    }
    ++ops_;
}

// A change inside a single line: remove removeBytes bytes at column, then put insert there.
void TEditRecordBuilder::ReplaceBytes(int line, uint32_t column, uint32_t removeBytes, std::string_view insert) {
    PutU8(body_, OpBytes);
    PutU32(body_, static_cast<uint32_t>(line));
    PutU32(body_, column);
    PutU32(body_, removeBytes);
    PutString(body_, insert);
    ++ops_;
}

// Must come after the last operation: the op count is patched into the body, which is then framed
// as an edit record.
void TEditRecordBuilder::Finish(std::string& out) {
    PutU32At(body_, opsAt_, ops_);
    const size_t at = BeginRecord(out, kRecordEdits);
    out += body_;
    FinishRecord(out, at);
}

// The sequence, meta and digest are committed only after the whole body has been parsed, but each
// operation changes lines as it is read, so a Corrupt return part-way leaves the operations before
// it applied.
TJournalProblem ApplyEditRecord(TCodeEditStringList& lines, std::string_view body, uint64_t& sequence,
                                TJournalMeta& meta, TTextDigest& digest) {
    Fields f(body);
    const uint64_t seq = f.U(8);
    TJournalMeta m;
    m.kind = static_cast<int8_t>(static_cast<uint8_t>(f.U(1)));
    m.bom = f.Flag();
    m.encodingName = std::string(f.String(kMaxJournalEncodingName));
    m.caretLine = static_cast<int32_t>(f.U32());
    m.caretColumn = static_cast<int32_t>(f.U32());
    const TTextDigest d = f.Digest();
    const uint32_t ops = f.U32();
    // Carets are 1-based, and since every operation takes at least one byte, ops can be no more
    // than the bytes left.
    if (f.Bad() || m.caretLine < 1 || m.caretColumn < 1 || ops > f.Left()) return TJournalProblem::Corrupt;
    // A gap in the sequence is reported as Truncated before any operation runs; ReplayEditRecords
    // then stops there.
    if (seq != sequence + 1) return TJournalProblem::Truncated;
    for (uint32_t k = 0; k < ops; ++k) {
        const uint64_t op = f.U(1);
        if (op == OpLines) {
            const uint32_t at = f.U32(), remove = f.U32(), insert = f.U32();
            // The removed span must lie within the text, the result must fit in int lines, and the
            // length table must fit in the body.
            if (f.Bad() || insert > f.Left() / 4 || at > static_cast<uint32_t>(lines.Count()) ||
                remove > static_cast<uint32_t>(lines.Count()) - at ||
                static_cast<uint64_t>(lines.Count()) - remove + insert > INT_MAX)
                return TJournalProblem::Corrupt;
            const char* lengths = f.Take(static_cast<size_t>(insert) * 4);
            uint64_t total = 0;
            for (uint32_t i = 0; i < insert; ++i) total += LittleU32(lengths + 4 * i);
            if (total > f.Left()) return TJournalProblem::Corrupt;
            const char* text = f.Take(static_cast<size_t>(total));
            const int first = static_cast<int>(at);
            // The first common lines are overwritten in place; when i reaches common, the surplus
            // old lines are removed or empty lines are inserted. Remove 1, insert 3: line at is
            // set, two empty lines are inserted at at+1, and both are set. Remove 3, insert 1: one
            // line is set, and the removal at 717 drops two.
            const uint32_t common = std::min(remove, insert);
            BatchGuard batch(lines);
            for (uint32_t i = 0; i < insert; ++i) {
                const uint32_t n = LittleU32(lengths + 4 * i);
                if (i == common) {
                    if (remove > insert) lines.RemoveLines(first + static_cast<int>(insert), static_cast<int>(remove - insert));
                    else lines.InsertEmptyLines(first + static_cast<int>(remove), static_cast<int>(insert - remove));
                }
                lines.SetStrings(first + static_cast<int>(i), std::string_view(text, n));
                text += n;
            }
            // Covers insert <= remove, where the loop never reaches i == common; insert 0, remove
            // 2 removes two lines at first.
            if (insert == common && remove > insert) lines.RemoveLines(first + static_cast<int>(insert), static_cast<int>(remove - insert));
        } else if (op == OpBytes) {
            const uint32_t line = f.U32(), column = f.U32(), remove = f.U32();
            // No limit here beyond the bytes left in the body.
            const std::string_view insert = f.String(UINT32_MAX);
            if (f.Bad() || line >= static_cast<uint32_t>(lines.Count())) return TJournalProblem::Corrupt;
            const std::string_view old = lines.Line(static_cast<int>(line));
            // The column must lie within the line, the removed bytes must end within it, and the
            // new length must fit in 32 bits.
            if (column > old.size() || remove > old.size() - column || old.size() - remove + insert.size() > UINT32_MAX)
                return TJournalProblem::Corrupt;
            std::string changed;
            changed.reserve(old.size() - remove + insert.size());
            changed.append(old.substr(0, column));
            changed.append(insert);
            changed.append(old.substr(column + remove));
            lines.SetStrings(static_cast<int>(line), changed);
        } else {
            return TJournalProblem::Corrupt;
        }
    }
    // Every operation must have consumed the body exactly, with no bytes left over.
    if (f.Bad() || f.Left() != 0) return TJournalProblem::Corrupt;
    sequence = seq;
    meta = std::move(m);
    digest = d;
    return TJournalProblem::None;
}

TJournalReplay ReplayJournal(TJournalSource& in, const TJournalHeader& header, TCodeEditStringList& lines,
                             const TJournalBaseLoader& loadBase) {
    // The meta starts from the header's encoding and BOM; each applied edit record replaces it.
    TJournalReplay result;
    result.header = header;
    result.meta.encodingName = header.encodingName;
    result.meta.bom = header.bom;
    auto fail = [&](TJournalProblem p) {
        result.problem = p;
        return result;
    };
    TTextDigest expected;
    uint8_t type = 0;
    std::string body;
    if (header.fileBase) {
        // A journal based on a file cannot be replayed without a loader for that file.
        if (!loadBase) return fail(TJournalProblem::BaseChanged);
        const TJournalProblem p = loadBase(header, lines, result.detail);
        if (p != TJournalProblem::None) return fail(p);
        expected = header.baseDigest;
        // The loaded file must still hold the text the journal was based on.
        if (DigestOf(lines) != expected) return fail(TJournalProblem::BaseChanged);
    } else {
        // The snapshot, to its end record; it was complete before the file
        // got its name, so anything short of that is damage.
        lines.Clear();
        TDigestFold fold;
        for (;;) {
            const RecordRead r = ReadRecord(in, type, body);
            if (r == RecordRead::End || r == RecordRead::Cut) return fail(TJournalProblem::Truncated);
            if (r == RecordRead::Damaged) return fail(TJournalProblem::Corrupt);
            // On the end record, body holds that record's body, which is read just below.
            if (type == kRecordSnapshotEnd) break;
            if (type != kRecordLines || !AppendLinesRecord(body, lines, fold)) return fail(TJournalProblem::Corrupt);
        }
        Fields f(body);
        expected = f.Digest();
        // The snapshot-end record must hold only a digest, and it must equal the fold of the lines
        // read.
        if (f.Bad() || f.Left() != 0 || expected != fold.Digest()) return fail(TJournalProblem::Corrupt);
    }
    // expected becomes the digest of each applied edit record, so after the loop it describes the
    // last text the journal reached.
    const TJournalProblem p = ReplayEditRecords(in, lines, expected, result);
    if (p != TJournalProblem::None) return fail(p);
    if (DigestOf(lines) != expected) return fail(TJournalProblem::Mismatch);
    return result;
}

TJournalReplay ReplayJournalBytes(std::string_view bytes, TCodeEditStringList& lines, const TJournalBaseLoader& loadBase) {
    TJournalReplay result;
    const size_t n = std::min(bytes.size(), sizeof Magic);
    // Up to seven bytes are compared first: a file whose bytes all match but that has fewer than
    // eight is Truncated, and a difference only in the eighth is NewerFormat.
    if (std::memcmp(bytes.data(), Magic, std::min<size_t>(n, 7)) != 0) result.problem = TJournalProblem::NotRecovery;
    else if (n < sizeof Magic) result.problem = TJournalProblem::Truncated;
    else if (bytes[7] != Magic[7]) result.problem = TJournalProblem::NewerFormat;
    if (result.problem != TJournalProblem::None) return result;
    // The source begins after the magic, which is where ReadJournalHeader expects it to start.
    TMemorySource in(bytes.substr(sizeof Magic));
    TJournalHeader header;
    result.problem = ReadJournalHeader(in, header);
    if (result.problem != TJournalProblem::None) return result;
    return ReplayJournal(in, header, lines, loadBase);
}

TJournalProblem ReplayEditRecords(TJournalSource& in, TCodeEditStringList& lines, TTextDigest& expected,
                                  TJournalReplay& result) {
    uint8_t type = 0;
    std::string body;
    // Starting at 0, the first edit record must carry sequence 1.
    uint64_t sequence = 0;
    for (;;) {
        const RecordRead r = ReadRecord(in, type, body);
        if (r == RecordRead::End) break;
        if (r != RecordRead::Ok || type != kRecordEdits) {
            // A flush cut short by a crash, or damage from here on: the text
            // stands as the records before it made it.
            result.tornTail = true;
            break;
        }
        const TJournalProblem p = ApplyEditRecord(lines, body, sequence, result.meta, expected);
        if (p == TJournalProblem::Truncated) {
            result.tornTail = true;
            break;
        }
        // A record that is intact and in sequence but does not parse or apply ends the whole
        // replay with that problem, unlike the torn tail above.
        if (p != TJournalProblem::None) return p;
        ++result.edits;
    }
    return TJournalProblem::None;
}

}  // namespace pelm
