#pragma once
// How a position in the text moves when text is inserted or deleted before
// it: the one rule that bookmarks and marks, the selection and the caret, a
// drop point and the search loop's matches follow. Positions are buffer
// positions (line, byte column), so the rule is the same for every character
// model: text inserted or removed shifts the bytes after it.
#include <string_view>

#include "core/editor/TCodeEditTypes.h"

namespace pelm {

// Where inserting text at `at` ends: past its bytes on the same line, or on
// the line of its last row (CR LF, CR and LF each end a row).
TBufferCoord EndOfInsertion(TBufferCoord at, std::string_view text);

// A position after the text that now spans at..end was inserted: a position
// before `at` stays, one at or after it moves along with the text after it.
TBufferCoord ShiftForInsertion(TBufferCoord p, TBufferCoord at, TBufferCoord end);

// A position after the text b..e (b before e) was removed: one before b stays,
// one inside the removed text goes to b, one after it moves back with it.
TBufferCoord ShiftForDeletion(TBufferCoord p, TBufferCoord b, TBufferCoord e);

// Whole lines (1-based), for marks: `count` lines inserted so that the first
// new one is line `first` push down every line from `first` on; `count` lines
// removed from `first` on pull up the lines below them, and a line that went
// is taken by the line that came into its place, `first`.
inline int LineAfterInsertedLines(int line, int first, int count) { return line >= first ? line + count : line; }
inline int LineAfterRemovedLines(int line, int first, int count) {
    if (line >= first + count) return line - count;
    return line >= first ? first : line;
}

}  // namespace pelm
