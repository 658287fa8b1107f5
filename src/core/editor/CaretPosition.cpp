#include "core/editor/CaretPosition.h"

#include <algorithm>
#include <charconv>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

int CharacterColumn(std::string_view, int byteColumn) { return byteColumn; }

int ByteColumn(std::string_view, int characterColumn) { return characterColumn; }

TCaretPlace CaretPlace(const TCodeEditStringList& lines, TBufferCoord caret) {
    const std::string_view text = caret.Line >= 1 && caret.Line <= lines.Count() ? lines.Line(caret.Line - 1)
                                                                                  : std::string_view();
    return {caret.Line, CharacterColumn(text, caret.Column)};
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A number of decimal digits only; nothing for anything else.
std::optional<int> number(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<TGoToTarget> ParseGoToTarget(std::string_view text) {
    const size_t colon = text.find(':');
    const std::optional<int> line = number(text.substr(0, colon));
    if (!line) return std::nullopt;
    if (colon == std::string_view::npos) return TGoToTarget{*line, 0};
    const std::optional<int> column = number(text.substr(colon + 1));
    if (!column) return std::nullopt;
    return TGoToTarget{*line, *column};
}

TBufferCoord GoToPosition(const TCodeEditStringList& lines, TGoToTarget target) {
    const int line = std::clamp(target.Line, 1, std::max(1, lines.Count()));
    const std::string_view text = line <= lines.Count() ? lines.Line(line - 1) : std::string_view();
    const int lastColumn = CharacterColumn(text, static_cast<int>(text.size()) + 1);
    const int column = std::clamp(target.Column, 1, lastColumn);
    return TBufferCoord{ByteColumn(text, column), line};
}

}  // namespace pelm
