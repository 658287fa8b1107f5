#pragma once
// A small multi-byte character model for tests, shaped like UTF-8: bytes
// 0x80-0xBF continue a character; a byte 0xC0-0xFF followed by one of them
// makes a two-byte character, one cell wide for 0xC0-0xDF and two cells wide
// for 0xE0-0xFF. Any other byte (a lead without its continuation, a stray
// continuation) is a character of its own, one byte one cell. Two-byte
// characters are word characters. It shows that the editor's callers follow
// whatever model the document has.
#include "core/text/TCharModel.h"

namespace pelm::test {

class TPairModel : public TCharModel {
public:
    TPairModel() : TCharModel(false) {}

private:
    static bool lead(unsigned char b) { return b >= 0xC0; }
    static bool tail(unsigned char b) { return b >= 0x80 && b < 0xC0; }
    static unsigned char at(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }
    bool pair(std::string_view s, size_t i) const { return lead(at(s, i)) && i + 1 < s.size() && tail(at(s, i + 1)); }

    size_t charLength(std::string_view s, size_t i) const override { return pair(s, i) ? 2 : 1; }
    size_t charStart(std::string_view s, size_t i) const override { return i > 0 && pair(s, i - 1) ? i - 1 : i; }
    int charCells(std::string_view s, size_t i) const override { return pair(s, i) && at(s, i) >= 0xE0 ? 2 : 1; }
    bool isWordChar(std::string_view s, size_t i, const TWordBytes& word) const override {
        return pair(s, i) || word[at(s, i)];
    }
    char32_t codePoint(std::string_view s, size_t i) const override {
        return pair(s, i) ? 0x4E00 + (at(s, i) << 6) + (at(s, i + 1) & 0x3F) : at(s, i);
    }
};

}  // namespace pelm::test
