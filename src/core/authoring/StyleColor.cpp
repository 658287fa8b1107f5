/*
 * Finds and rewrites the color declaration inside a CSS declaration list. colorValue scans the
 * style once, splits declarations at semicolons outside quotes and brackets, and records the span
 * of the last one named color. SetStyleColor splices the new colour into that span or appends a
 * declaration, and StyleColorValue copies the span out.
 */
#include "core/authoring/StyleColor.h"

#include <vector>

namespace pelm {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only a is lowered, so b must already be in lower case, as each literal passed here is.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != b[i]) return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Where the value of the style's last color declaration lies, blanks and a
// trailing "!important" left outside; npos when there is none.
struct ValueSpan {
    size_t begin = std::string_view::npos;
    size_t end = std::string_view::npos;
};

ValueSpan colorValue(std::string_view style) {
    ValueSpan found;
    // Declarations end at ";" outside quotes and brackets (url("a;b")).
    size_t start = 0;
    char quote = 0;
    int depth = 0;
    // The loop runs one step past the end with a made-up ";", so the last declaration is flushed
    // without a closing semicolon, even inside an unclosed quote or bracket.
    for (size_t i = 0; i <= style.size(); ++i) {
        const char c = i < style.size() ? style[i] : ';';
        if (quote) {
            if (c == quote) quote = 0;
            if (i < style.size()) continue;
        } else if (c == '"' || c == '\'') {
            quote = c;
            continue;
        } else if (c == '(') {
            ++depth;
            continue;
        } else if (c == ')') {
            if (depth > 0) --depth;
            continue;
        }
        if (c != ';' || (depth > 0 && i < style.size())) continue;
        const std::string_view declaration = style.substr(start, i - start);
        const size_t colon = declaration.find(':');
        // Later matches overwrite found, so the last color declaration wins; background-color
        // trims to another name and is passed over.
        if (colon != std::string_view::npos && equalsNoCase(trim(declaration.substr(0, colon)), "color")) {
            size_t b = start + colon + 1, e = i;
            while (b < e && isBlank(style[b])) ++b;
            while (e > b && isBlank(style[e - 1])) --e;
            constexpr std::string_view kImportant = "!important";
            // Example: " color: red !important" leaves b at "r" and e just after "red".
            if (e - b >= kImportant.size() && equalsNoCase(style.substr(e - kImportant.size(), kImportant.size()), kImportant)) {
                e -= kImportant.size();
                while (e > b && isBlank(style[e - 1])) --e;
            }
            found = {b, e};
        }
        start = i + 1;
    }
    return found;
}

}  // namespace

bool IsStyleRow(std::string_view rowName) { return equalsNoCase(trim(rowName), "style"); }

std::string SetStyleColor(std::string_view style, std::string_view htmlColor) {
    style = trim(style);
    const ValueSpan v = colorValue(style);
    std::string out;
    if (v.begin != std::string_view::npos) {
        out.append(style.substr(0, v.begin));
        out.append(htmlColor);
        out.append(style.substr(v.end));
        return out;
    }
    out.append(style);
    // Example: "font-weight: bold" becomes "font-weight: bold; color: #FF0000", "a: b;" gets only
    // a blank before color, and an empty style becomes "color: #FF0000".
    if (!out.empty()) out.append(out.back() == ';' ? " " : "; ");
    out.append("color: ");
    out.append(htmlColor);
    return out;
}

std::optional<std::string> StyleColorValue(std::string_view style) {
    const ValueSpan v = colorValue(style);
    if (v.begin == std::string_view::npos) return std::nullopt;
    return std::string(style.substr(v.begin, v.end - v.begin));
}

}  // namespace pelm
