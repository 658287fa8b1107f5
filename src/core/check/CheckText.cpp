/*
 * Converts between a document's bytes, Windows-1251 or UTF-8, and the UTF-8 that the checkers
 * take, and maps a checker's character column back to a byte column. DecodeUtf8 holds the strict
 * decoding that CharAt, TextToUtf8 and TextFromUtf8 share. CharAt turns a failed decode into a
 * one-byte character, so each scan over a line always advances.
 */
#include "core/check/CheckText.h"

#include "core/platform/Cp1251.h"

namespace pelm {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// A valid UTF-8 sequence at p (n bytes left): its code point and length, or
// length 0.
TTextChar DecodeUtf8(const unsigned char* p, size_t n) {
    const unsigned char b = p[0];
    if (b < 0x80) return {b, 1};
    int len;
    char32_t c;
    // Continuation bytes, 0xC0, 0xC1 and bytes above 0xF4 start no sequence and fall to the else
    // branch.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        c = b & 0x07;
    } else {
        return {Replacement, 0};
    }
    if (static_cast<size_t>(len) > n) return {Replacement, 0};
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return {Replacement, 0};
        // Each continuation byte adds six bits. Example: E2 82 AC gives 0x2, then 0x82, then
        // 0x20AC, with length 3.
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return {Replacement, 0};
    return {c, len};
}

}  // namespace

TTextChar CharAt(std::string_view text, size_t pos, TTextModel model) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    if (model == TTextModel::Cp1251) return {cp1251::ToUnicode(*p), 1};
    TTextChar c = DecodeUtf8(p, text.size() - pos);
    // A failed decode counts as one byte but keeps the U+FFFD code.
    if (c.bytes == 0) c.bytes = 1;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string TextToUtf8(std::string_view text, TTextModel model) {
    if (model == TTextModel::Cp1251) return cp1251::ToUtf8(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // ASCII runs are copied as they are.
        size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
        out.append(text, i, j - i);
        i = j;
        if (i >= text.size()) break;
        const TTextChar c = DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i);
        // An invalid byte becomes the three-byte U+FFFD and the scan moves on by one, so input and
        // output lengths can differ.
        if (c.bytes == 0) {
            AppendUtf8(out, Replacement);
            ++i;
        } else {
            out.append(text, i, static_cast<size_t>(c.bytes));
            i += static_cast<size_t>(c.bytes);
        }
    }
    return out;
}

bool TextFromUtf8(std::string_view utf8, TTextModel model, std::string& out) {
    if (model == TTextModel::Utf8) {
        out.assign(utf8);
        return true;
    }
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const TTextChar c = CharAt(utf8, i, TTextModel::Utf8);
        const int b = cp1251::FromUnicode(c.code);
        // U+FFFD is refused whether it came from an invalid byte or stood in the text; on refusal
        // out keeps its old value, since bytes is only moved in at the end.
        if (b < 0 || c.code == Replacement) return false;
        bytes += static_cast<char>(b);
        i += static_cast<size_t>(c.bytes);
    }
    out = std::move(bytes);
    return true;
}

int ByteColumnOfCharColumn(std::string_view line, int charColumn, TTextModel model, int tabSize) {
    int col = 1;
    size_t i = 0;
    while (i < line.size()) {
        const TTextChar c = CharAt(line, i, model);
        // A tab jumps to one past the next multiple of tabSize. Example: tabSize 4, line "\tab",
        // charColumn 5: the tab takes col from 1 to 5, then "a" would reach 6, which is above 5,
        // so the result is byte column 2; a charColumn of 3, inside the tab, gives 1.
        const int next = c.code == '\t' && tabSize > 0 ? (col - 1) / tabSize * tabSize + tabSize + 1 : col + 1;
        if (charColumn < next) break;
        col = next;
        i += static_cast<size_t>(c.bytes);
    }
    return static_cast<int>(i) + 1;
}

}  // namespace pelm
