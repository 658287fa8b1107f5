#pragma once
// The single-byte model: one byte is one character one cell wide, a tab
// aside. It serves Windows-1251 text, and every other single-byte code page
// the program keeps as 1251 bytes (KOI8-R, CP866, ISO-8859-5 and ASCII files
// are converted on loading); its glyphs are the code page's characters.
#include "core/text/TCharModel.h"

namespace pelm {

class TCp1251Model : public TCharModel {
public:
    TCp1251Model() : TCp1251Model(true) {}

protected:
    // answerInline false: every question goes through the character
    // primitives, as for a multi-byte model (the tests compare both ways).
    explicit TCp1251Model(bool answerInline);

    size_t charLength(std::string_view, size_t) const override { return 1; }
    size_t charStart(std::string_view, size_t i) const override { return i; }
    int charCells(std::string_view, size_t) const override { return 1; }
    bool isWordChar(std::string_view s, size_t i, const TWordBytes& word) const override {
        return word[static_cast<unsigned char>(s[i])];
    }
    char32_t codePoint(std::string_view s, size_t i) const override;
};

// The one instance every Windows-1251 document shares (the model keeps no state).
const TCharModel& Cp1251Model();

}  // namespace pelm
