#pragma once
// How a highlighter reads the bytes of a line: the document's character model.
// A document holds either Windows-1251 text, one byte per character, or UTF-8
// text, where a character is one to four bytes and a byte that begins no valid
// sequence is a character of its own (core/text/Utf8.h). The scanners decide on
// ASCII bytes only and treat every byte of 128 or more alike, so both models
// give the same tokens for the same text; in UTF-8 a token that is one
// character takes the whole character, and no token ends inside one.
#include <cstdint>

namespace pelm {

enum class TScanEncoding : uint8_t {
    Cp1251,  // one byte per character
    Utf8,
};

}  // namespace pelm
