#include "core/text/TUtf8Model.h"

#include "core/text/Utf8.h"

namespace pelm {

namespace {

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The code point that starts at i (i < s.size()).
utf8::Char decodeAt(std::string_view s, size_t i) { return utf8::Decode(bytes(s) + i, s.size() - i); }

// The start of the code point that holds byte i.
size_t codePointStart(std::string_view s, size_t i) {
    const unsigned char* p = bytes(s);
    if (p[i] < 0x80 || !utf8::IsContinuation(p[i])) return i;
    for (size_t k = 1; k <= 3 && k <= i; ++k) {
        if (utf8::IsContinuation(p[i - k])) continue;
        return utf8::Decode(p + i - k, s.size() - i + k).len > static_cast<int>(k) ? i - k : i;
    }
    return i;
}

// A code point a following combining mark sits on.
bool carriesMarks(const utf8::Char& c) { return c.cp >= 0x20 && c.cp != 0x7F && !utf8::IsInvalid(c.cp); }

// The properties of the code points below U+3000 (the alphabets, their
// marks, and the punctuation, arrows and symbols pages use), looked up once:
// most text beyond ASCII is there, and its every step then costs a table read.
constexpr char32_t kSmallEnd = 0x3000;
enum : uint8_t { kMark = 1, kWord = 2, kWide = 4 };
struct SmallTable {
    uint8_t flags[kSmallEnd];
    SmallTable() {
        for (char32_t c = 0; c < kSmallEnd; ++c) {
            flags[c] = static_cast<uint8_t>((utf8::IsCombining(c) ? kMark : 0) | (utf8::IsWordChar(c) ? kWord : 0) |
                                            (utf8::CellWidth(c) == 2 ? kWide : 0));
        }
    }
};
const SmallTable& small() {
    static const SmallTable t;
    return t;
}

// The code point at i is a combining mark (it continues the character before it).
bool markAt(const unsigned char* p, size_t n, size_t i) {
    // Every combining mark lies at U+0300 or above: a two-byte lead from 0xCC on.
    if (p[i] < 0xCC) return false;
    if (p[i] < 0xE0) {
        if (i + 1 >= n || !utf8::IsContinuation(p[i + 1])) return false;
        return small().flags[((p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F)] & kMark;
    }
    const char32_t cp = utf8::Decode(p + i, n - i).cp;
    if (cp < kSmallEnd) return small().flags[cp] & kMark;
    return utf8::IsCombining(cp);
}

}  // namespace

size_t TUtf8Model::charLength(std::string_view s, size_t i) const {
    const unsigned char* p = bytes(s);
    const size_t n = s.size();
    const utf8::Char first = p[i] < 0x80 ? utf8::Char{p[i], 1} : utf8::Decode(p + i, n - i);
    size_t end = i + static_cast<size_t>(first.len);
    if (end >= n || p[end] < 0xCC || !carriesMarks(first)) return end - i;
    while (end < n && markAt(p, n, end)) end += static_cast<size_t>(utf8::Decode(p + end, n - end).len);
    return end - i;
}

size_t TUtf8Model::charStart(std::string_view s, size_t i) const {
    const unsigned char* p = bytes(s);
    size_t start = codePointStart(s, i);
    // Back over the marks to the character they sit on.
    while (start > 0 && markAt(p, s.size(), start)) {
        const size_t before = codePointStart(s, start - 1);
        if (!carriesMarks(decodeAt(s, before))) break;
        start = before;
    }
    return start;
}

int TUtf8Model::charCells(std::string_view s, size_t i) const {
    const unsigned char b = bytes(s)[i];
    if (b < 0x80) return 1;
    const utf8::Char c = decodeAt(s, i);
    if (c.cp < kSmallEnd) return small().flags[c.cp] & kWide ? 2 : 1;
    if (utf8::IsInvalid(c.cp)) return InvalidByteCells;
    const int w = utf8::CellWidth(c.cp);
    return w > 0 ? w : 1;
}

bool TUtf8Model::isWordChar(std::string_view s, size_t i, const TWordBytes& word) const {
    const unsigned char b = bytes(s)[i];
    if (b < 0x80) return word[b];
    const char32_t cp = decodeAt(s, i).cp;
    if (cp < kSmallEnd) return small().flags[cp] & kWord;
    return utf8::IsWordChar(cp);
}

char32_t TUtf8Model::codePoint(std::string_view s, size_t i) const { return decodeAt(s, i).cp; }

const TCharModel& Utf8Model() {
    static const TUtf8Model model;
    return model;
}

}  // namespace pelm
