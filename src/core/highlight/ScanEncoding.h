#pragma once
// How a highlighter reads the bytes of a line. A document holds either
// Windows-1251 text, one byte per character, or UTF-8 text, where a character
// is one to four bytes and a byte that starts no well-formed sequence is a
// character of its own. The scanners decide on ASCII bytes only and treat
// every byte of 128 or more alike, so both models give the same tokens for the
// same text; in UTF-8 a token that is one character takes the whole
// character, and no token ends inside one.
#include <cstdint>

namespace pelm {

enum class TScanEncoding : uint8_t {
    Cp1251,  // one byte per character
    Utf8,
};

// Length of the UTF-8 character at p: 2 to 4 for a well-formed sequence (no
// overlong form, no surrogate, nothing above U+10FFFF), otherwise 1 (ASCII, or
// an invalid byte). p points into a NUL-terminated text: a NUL is never a
// continuation byte, so the look-ahead stops at the terminator.
inline int Utf8CharLength(const char* p) {
    const auto b0 = static_cast<unsigned char>(p[0]);
    if (b0 < 0xC2) return 1;  // ASCII, a lone continuation byte or an overlong lead
    const auto b1 = static_cast<unsigned char>(p[1]);
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    if (b0 < 0xE0) return continuation(p[1]) ? 2 : 1;
    if (b0 < 0xF0) {
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogate
        return b1 >= lo && b1 <= hi && continuation(p[2]) ? 3 : 1;
    }
    if (b0 < 0xF5) {
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;  // no overlong form
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        return b1 >= lo && b1 <= hi && continuation(p[2]) && continuation(p[3]) ? 4 : 1;
    }
    return 1;
}

}  // namespace pelm
