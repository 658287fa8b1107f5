#pragma once
// The caret's place as the user reads it (line and character column) and the
// target of "go to line": what the status panel shows and what the go-to
// dialog accepts, apart from the widgets.
#include <optional>
#include <string_view>

#include "core/editor/TCodeEditTypes.h"
#include "core/text/TCp1251Model.h"

namespace pelm {

class TCodeEditStringList;

// The 1-based character column of a byte column in a line, counting the
// characters of the document's model; past the end of the line (virtual
// space) each column is one character. In a single-byte model the two columns
// are the same; this is the one place that turns one into the other.
int CharacterColumn(std::string_view lineText, int byteColumn, const TCharModel& model = Cp1251Model());
// The byte column of a character column (the inverse of CharacterColumn).
int ByteColumn(std::string_view lineText, int characterColumn, const TCharModel& model = Cp1251Model());

// "Стр N, Кол M" for a caret: N its line, M its character column.
struct TCaretPlace {
    int Line = 1;
    int Column = 1;
    bool operator==(const TCaretPlace&) const = default;
};
TCaretPlace CaretPlace(const TCodeEditStringList& lines, TBufferCoord caret);

// What the go-to dialog accepts: a line ("120") or a line and a character
// column ("120:5"), blanks allowed around the numbers. Column 0: not given.
struct TGoToTarget {
    int Line = 0;
    int Column = 0;
    bool operator==(const TGoToTarget&) const = default;
};
// Nothing for text that is not such a target (letters, a sign, an empty
// part, a number beyond the range of int).
std::optional<TGoToTarget> ParseGoToTarget(std::string_view text);

// The buffer position of a target: a line beyond the text goes to the nearest
// line, a column beyond its line to the end of that line (first column when
// none was given or it is 0).
TBufferCoord GoToPosition(const TCodeEditStringList& lines, TGoToTarget target);

}  // namespace pelm
