// Editing commands in marker notation: text + steps -> expected text.
#include <gtest/gtest.h>

#include "EditorTestUtil.h"

using namespace pelm;
using namespace editortest;

namespace {

using Case = CommandCase;

// Each case names a start text, a step string and the expected text. In the markers, "|" is the
// caret, "[" and "]" bound the selection and "~" is a column of virtual space with no character.
// Braced words are commands, and any other character is typed.
class Commands : public ::testing::TestWithParam<Case> {};

// A fresh editor per case keeps the undo lists and options from leaking between cases.
TEST_P(Commands, Apply) {
    const Case& c = GetParam();
    TCustomCodeEdit e;
    EXPECT_EQ(Apply(e, c.before, c.steps), c.after);
}

// Typing into virtual space first fills the gap with blanks. Blanks alone on an empty line only
// move the caret. After a tab, a blank moves to column 10, which shows a tab cell of eight
// columns.
const Case typing[] = {
    {"TypeAtColumn10OfEmptyLine", "~~~~~~~~~|", "x", "         x|"},
    {"TypeInsertsAtCaret", "ab|cd", "XY", "abXY|cd"},
    {"TypeOverSelection", "a[bc|]d", "X", "aX|d"},
    {"TypeOverwrite", "ab|cd", "{Ins}XYZ", "abXYZ|"},
    {"ControlCharsIgnored", "ab|", "\x01\x7f", "ab|"},
    {"SpaceOnBlankLineKeepsLineEmpty", "|", "   ", "~~~|"},
    {"SpaceAfterTabOnBlankLineCountsTabCells", "\t|", " ", "~~~~~~~~~|"},
    {"SpacesThenLetterFillGap", "|", "  x", "  x|"},
    {"OverwritePastEndFills", "ab~~|", "{Ins}x", "ab  x|"},
};
INSTANTIATE_TEST_SUITE_P(Typing, Commands, ::testing::ValuesIn(typing));

// Plain tab stops are every eight columns: from column 3 the caret goes to 9, and inside text six
// blanks are inserted. A smart tab aligns to the next word start on the nearest earlier line long
// enough to have one, so "x" is skipped. Shift+Tab goes back to the previous stop or word start,
// and does nothing at column 1.
const Case tabs[] = {
    {"PlainTabLine1Col3", "ab|", "{Tab}", "ab~~~~~~|"},
    {"PlainTabInsideText", "ab|cd", "{Tab}", "ab      |cd"},
    {"SmartTabUnderIf", "if  (\n|x", "{Tab}", "if  (\n    |x"},
    {"SmartTabSkipsShortLines", "abc def\nx\n  |y", "{Tab}", "abc def\nx\n    |y"},
    {"TabReplacesSelection", "a[bc|]d", "{Tab}", "a       |d"},
    {"ShiftTabToPrevStop", "          |x", "{STab}", "        |x"},
    {"ShiftTabSmartToWordStart", "ab  cd\n      |x", "{STab}", "ab  cd\n    |x"},
    {"ShiftTabPastEndJumps", "ab~~~~~~~~~~|", "{STab}", "ab~~~~~~|"},
    {"ShiftTabAtColumn1", "|ab", "{STab}", "|ab"},
};
INSTANTIATE_TEST_SUITE_P(Tabs, Commands, ::testing::ValuesIn(tabs));

// Enter copies the current indent and trims blanks left of the break. Past the end the indent is
// copied as it is, and on an empty line it is only virtual. When text follows, a tab indent
// becomes blanks of the measured width (eight).
const Case breaks[] = {
    {"EnterBetweenCAndD", "    abc|def", "{Enter}", "    abc\n    |def"},
    {"EnterTrimsLeftPart", "ab  |cd", "{Enter}", "ab\n|cd"},
    {"EnterAtColumn1", "|abc", "{Enter}", "\n|abc"},
    {"EnterPastEndCopiesIndent", "\t ab|", "{Enter}", "\t ab\n\t |"},
    {"EnterOnEmptyLineIndentsVirtually", "  ab\n|", "{Enter}", "  ab\n\n~~|"},
    {"EnterReplacesSelection", "a[bc|]d", "{Enter}", "a\n|d"},
    {"InsertLineKeepsCaret", "ab|cd", "{InsLine}", "ab|\ncd"},
    {"EnterTabIndentMeasured", "\tab|cd", "{Enter}", "\tab\n        |cd"},
};
INSTANTIATE_TEST_SUITE_P(LineBreaks, Commands, ::testing::ValuesIn(breaks));

// Backspace on the first non-blank goes back to an earlier line's smaller indent (4 to 2, or 4 to
// 0 under "a"). On a virtual-only line, at column 7, it goes to column 5, the indent of "    x".
// Delete past the end fills the gap, then joins. DelWord removes the word or punctuation and the
// blanks after it; at a line's end it joins and drops the next line's leading blanks.
const Case deletions[] = {
    {"BackspaceChar", "ab|c", "{BS}", "a|c"},
    {"BackspaceJoinsLines", "ab\n|cd", "{BS}", "ab|cd"},
    {"BackspaceLine1Col1", "|ab", "{BS}", "|ab"},
    {"BackspaceUnindent", "  a\n    |b", "{BS}", "  a\n  |b"},
    {"BackspaceUnindentToZero", "a\n    |b", "{BS}", "a\n|b"},
    {"BackspacePastEndJumpsToEnd", "ab~~~|", "{BS}", "ab|"},
    {"BackspaceEmptyLineToIndentAbove", "    x\n      y\n~~~~~~|", "{BS}", "    x\n      y\n~~~~|"},
    {"BackspaceSelection", "a[bc|]d", "{BS}", "a|d"},
    {"DeleteChar", "a|bc", "{Del}", "a|c"},
    {"DeleteJoinsNext", "ab|\ncd", "{Del}", "ab|cd"},
    {"DeletePastEndFillsAndJoins", "ab~~|\ncd", "{Del}", "ab  |cd"},
    {"DeleteOnLastLineEnd", "ab|", "{Del}", "ab|"},
    {"DeleteWordAndSpaces", "|abc  def", "{DelWord}", "|def"},
    {"DeleteWordOnSpaces", "ab|   cd", "{DelWord}", "ab|cd"},
    {"DeleteWordOnPunct", "ab|.  cd", "{DelWord}", "ab|cd"},
    {"DeleteWordJoinsWithoutLeadingSpaces", "ab|\n   cd", "{DelWord}", "ab|cd"},
    {"DeleteLastWord", "abc def|", "{DelLastWord}", "abc |"},
    {"DeleteBOL", "abc|def", "{DelBOL}", "|def"},
    {"DeleteEOL", "abc|def", "{DelEOL}", "abc|"},
    {"DeleteLineMiddle", "a\nb|b\nc", "{DelLine}", "a\n|c"},
    {"DeleteLineLast", "a\nb|b", "{DelLine}", "|a"},
    {"DeleteLineOnly", "a|b", "{DelLine}", "|"},
};
INSTANTIATE_TEST_SUITE_P(Deletions, Commands, ::testing::ValuesIn(deletions));

// In line mode the selection covers whole lines with their breaks. Typing over line "b" therefore
// leaves "X" joined to "c", and a cut line pasted one row down lands above the caret's line.
const Case modes[] = {
    // Down in column mode widens the block by one column, so it is never empty.
    {"ColumnSelectDownWidensBlock", "a|b\ncd", "{ColumnMode}{S-Down}{Copy}{Normal}{Bottom}{Paste}", "ab\ncdb\n  d|"},
    {"ColumnTypeReplacesBlock", "a[bc\nde|]f", "{ColumnMode}X", "ac\ndX|f"},
    {"LineModeTypeOverLines", "a\n[b|]\nc", "{LineMode}X", "a\nX|c"},
    {"LineModeCutPasteMovesLine", "[a|]\nb\nc", "{LineMode}{Cut}{Down}{Paste}", "b\na\n|c"},
};
INSTANTIATE_TEST_SUITE_P(SelectionModes, Commands, ::testing::ValuesIn(modes));

// Vertical moves keep the display column, even into virtual space. From column 11 onto "\tx" the
// caret goes past the tab (8 cells) and "x", into virtual space. Word moves skip punctuation and
// cross line ends. Bracket matching handles nesting and does nothing with no bracket at the caret
// or no partner.
const Case movement[] = {
    {"LeftStopsAtColumn1", "|ab\ncd", "{Left}", "|ab\ncd"},
    {"RightIntoVirtualSpace", "ab|", "{Right}{Right}", "ab~~|"},
    {"DownKeepsDisplayColumn", "abcd|\nx", "{Down}", "abcd\nx~~~|"},
    {"DownThroughTab", "abcdefghij|\n\tx", "{Down}", "abcdefghij\n\tx~|"},
    {"UpStopsAtFirstRow", "a|b", "{Up}", "a|b"},
    {"HomeEnd", "ab|cd", "{Home}", "|abcd"},
    {"End", "a|bcd", "{End}", "abcd|"},
    {"EditorTopBottom", "ab\nc|d\nef", "{Bottom}", "ab\ncd\nef|"},
    {"WordRight", "|abc, def", "{WordRight}", "abc, |def"},
    {"WordRightAtEndGoesToNextWord", "abc|\n  def", "{WordRight}", "abc\n  |def"},
    {"WordRightNoWordAfter", "ab|c ..", "{WordRight}", "abc ..|"},
    {"WordLeft", "abc def|", "{WordLeft}", "abc |def"},
    {"WordLeftAtColumn1", "abc\n|def", "{WordLeft}", "abc|\ndef"},
    {"SelectRight", "a|bc", "{S-Right}{S-Right}", "a[bc|]"},
    {"SelectLeftThenRight", "ab|c", "{S-Left}{S-Left}", "[|ab]c"},
    {"SelectDown", "a|b\ncd", "{S-Down}", "a[b\nc|]d"},
    {"MoveDropsSelection", "a[bc|]d", "{Left}", "ab|cd"},
    {"SelectAll", "ab\nc|d", "{SelectAll}", "[ab\ncd|]"},
    {"MatchBracketForward", "|(a(b)c)", "{Match}", "(a(b)c|)"},
    {"MatchBracketBackward", "(a\n(b)c|)", "{Match}", "|(a\n(b)c)"},
    {"MatchBracketNoBracket", "a|b(c)", "{Match}", "a|b(c)"},
    {"MatchBracketUnmatched", "|(ab", "{Match}", "|(ab"},
};
INSTANTIATE_TEST_SUITE_P(Movement, Commands, ::testing::ValuesIn(movement));

// Indent adds eight blanks per line, and skips a last line whose selection ends at column 1.
// Unindent removes up to eight leading columns, counting a tab as reaching the next stop: "  \t"
// goes whole, ten blanks lose eight. A column block is indented at its own left column, and each
// block indent undoes and redoes as one step.
const Case blocks[] = {
    {"IndentTwoLines", "[ab\ncd|]", "{Indent}", "        [ab\n        cd|]"},
    {"IndentSkipsLastLineAtColumn1", "[ab\n|]cd", "{Indent}", "        [ab\n|]cd"},
    {"UnindentSpacesAndTab", "[  \tab\n\tcd\n          ef|]", "{Unindent}", "[ab\ncd\n  ef|]"},
    {"UndoIndent", "[ab\ncd|]", "{Indent}{Undo}", "[ab\ncd|]"},
    {"IndentColumnBlockAtItsLeftColumn", "a[bc\nde|]f", "{ColumnMode}{Indent}", "a        [bc\nd        e|]f"},
    {"UndoRedoColumnIndent", "a[bc\nde|]f", "{ColumnMode}{Indent}{Undo}{Redo}", "a        [bc\nd        e|]f"},
    {"UndoColumnIndent", "a[bc\nde|]f", "{ColumnMode}{Indent}{Undo}", "a[bc\nde|]f"},
    {"UndoRedoIndent", "[ab\ncd|]", "{Indent}{Undo}{Redo}", "        [ab\n        cd|]"},
    {"UndoUnindent", "[    ab\n\tcd|]", "{Unindent}{Undo}", "[    ab\n\tcd|]"},
    {"UndoRedoUnindent", "[    ab\n\tcd|]", "{Unindent}{Undo}{Redo}", "[ab\ncd|]"},
};
INSTANTIATE_TEST_SUITE_P(BlockIndent, Commands, ::testing::ValuesIn(blocks));

// Every change undone in one step restores the text and caret; redo brings it back.
const Case undoRedo[] = {
    {"UndoTyping", "ab|", "xyz{Undo}", "ab|"},
    {"RedoTyping", "ab|", "xyz{Undo}{Redo}", "abxyz|"},
    {"UndoArrowSeparatesWords", "|", "one{Left}{Right}two{Undo}", "one|"},
    {"UndoGapFill", "~~~|", "x{Undo}", "|"},
    {"UndoEnter", "    abc|def", "{Enter}{Undo}", "    abc|def"},
    {"RedoEnter", "    abc|def", "{Enter}{Undo}{Redo}", "    abc\n    |def"},
    {"UndoEnterTrimmed", "ab  |cd", "{Enter}{Undo}", "ab  |cd"},
    // Redoing the trimming of blanks leaves the caret where the edit put it.
    {"RedoEnterTrimmed", "ab  |cd", "{Enter}{Undo}{Redo}", "ab\n|cd"},
    {"RedoTabOverSelectionTrimmed", "abc|", "{S-Home}{Tab}{Undo}{Redo}", "~~~~~~~~|"},
    {"UndoBackspaceJoin", "ab\n|cd", "{BS}{Undo}", "ab\n|cd"},
    // The caret goes to the end of the restored text, as for every caret deletion.
    {"UndoBackspaceUnindent", "  a\n    |b", "{BS}{Undo}", "  a\n  |  b"},
    {"UndoDeleteFillJoin", "ab~~|\ncd", "{Del}{Undo}", "ab|\ncd"},
    {"UndoDeleteSelectionReselects", "a[bc|]d", "{Del}{Undo}", "a[bc|]d"},
    {"UndoDeleteBackwardSelection", "a[|bc]d", "{Del}{Undo}", "a[|bc]d"},
    {"UndoOverwrite", "ab|cd", "{Ins}XY{Undo}", "ab|cd"},
    {"RedoOverwrite", "ab|cd", "{Ins}XY{Undo}{Redo}", "abXY|"},
    {"UndoTab", "if  (\n|x", "{Tab}{Undo}", "if  (\n|x"},
    // A forward deletion comes back selected, caret at its start.
    {"UndoShiftTab", "          |x", "{STab}{Undo}", "        [|  ]x"},
    {"UndoDeleteLineLast", "a\nb|b", "{DelLine}{Undo}", "a|\nbb"},
    {"RedoDeleteLineLast", "a\nb|b", "{DelLine}{Undo}{Redo}", "a|"},
    {"UndoDeleteWordJoin", "ab|\n   cd", "{DelWord}{Undo}", "ab|\n   cd"},
    {"UndoTypeOverSelection", "a[bc|]d", "X{Undo}", "a[bc|]d"},
    {"UndoEmptyListDoesNothing", "a|b", "{Undo}", "a|b"},
};
// A caret move ends the typing group, so one undo removes only "two". Blanks filled for virtual
// space go away with the character typed after them. Undo with nothing recorded changes nothing.
INSTANTIATE_TEST_SUITE_P(UndoRedo, Commands, ::testing::ValuesIn(undoRedo));

}  // namespace
