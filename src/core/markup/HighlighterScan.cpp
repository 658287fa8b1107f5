/*
 * Runs a highlighter across one line from a given state and hands each token, with the states
 * before and after it, to visit until visit returns false.
 */
#include "core/markup/HighlighterScan.h"

#include "core/highlight/TCustomHighlighter.h"

namespace pelm {

uint32_t ScanHighlighterLine(TCustomHighlighter& hl, std::string_view text, uint32_t startState,
                             const std::function<bool(const TLinkToken&)>& visit) {
    hl.SetState(startState);
    hl.StartLine(text, 1);
    uint32_t before = startState;
    while (!hl.AtLineEnd()) {
        const TLinkToken t{hl.TokenStart(), hl.ScanPosition(), hl.TokenKind(), before, hl.GetState()};
        // On an early stop the state after the refused token is returned, not the state at the
        // line's end.
        if (visit && !visit(t)) return t.StateAfter;
        before = t.StateAfter;
        hl.NextToken();
    }
    return hl.GetState();
}

}  // namespace pelm
