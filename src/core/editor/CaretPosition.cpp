/*
 * Converts between byte columns and character columns by stepping through a line with the model's
 * NextStart. On top of that it builds the caret place shown in the status panel and the go-to
 * dialog's parsing and clamping. A go-to target is clamped in character columns and then returned
 * as a byte column for the buffer.
 */
#include "core/editor/CaretPosition.h"

#include <algorithm>
#include <charconv>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

int CharacterColumn(std::string_view lineText, int byteColumn, const TCharModel& model) {
    if (model.SingleByte() || byteColumn <= 1) return byteColumn;
    const size_t target = static_cast<size_t>(byteColumn - 1);
    int column = 1;
    size_t i = 0;
    while (i < target && i < lineText.size()) {
        i = model.NextStart(lineText, i);
        ++column;
    }
    // Bytes beyond the line count one column each: with 2-byte characters, byte column 6 of a
    // 4-byte line is character column 3 plus 1, that is 4.
    return column + static_cast<int>(target > i ? target - i : 0);
}

int ByteColumn(std::string_view lineText, int characterColumn, const TCharModel& model) {
    if (model.SingleByte() || characterColumn <= 1) return characterColumn;
    size_t i = 0;
    int column = 1;
    while (column < characterColumn && i < lineText.size()) {
        i = model.NextStart(lineText, i);
        ++column;
    }
    // The reverse walk: character column 4 of that line steps twice to byte 4 at column 3, then
    // adds one column of virtual space, giving byte column 6.
    return static_cast<int>(i) + 1 + (characterColumn - column);
}

TCaretPlace CaretPlace(const TCodeEditStringList& lines, TBufferCoord caret) {
    // A caret on a line outside the list is measured against an empty line, so its byte column is
    // returned unchanged.
    const std::string_view text = caret.Line >= 1 && caret.Line <= lines.Count() ? lines.Line(caret.Line - 1)
                                                                                  : std::string_view();
    return {caret.Line, CharacterColumn(text, caret.Column, lines.CharModel())};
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
    // from_chars takes a leading minus, so signs are refused here; a value beyond int sets an
    // error, and trailing characters leave end short, both giving nothing.
    if (error != std::errc() || end != s.data() + s.size() || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<TGoToTarget> ParseGoToTarget(std::string_view text) {
    const size_t colon = text.find(':');
    const std::optional<int> line = number(text.substr(0, colon));
    if (!line) return std::nullopt;
    // Without a colon the text is a line alone; with one, an empty or blank column part is
    // refused, so "12:" and "12:3:4" give nothing.
    if (colon == std::string_view::npos) return TGoToTarget{*line, 0};
    const std::optional<int> column = number(text.substr(colon + 1));
    if (!column) return std::nullopt;
    return TGoToTarget{*line, *column};
}

TBufferCoord GoToPosition(const TCodeEditStringList& lines, TGoToTarget target) {
    const int line = std::clamp(target.Line, 1, std::max(1, lines.Count()));
    const std::string_view text = line <= lines.Count() ? lines.Line(line - 1) : std::string_view();
    const TCharModel& model = lines.CharModel();
    // The last column is the one just past the line's final character; a larger column goes there,
    // and 0 goes to column 1, before turning back into bytes.
    const int lastColumn = CharacterColumn(text, static_cast<int>(text.size()) + 1, model);
    const int column = std::clamp(target.Column, 1, lastColumn);
    return TBufferCoord{ByteColumn(text, column, model), line};
}

}  // namespace pelm
