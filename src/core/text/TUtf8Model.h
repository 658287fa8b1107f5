#pragma once
// The UTF-8 model: the line's bytes are UTF-8 as the file holds them.
//
// A character is a code point (1 to 4 bytes) together with the combining marks
// that follow it: the caret never stands between a letter and its accent, and
// Backspace and Delete remove them together. A combining mark with nothing to
// sit on (at a line's start, after a tab, a control byte or an invalid byte) is
// a character of its own.
//
// Cells: East Asian wide and full-width characters and most emoji take 2, the
// marks that follow a character none, other characters 1. A character that
// has no width of its own (a lone mark, a zero-width space) still takes one
// cell, so that the caret can stand before it and a click reach it.
//
// A byte that does not begin a valid sequence is a character of its own; it is
// shown as a marker with its value in hexadecimal, two cells wide, and kept as
// it is.
#include "core/text/TCharModel.h"

namespace pelm {

class TUtf8Model : public TCharModel {
public:
    TUtf8Model() : TCharModel(false) {}

    // Cells of the marker an invalid byte shows as.
    static constexpr int InvalidByteCells = 2;

protected:
    size_t charLength(std::string_view s, size_t i) const override;
    size_t charStart(std::string_view s, size_t i) const override;
    int charCells(std::string_view s, size_t i) const override;
    bool isWordChar(std::string_view s, size_t i, const TWordBytes& word) const override;
    char32_t codePoint(std::string_view s, size_t i) const override;
};

// The one instance every UTF-8 document shares (the model keeps no state).
const TCharModel& Utf8Model();

}  // namespace pelm
