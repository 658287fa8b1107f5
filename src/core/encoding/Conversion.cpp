/*
 * Converts between file bytes in a named encoding and 8-bit CP1251 text, and back. Tables built
 * once through iconv, one byte at a time, tell which bytes are valid and what each CP1251 byte
 * becomes in the target. Decoding turns characters with no CP1251 byte, and bytes that are not
 * text, into '?' and records only the first such problem with its line. Encoding writes '?' for
 * unencodable bytes in the same way.
 */
#include "core/encoding/Conversion.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/encoding/EncodingDetector.h"
#include "core/encoding/Iconv.h"

namespace pelm::encoding {

namespace {

// The 1251 table as iconv has it, both ways.
struct Table1251 {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
    // Each byte is converted alone after a reset. A byte that fails, or that does not give exactly
    // one 4-byte code point, becomes 0xFFFD and is kept out of fromUnicode.
    Table1251() {
        Iconv cd("UTF-32LE", "CP1251");
        for (int b = 0; b < 256; ++b) {
            cd.Reset();
            char in = static_cast<char>(b);
            const char* src = &in;
            size_t inLeft = 1;
            char32_t cp = 0xFFFD;
            char* dst = reinterpret_cast<char*>(&cp);
            size_t outLeft = sizeof cp;
            if (!cd.Convert(src, inLeft, dst, outLeft) || outLeft != 0) cp = 0xFFFD;
            toUnicode[b] = cp;
            // emplace keeps the first byte seen, so if two bytes share a code point, the lower
            // byte is the one used for decoding.
            if (cp != 0xFFFD) fromUnicode.emplace(cp, static_cast<unsigned char>(b));
        }
    }
};

const Table1251& table() {
    static const Table1251 t;
    return t;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Drops the byte-order mark of a UTF encoding from the front of bytes.
bool dropBom(std::string_view& bytes, const TextEncoding& e) {
    // Only UTF-8 and the two UTF-16 names with an explicit byte order have a mark here; for every
    // other encoding nothing is dropped.
    std::string_view bom = IsUtf8(e) ? "\xEF\xBB\xBF" : e.name == "UTF-16LE" ? "\xFF\xFE" : e.name == "UTF-16BE" ? "\xFE\xFF" : "";
    if (bom.empty() || !startsWith(bytes, bom)) return false;
    bytes.remove_prefix(bom.size());
    return true;
}

bool isAscii(unsigned char c) { return c < 0x80; }

}  // namespace

char32_t UnicodeOf1251(unsigned char b) { return table().toUnicode[b]; }

int LineOfOffset(std::string_view text, size_t offset) {
    int line = 1;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\r') {
            ++line;
            if (i + 1 < offset && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            ++line;
        }
    }
    return line;
}

namespace {

// Where decoded text goes: a string of its own, or the front of the very
// buffer being decoded (see DecodeTo1251InPlace).
struct StringOut {
    std::string& text;
    void push_back(char c) { text.push_back(c); }
    void append(const char* p, size_t n) { text.append(p, n); }
    size_t size() const { return text.size(); }
};

// Writes over the front of the buffer being read. This relies on n never passing the bytes still
// to be read, which DecodesInPlace claims for the encodings it lists. append skips the move while
// nothing has shifted yet.
struct InPlaceOut {
    char* base;
    size_t n = 0;
    void push_back(char c) { base[n++] = c; }
    void append(const char* p, size_t k) {
        if (p != base + n) std::memmove(base + n, p, k);
        n += k;
    }
    size_t size() const { return n; }
};

template <class Out>
void decodeInto(std::string_view bytes, const TextEncoding& e, Out& out, std::optional<DecodeProblem>& problem,
                size_t& problemAt) {
    // The target itself: bytes pass through and no problem can be noted.
    if (e.name == "CP1251") {
        out.append(bytes.data(), bytes.size());
        return;
    }
    const Table1251& t = table();
    // Keeps only the first problem. problemAt is an offset into the output, turned into a line
    // later.
    auto note = [&](DecodeProblem p) {
        if (problem) return;
        problem = std::move(p);
        problemAt = out.size();
    };
    Iconv cd("UTF-32LE", e.name);
    const bool utf16 = IsUtf16(e);
    auto convertRun = [&](std::string_view run) {
        // The reset stops shift state from one run carrying into the next. Output comes in chunks
        // of up to 1024 code points, and E2BIG only means the chunk was full.
        cd.Reset();
        const char* in = run.data();
        size_t inLeft = run.size();
        char32_t buf[1024];
        while (inLeft > 0) {
            char* o = reinterpret_cast<char*>(buf);
            size_t outLeft = sizeof buf;
            const bool ok = cd.Convert(in, inLeft, o, outLeft);
            // errno is read at once, before the loop's calls can overwrite it.
            const int err = errno;
            const size_t got = (sizeof buf - outLeft) / sizeof(char32_t);
            for (size_t i = 0; i < got; ++i) {
                const char32_t cp = buf[i];
                if (cp < 0x80) {
                    out.push_back(static_cast<char>(cp));
                    continue;
                }
                auto it = t.fromUnicode.find(cp);
                if (it == t.fromUnicode.end()) {
                    note({0, false, cp, {}});
                    out.push_back('?');
                } else {
                    out.push_back(static_cast<char>(it->second));
                }
            }
            // Any other failure skips one unit (two bytes for UTF-16, otherwise one, capped by
            // what is left) and keeps the raw bytes in the problem. The reset then lets conversion
            // restart cleanly after the skipped unit.
            if (!ok && err != E2BIG) {
                // Bytes that are not text here: one unit is reported and skipped.
                const size_t unit = std::min<size_t>(utf16 ? 2 : 1, inLeft);
                note({0, true, 0, std::string(in, unit)});
                out.push_back('?');
                in += unit;
                inLeft -= unit;
                cd.Reset();
            }
        }
    };
    // For "ab\xD0\xBFc", "ab" is copied, "\xD0\xBF" goes through iconv, and "c" is copied.
    if (AsciiRunsSafe(e)) {
        // ASCII runs are copied; only the runs of other bytes go through iconv.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
        size_t i = 0;
        const size_t n = bytes.size();
        while (i < n) {
            // j reaches n when the rest is all ASCII, which ends the loop.
            size_t j = i + FirstNonAscii(bytes.substr(i));
            out.append(bytes.data() + i, j - i);
            if (j >= n) break;
            size_t k = j;
            while (k < n && !isAscii(p[k])) ++k;
            convertRun(bytes.substr(j, k - j));
            i = k;
        }
    } else {
        convertRun(bytes);
    }
}

}  // namespace

Decoded DecodeTo1251(std::string_view bytes, const TextEncoding& e) {
    Decoded d;
    d.hadBom = dropBom(bytes, e);
    d.text.reserve(bytes.size());
    StringOut out{d.text};
    size_t problemAt = std::string::npos;
    decodeInto(bytes, e, out, d.problem, problemAt);
    // The line is counted in the decoded text, since problemAt is an output offset.
    if (d.problem) d.problem->line = LineOfOffset(d.text, problemAt);
    return d;
}

bool DecodesInPlace(const TextEncoding& e) {
    // One byte or more of the file for every character of text: the text
    // written so far never reaches the bytes not read yet.
    return IsUtf8(e) || IsUtf16(e) || e.name == "CP1251" || e.name == "KOI8-R" || e.name == "CP866" ||
           e.name == "ISO-8859-5" || e.name == "ASCII";
}

// The caller is expected to have checked DecodesInPlace. With a UTF-8 mark, reading starts at
// data+3 while writing starts at data, so the first append moves the text back three bytes.
DecodedInPlace DecodeTo1251InPlace(char* data, size_t size, const TextEncoding& e) {
    DecodedInPlace d;
    std::string_view bytes(data, size);
    d.hadBom = dropBom(bytes, e);
    InPlaceOut out{data};
    size_t problemAt = std::string::npos;
    decodeInto(bytes, e, out, d.problem, problemAt);
    d.size = out.size();
    if (d.problem) d.problem->line = LineOfOffset(std::string_view(data, d.size), problemAt);
    return d;
}

bool IsValidIn(std::string_view bytes, const TextEncoding& e) {
    dropBom(bytes, e);
    if (IsUtf8(e)) return IsValidUtf8(bytes);
    // For CP1251 the only byte rejected is 0x98; every other byte counts as valid.
    if (e.name == "CP1251") return bytes.find('\x98') == std::string_view::npos;
    if (IsSingleByte(e)) {
        const Decoder& dec = Decoder::For(e);
        for (unsigned char c : bytes)
            if (!isAscii(c) && !dec.ValidByte(c)) return false;
        return true;
    }
    // A full conversion into a scratch buffer whose output is thrown away; only failure other than
    // E2BIG matters.
    Iconv cd("UTF-32LE", e.name);
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    char buf[4096];
    while (inLeft > 0) {
        char* out = buf;
        size_t outLeft = sizeof buf;
        if (!cd.Convert(in, inLeft, out, outLeft) && errno != E2BIG) return false;
    }
    return true;
}

// One Decoder per encoding name, built under the mutex on first use and never removed. Map nodes
// do not move, so the returned reference stays valid.
const Decoder& Decoder::For(const TextEncoding& e) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Decoder>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[e.name];
    if (!slot) slot.reset(new Decoder(e));
    return *slot;
}

Decoder::Decoder(const TextEncoding& e) {
    Iconv cd("UTF-32LE", e.name);
    for (int b = 0; b < 256; ++b) {
        cd.Reset();
        char in = static_cast<char>(b);
        const char* src = &in;
        size_t inLeft = 1;
        char out[16];
        char* dst = out;
        size_t outLeft = sizeof out;
        // Valid only when the lone byte is consumed and gives exactly one UTF-32 code point, 4
        // bytes of output.
        valid_[b] = cd.Convert(src, inLeft, dst, outLeft) && inLeft == 0 && outLeft == sizeof out - 4;
    }
}

// For each CP1251 byte with a Unicode value, this stores that byte's encoding in the target.
// asciiSame_ holds only when every byte below 0x80 encodes to itself, which lets Append and
// FirstUnencodable take ASCII in runs.
Encoder::Encoder(const TextEncoding& e) : encoding_(e) {
    identity_ = e.name == "CP1251";
    if (identity_) return;
    Iconv cd(e.name, "UTF-32LE");
    const Table1251& t = table();
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = t.toUnicode[b];
        // Bytes with no Unicode value are skipped here, so this constructor never marks them
        // valid.
        if (cp == 0xFFFD) continue;
        cd.Reset();
        const char* src = reinterpret_cast<const char*>(&cp);
        size_t inLeft = sizeof cp;
        char out[16];
        char* dst = out;
        size_t outLeft = sizeof out;
        if (cd.Convert(src, inLeft, dst, outLeft) && inLeft == 0) {
            valid_[b] = true;
            bytes_[b].assign(out, sizeof out - outLeft);
        }
    }
    asciiSame_ = AsciiRunsSafe(e);
    for (int b = 0; b < 0x80 && asciiSame_; ++b)
        asciiSame_ = valid_[b] && bytes_[b] == std::string(1, static_cast<char>(b));
}

std::string_view Encoder::Bom() const {
    if (!encoding_.bom) return {};
    if (IsUtf8(encoding_)) return "\xEF\xBB\xBF";
    if (encoding_.name == "UTF-16LE") return "\xFF\xFE";
    if (encoding_.name == "UTF-16BE") return "\xFE\xFF";
    return {};
}

// Returns false at the first unencodable byte, and out keeps everything appended before it.
bool Encoder::Append(std::string_view text, std::string& out) const {
    if (identity_) {
        out.append(text);
        return true;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (asciiSame_ && isAscii(p[i])) {
            size_t j = i + 1;
            while (j < n && isAscii(p[j])) ++j;
            out.append(text.data() + i, j - i);
            i = j;
            continue;
        }
        if (!valid_[p[i]]) return false;
        out += bytes_[p[i]];
        ++i;
    }
    return true;
}

// Returns the offset of the first byte with no target bytes, or npos.
size_t Encoder::FirstUnencodable(std::string_view text) const {
    if (identity_) return std::string_view::npos;
    if (asciiSame_) {
        // ASCII is always written: runs of it are skipped a word at a time, so
        // that checking a whole large document before a save stays short.
        for (size_t i = 0;; ++i) {
            // ++i then steps past the byte just checked.
            i += FirstNonAscii(text.substr(i));
            if (i >= text.size()) return std::string_view::npos;
            if (!valid_[static_cast<unsigned char>(text[i])]) return i;
        }
    }
    for (size_t i = 0; i < text.size(); ++i)
        if (!valid_[static_cast<unsigned char>(text[i])]) return i;
    return std::string_view::npos;
}

std::string EncodeText(std::string_view text, const TextEncoding& e, std::optional<EncodeProblem>* problem) {
    Encoder enc(e);
    std::string out(enc.Bom());
    out.reserve(text.size() + out.size());
    size_t pos = 0;
    while (pos < text.size()) {
        std::string_view rest = text.substr(pos);
        size_t bad = enc.FirstUnencodable(rest);
        enc.Append(rest.substr(0, bad == std::string_view::npos ? rest.size() : bad), out);
        if (bad == std::string_view::npos) break;
        const size_t at = pos + bad;
        if (problem && !*problem) {
            const int line = LineOfOffset(text, at);
            // at == 0 avoids at-1 wrapping around. In that case lineStart is set to 0 anyway.
            size_t lineStart = text.find_last_of("\r\n", at == 0 ? std::string_view::npos : at - 1);
            lineStart = (at == 0 || lineStart == std::string_view::npos) ? 0 : lineStart + 1;
            const unsigned char b = static_cast<unsigned char>(text[at]);
            *problem = EncodeProblem{line, static_cast<int>(at - lineStart) + 1, b, UnicodeOf1251(b)};
        }
        enc.Append("?", out);
        pos = at + 1;
    }
    return out;
}

}  // namespace pelm::encoding
