/*
 * Computes where an insertion ends and moves a position across an insertion or a deletion by
 * comparing it with the edited range. A position on the range's last line keeps its distance from
 * that line's end; one on a later line only changes line.
 */
#include "core/editor/PositionShift.h"

namespace pelm {

TBufferCoord EndOfInsertion(TBufferCoord at, std::string_view text) {
    TBufferCoord end = at;
    size_t rowStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++end.Line;
            end.Column = 1;
            rowStart = i + 1;
        }
    }
    end.Column += static_cast<int>(text.size() - rowStart);
    return end;
}

TBufferCoord ShiftForInsertion(TBufferCoord p, TBufferCoord at, TBufferCoord end) {
    if (p < at) return p;
    if (p.Line == at.Line) return TBufferCoord{end.Column + (p.Column - at.Column), end.Line};
    return TBufferCoord{p.Column, p.Line + (end.Line - at.Line)};
}

TBufferCoord ShiftForDeletion(TBufferCoord p, TBufferCoord b, TBufferCoord e) {
    if (p < b) return p;
    if (p < e) return b;
    if (p.Line == e.Line) return TBufferCoord{b.Column + (p.Column - e.Column), b.Line};
    return TBufferCoord{p.Column, p.Line - (e.Line - b.Line)};
}

}  // namespace pelm
