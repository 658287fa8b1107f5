#pragma once
// The text the checkers read, whatever the document's character model: a line
// of Windows-1251 bytes (one byte, one character) or of UTF-8 (a character is
// one to four bytes; a byte that starts no valid sequence is a character of
// its own). Hunspell and tidy are given UTF-8; positions they report are
// turned back into byte columns of the document's line here.
#include <cstdint>
#include <string>
#include <string_view>

namespace pelm {

enum class TTextModel : uint8_t { Cp1251, Utf8 };

// One character of a line: its code point (U+FFFD for an invalid byte) and
// its length in bytes.
struct TTextChar {
    char32_t code;
    int bytes;
};

// The character starting at byte pos of text (pos < text.size()).
TTextChar CharAt(std::string_view text, size_t pos, TTextModel model);

// The text as UTF-8: a 1251 text converted, a UTF-8 text with each invalid
// byte replaced by U+FFFD.
std::string TextToUtf8(std::string_view text, TTextModel model);
// A UTF-8 text in the document's model; false (out untouched) when a
// character has no byte in Windows-1251.
bool TextFromUtf8(std::string_view utf8, TTextModel model, std::string& out);

void AppendUtf8(std::string& out, char32_t c);

// The 1-based byte column of a line that a checker's column names: the
// checker counts characters from 1 and moves a tab to the next multiple of
// tabSize, plus 1. A column past the line's end gives the column after it.
int ByteColumnOfCharColumn(std::string_view line, int charColumn, TTextModel model, int tabSize);

}  // namespace pelm
