#pragma once
// The tab stops: the one place that says how wide a tab is. Every other piece
// of the program (the buffer's widths, the caret's cells, word wrap, the line
// layout, printing, the Tab and Shift+Tab keys) asks this rule.
//
// A tab found after `cell` display cells (counted from 0, every earlier tab at
// its expanded width) reaches the next multiple of the tab width: it takes
// width - cell mod width cells, so always 1 to width of them.
#include <cstdint>

namespace pelm {

class TTabRule {
public:
    // Widths below 1 count as 1.
    explicit TTabRule(int tabWidth)
        : width_(tabWidth < 1 ? 1 : tabWidth), mask_((width_ & (width_ - 1)) == 0 ? width_ - 1 : -1) {}

    int Width() const { return width_; }

    // Cells of a tab that starts at `cell`. A power-of-two width takes the
    // remainder with a mask; the result is the same.
    int Span(int64_t cell) const {
        const int64_t rest = mask_ >= 0 ? (cell & mask_) : cell % width_;
        return width_ - static_cast<int>(rest);
    }
    // The stop a tab at `cell` reaches.
    int64_t NextStop(int64_t cell) const { return cell + Span(cell); }
    // The last stop before `cell` (cell >= 1): where going back one tab from
    // there ends.
    int64_t StopBefore(int64_t cell) const { return (cell - 1) / width_ * width_; }

private:
    int width_;
    int mask_;  // width - 1 for a power of two, else -1
};

}  // namespace pelm
