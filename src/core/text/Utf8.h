#pragma once
// UTF-8 characters: decoding and encoding, character steps that agree with each
// other on any bytes, and the Unicode properties the editor and the search need
// (simple case folding, letter, digit and blank classes, cell widths, combining
// marks). The properties come from libutf8proc.
//
// Any bytes are text: a byte that does not begin a valid sequence (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, a value past
// U+10FFFF) is a character of its own, one byte long, whose code point is
// kInvalidBase + the byte. Those values lie past Unicode, so no property of a real
// character applies to them and no valid sequence decodes to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelm::utf8 {

constexpr char32_t kInvalidBase = 0x110000;

inline bool IsInvalid(char32_t cp) { return cp >= kInvalidBase; }
inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

struct Char {
    char32_t cp;  // code point, or kInvalidBase + byte
    int len;      // bytes, 1 to 4
};

// The character at s (n >= 1 bytes available).
inline Char Decode(const unsigned char* s, size_t n) {
    const unsigned char b0 = s[0];
    if (b0 < 0x80) return {b0, 1};
    const Char bad{kInvalidBase + b0, 1};
    if (b0 < 0xC2 || b0 > 0xF4 || n < 2) return bad;
    const unsigned char b1 = s[1];
    if (b0 < 0xE0) {
        if (!IsContinuation(b1)) return bad;
        return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F)), 2};
    }
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
    if (b1 < lo || b1 > hi || n < 3 || !IsContinuation(s[2])) return bad;
    if (b0 < 0xF0) return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (s[2] & 0x3F)), 3};
    if (n < 4 || !IsContinuation(s[3])) return bad;
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F)),
            4};
}

inline Char Decode(std::string_view s, size_t pos) {
    return Decode(reinterpret_cast<const unsigned char*>(s.data()) + pos, s.size() - pos);
}

// Length in bytes of the character at pos (pos < n).
inline int CharLength(const unsigned char* s, size_t n, size_t pos) {
    return s[pos] < 0x80 ? 1 : Decode(s + pos, n - pos).len;
}

// Start of the character that ends at pos (0 < pos), for a pos that is a
// character start: the same boundaries a walk forward from any earlier
// character start finds, whatever the bytes.
inline size_t PrevCharStart(const unsigned char* s, size_t pos) {
    if (s[pos - 1] < 0x80 || !IsContinuation(s[pos - 1])) return pos - 1;
    for (size_t k = 2; k <= 4 && k <= pos; ++k) {
        const unsigned char b = s[pos - k];
        if (IsContinuation(b)) continue;
        return Decode(s + pos - k, k).len == static_cast<int>(k) ? pos - k : pos - 1;
    }
    return pos - 1;
}

// Whether pos (0..n) is a character start, that is, not inside a valid sequence.
inline bool IsCharStart(const unsigned char* s, size_t n, size_t pos) {
    if (pos == 0 || pos >= n || !IsContinuation(s[pos])) return true;
    for (size_t k = 1; k <= 3 && k <= pos; ++k) {
        const unsigned char b = s[pos - k];
        if (IsContinuation(b)) continue;
        return Decode(s + pos - k, n - pos + k).len <= static_cast<int>(k);
    }
    return true;
}

// Appends the UTF-8 form of cp (an invalid character gives back its byte).
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

// Whether the text holds no invalid byte.
bool IsValid(std::string_view text);

// Simple case folding: the representative of cp's case class, so that two
// characters match regardless of case when their folds are equal. One character
// never folds to several (ß stays ß, not "ss").
char32_t Fold(char32_t cp);
// Every character whose fold is cp's fold, cp included, in ascending order.
std::vector<char32_t> CaseVariants(char32_t cp);
// Characters from U+0080 on whose fold is ASCII (the Kelvin sign, long s).
const std::vector<char32_t>& NonAsciiFoldingToAscii();

// Classes. Word characters are letters, marks (so that a combining accent stays
// inside its word), decimal digits and the underscore.
bool IsLetter(char32_t cp);
bool IsDigit(char32_t cp);  // a decimal digit of any script
bool IsSpace(char32_t cp);  // a Unicode blank: the ASCII blanks, NEL, space and line separators
bool IsWordChar(char32_t cp);
bool IsLetterOrDigit(char32_t cp);

// Cells on screen: 2 for East Asian wide and full-width characters and most emoji,
// 0 for combining marks and other zero-width characters, otherwise 1. An invalid
// byte counts 1 here; how its marker is drawn is the editor's affair.
int CellWidth(char32_t cp);
bool IsCombining(char32_t cp);

}  // namespace pelm::utf8
