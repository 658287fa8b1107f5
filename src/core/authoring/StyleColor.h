#pragma once
// The colour mixer on a "style" row: the value there is a list of CSS
// declarations ("font-weight: bold; color: #FF0000"), so the chosen colour goes
// in as a color declaration rather than as the whole value.
#include <optional>
#include <string>
#include <string_view>

namespace pelm {

// Whether the colour mixer writes into the row as CSS declarations: the row
// is named "style" (any case).
bool IsStyleRow(std::string_view rowName);

// The style value with its color declaration set to htmlColor ("#RRGGBB"):
// an existing color declaration (not background-color and the like) gets the
// new value in place; otherwise "color: #RRGGBB" is appended, after "; " when
// the value holds other declarations. Blanks around the value are dropped.
std::string SetStyleColor(std::string_view style, std::string_view htmlColor);

// The value of the style's color declaration, trimmed ("#1A2B3C", "red"), or
// nothing when it has none.
std::optional<std::string> StyleColorValue(std::string_view style);

}  // namespace pelm
