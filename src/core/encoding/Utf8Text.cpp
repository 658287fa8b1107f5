/*
 * Converts between file bytes and UTF-8 text through iconv. DecodeToUtf8 strips a byte-order mark
 * that matches the encoding and converts in 16 KiB chunks. Each undecodable unit becomes U+FFFD,
 * and only the first one is recorded. Utf8Encoder classifies its encoding once. UTF-8 text is
 * copied, UTF-16 is built by hand as code units and surrogate pairs, and any other encoding goes
 * character by character through iconv, with results cached per code point. Append and
 * FirstUnencodable share these per-character checks.
 */
#include "core/encoding/Utf8Text.h"

#include <cerrno>

#include "core/encoding/EncodingDetector.h"
#include "core/encoding/Iconv.h"
#include "core/text/Utf8.h"

namespace pelm::encoding {

namespace {

bool dropBom(std::string_view& bytes, const TextEncoding& e) {
    // Only a mark of e's own encoding is removed, BomLength bytes of it. A mark of another
    // encoding stays in bytes.
    if (auto found = BomEncoding(bytes); found && found->name == e.name) {
        bytes.remove_prefix(BomLength(*found));
        return true;
    }
    return false;
}

void appendUnit(std::string& out, char32_t unit, bool little) {
    // Example: unit 0x0416 becomes the bytes 16 04 when little-endian and 04 16 when big-endian.
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out.push_back(little ? lo : hi);
    out.push_back(little ? hi : lo);
}

}  // namespace

DecodedUtf8 DecodeToUtf8(std::string_view bytes, const TextEncoding& e) {
    DecodedUtf8 d;
    d.hadBom = dropBom(bytes, e);
    d.text.reserve(bytes.size());
    Iconv cd("UTF-8", e.name);
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    // UTF-16 skips two bytes at a time so the following units stay aligned.
    const size_t unit = IsUtf16(e) ? 2 : 1;
    char buf[16384];
    while (inLeft > 0) {
        char* o = buf;
        size_t outLeft = sizeof buf;
        const bool ok = cd.Convert(in, inLeft, o, outLeft);
        // errno is read straight after Convert, before append can change it. E2BIG only means buf
        // is full, so the loop continues after flushing it.
        const int err = errno;
        d.text.append(buf, sizeof buf - outLeft);
        if (ok || err == E2BIG) continue;
        // Bytes that are not text here: one unit is reported and skipped.
        const size_t skip = std::min(unit, inLeft);
        if (!d.problem) {
            // The line number is counted from the text produced so far. Later problems are
            // replaced but not recorded.
            d.problem = DecodeProblem{LineOfOffset(d.text, d.text.size()), true, 0, std::string(in, skip)};
        }
        d.text += "\xEF\xBF\xBD";
        in += skip;
        inLeft -= skip;
        // The converter's state is reset after the skip so the next chunk starts fresh.
        cd.Reset();
    }
    return d;
}

Utf8Encoder::Utf8Encoder(const TextEncoding& e) : encoding_(e) {
    // A UTF-16 name without LE or BE falls into Other.
    kind_ = IsUtf8(e) ? Kind::Utf8 : e.name == "UTF-16LE" ? Kind::Utf16Le : e.name == "UTF-16BE" ? Kind::Utf16Be : Kind::Other;
    if (kind_ != Kind::Other) return;
    asciiSame_ = AsciiRunsSafe(e);
    // asciiSame_ stays true only if every code point from 0 to 0x7F maps to its own single byte.
    // The check also fills the cache with those code points.
    for (char32_t c = 0; c < 0x80 && asciiSame_; ++c) asciiSame_ = bytesOf(c) == std::string(1, static_cast<char>(c));
}

std::string_view Utf8Encoder::Bom() const {
    // The Other kind writes no mark, even when bom is set.
    if (!encoding_.bom) return {};
    switch (kind_) {
        case Kind::Utf8: return "\xEF\xBB\xBF";
        case Kind::Utf16Le: return "\xFF\xFE";
        case Kind::Utf16Be: return "\xFE\xFF";
        case Kind::Other: break;
    }
    return {};
}

const std::string& Utf8Encoder::bytesOf(char32_t cp) const {
    auto it = cache_.find(cp);
    if (it != cache_.end()) return it->second;
    std::string bytes;
    // Invalid code points, and encodings iconv cannot reach from UTF-32LE, get empty bytes.
    if (!utf8::IsInvalid(cp) && Iconv::Supports(encoding_.name, "UTF-32LE")) {
        Iconv cd(encoding_.name, "UTF-32LE");
        const char* src = reinterpret_cast<const char*>(&cp);
        size_t inLeft = sizeof cp;
        char out[16];
        char* dst = out;
        size_t outLeft = sizeof out;
        // A failed conversion or leftover input leaves bytes empty, which means no encoding exists
        // for the character.
        if (cd.Convert(src, inLeft, dst, outLeft) && inLeft == 0) {
            // A stateful encoding may need a closing sequence; none of ours does.
            bytes.assign(out, sizeof out - outLeft);
        }
    }
    // Empty results are cached too, so an unencodable character is not converted again.
    return cache_.emplace(cp, std::move(bytes)).first->second;
}

bool Utf8Encoder::Append(std::string_view text, std::string& out) const {
    if (kind_ == Kind::Utf8) {
        // The text is copied without any UTF-8 validity check.
        out.append(text);
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // ASCII runs are copied in bulk only for Other with asciiSame_. UTF-16 needs two bytes per
        // ASCII character.
        if (p[i] < 0x80 && (kind_ == Kind::Other ? asciiSame_ : false)) {
            size_t j = i + 1;
            while (j < n && p[j] < 0x80) ++j;
            out.append(text.data() + i, j - i);
            i = j;
            continue;
        }
        const utf8::Char c = utf8::Decode(p + i, n - i);
        // A failure can leave part of the text already appended to out.
        if (utf8::IsInvalid(c.cp)) return false;
        if (kind_ == Kind::Other) {
            const std::string& b = bytesOf(c.cp);
            if (b.empty()) return false;
            out += b;
        } else {
            const bool little = kind_ == Kind::Utf16Le;
            if (c.cp < 0x10000) {
                appendUnit(out, c.cp, little);
            } else {
                // Example: U+1F600 gives v = 0xF600, then 0xD83D for the high unit and 0xDE00 for
                // the low unit.
                const char32_t v = c.cp - 0x10000;
                appendUnit(out, 0xD800 + (v >> 10), little);
                appendUnit(out, 0xDC00 + (v & 0x3FF), little);
            }
        }
        i += static_cast<size_t>(c.len);
    }
    return true;
}

size_t Utf8Encoder::FirstUnencodable(std::string_view text) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    // The scan starts at the first non-ASCII byte, so the ASCII bytes before it are not checked.
    for (size_t i = FirstNonAscii(text); i < n;) {
        if (p[i] < 0x80) {
            // ASCII is checked only when the encoding does not keep it unchanged.
            if (kind_ == Kind::Other && !asciiSame_ && bytesOf(p[i]).empty()) return i;
            ++i;
            continue;
        }
        const utf8::Char c = utf8::Decode(p + i, n - i);
        if (utf8::IsInvalid(c.cp)) return i;
        if (kind_ == Kind::Other && bytesOf(c.cp).empty()) return i;
        i += static_cast<size_t>(c.len);
    }
    return std::string_view::npos;
}

EncodeProblem Utf8ProblemAt(std::string_view line, size_t at, int lineNumber) {
    // The column is 1-based, and the raw byte is reported alongside the decoded code point.
    const utf8::Char c = utf8::Decode(line, at);
    return EncodeProblem{lineNumber, static_cast<int>(at) + 1, static_cast<unsigned char>(line[at]), c.cp};
}

}  // namespace pelm::encoding
