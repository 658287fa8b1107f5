#pragma once
// One line scanned by a highlighter the markup aids own (the HTML of a PHP
// document, the CSS inside a style attribute or block), token by token.
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/editor/TCodeEditHighlighterLink.h"

namespace pelm {

class TCustomHighlighter;

// Scans text from startState, hands each token to visit (when given) until it
// returns false, and returns the state at the end of what was scanned.
uint32_t ScanHighlighterLine(TCustomHighlighter& hl, std::string_view text, uint32_t startState,
                             const std::function<bool(const TLinkToken&)>& visit);

}  // namespace pelm
