#pragma once
// Marks drawn over a line's text that are not part of the text's colours: the
// wavy underline of the misspelt words. The screen's renderer asks for them
// line by line; printing never does.
#include <utility>
#include <vector>

#include "core/highlight/THighlighterAttributes.h"

namespace pelm {

class TLineDecorations {
public:
    virtual ~TLineDecorations() = default;
    // Appends the byte ranges [start, end) (0-based) of a line (1-based) to
    // underline with a wave.
    virtual void WavyRanges(int line, std::vector<std::pair<int, int>>& out) const = 0;
    virtual TColor WavyColor() const { return clRed; }
};

}  // namespace pelm
