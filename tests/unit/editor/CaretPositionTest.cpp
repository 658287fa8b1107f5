// What the caret panel shows, the go-to-line target, and the Ctrl+Y key map.
#include <gtest/gtest.h>

#include "core/editor/CaretPosition.h"
#include "core/editor/KeyMap.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/text/TUtf8Model.h"

using namespace pelm;

// With single-byte text the column is the buffer position itself. A tab therefore counts as one
// column, and a position past the line's end is reported as it is.
TEST(CaretPosition, PlaceCountsVirtualSpaceAndTabsAsColumns) {
    TCodeEditStringList lines;
    lines.SetText("\tab\r\n\xC0\xC1\xC2");
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{1, 1}), (TCaretPlace{1, 1}));
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{3, 1}), (TCaretPlace{1, 3}));   // after the tab and "a"
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{4, 2}), (TCaretPlace{2, 4}));   // after three Cyrillic letters
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{12, 2}), (TCaretPlace{2, 12})); // past the end of the line
}

// In UTF-8 the column counts characters, not bytes. Byte 10 is "x", after 2+3+4 bytes, so it is
// column 4.
TEST(CaretPosition, Utf8ColumnsCountCharacters) {
    TCodeEditStringList lines;
    lines.SetCharModel(Utf8Model());
    // "é→😀x": bytes 2, 3, 4, 1; "e" + combining acute is one character.
    lines.SetText("\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80x\r\ne\xCC\x81y");
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{3, 1}), (TCaretPlace{1, 2}));
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{10, 1}), (TCaretPlace{1, 4}));
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{11, 1}), (TCaretPlace{1, 5}));
    // Past the line's end each further byte position adds one column: byte 13 is two past the end
    // at byte 11, giving column 7.
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{13, 1}), (TCaretPlace{1, 7}));  // virtual space
    // The line starts with "e" and a combining mark (3 bytes), so byte 4 ("y") is column 2.
    EXPECT_EQ(CaretPlace(lines, TBufferCoord{4, 2}), (TCaretPlace{2, 2}));
    // Go to line:column lands on the character's first byte.
    EXPECT_EQ(GoToPosition(lines, TGoToTarget{1, 4}), (TBufferCoord{10, 1}));
    // Going to a column beyond the line stops at the line's end rather than entering virtual
    // space.
    EXPECT_EQ(GoToPosition(lines, TGoToTarget{1, 99}), (TBufferCoord{11, 1}));
    EXPECT_EQ(GoToPosition(lines, TGoToTarget{2, 3}), (TBufferCoord{5, 2}));
}

// A target is a line, or a line and a column, with blanks allowed around the numbers and the
// colon. A missing column gives 0. Signs, decimals, empty parts, a third part and numbers too
// large to fit are refused, while "0" is accepted.
TEST(CaretPosition, GoToTargetsParseOrAreRefused) {
    struct Case {
        const char* text;
        std::optional<TGoToTarget> target;
    } cases[] = {
        {"120", TGoToTarget{120, 0}},  {" 120 ", TGoToTarget{120, 0}}, {"120:5", TGoToTarget{120, 5}},
        {"7 : 3", TGoToTarget{7, 3}},  {"0", TGoToTarget{0, 0}},       {"", std::nullopt},
        {"abc", std::nullopt},         {"12a", std::nullopt},          {"-3", std::nullopt},
        {"+3", std::nullopt},          {"120:", std::nullopt},         {":5", std::nullopt},
        {"1:2:3", std::nullopt},       {"99999999999", std::nullopt},  {"1.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseGoToTarget(c.text), c.target) << '"' << c.text << '"';
}

// Positions are given as character, then line. A column of 0 is treated as 1. Lines past the end
// go to the last line, and columns past a line's end go to its end; "three" ends at 6.
TEST(CaretPosition, GoToClampsToTheText) {
    TCodeEditStringList lines;
    lines.SetText("one\r\n\r\nthree");
    struct Case {
        TGoToTarget target;
        TBufferCoord position;
    } cases[] = {
        {{2, 0}, {1, 2}},   {{3, 4}, {4, 3}},  {{3, 6}, {6, 3}},  {{3, 99}, {6, 3}},
        {{99, 2}, {2, 3}},  {{0, 0}, {1, 1}},  {{2, 5}, {1, 2}},  {{1, 0}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoToPosition(lines, c.target), c.position) << c.target.Line << ':' << c.target.Column;
    TCodeEditStringList empty;
    // A list with no lines always gives the first position.
    EXPECT_EQ(GoToPosition(empty, TGoToTarget{5, 5}), (TBufferCoord{1, 1}));
}

// ApplyCtrlYKey rebinds existing strokes without adding any, as the unchanged Count shows. The
// third case switches back to check that the Redo mapping comes back whole. The redo menu shortcut
// follows the mapping.
TEST(KeyMap, CtrlYDeletesTheLineOrRedoes) {
    TCodeEditKeyStrokes keys;
    const int count = keys.Count();
    struct Case {
        TCtrlYKey map;
        TCodeEditorCommand ctrlY, ctrlShiftY;
        const char* redoShown;
    } cases[] = {
        {TCtrlYKey::Redo, ecRedo, ecDeleteLine, "Ctrl+Y"},
        {TCtrlYKey::DeleteLine, ecDeleteLine, ecDeleteEOL, "Ctrl+Shift+Z"},
        {TCtrlYKey::Redo, ecRedo, ecDeleteLine, "Ctrl+Y"},
    };
    for (const Case& c : cases) {
        ApplyCtrlYKey(keys, c.map);
        EXPECT_EQ(keys.FindKeycode('Y', ssCtrl), c.ctrlY);
        EXPECT_EQ(keys.FindKeycode('Y', ssCtrl | ssShift), c.ctrlShiftY);
        // The rest of the table stays: Ctrl+Z undoes, Ctrl+Shift+Z redoes.
        EXPECT_EQ(keys.FindKeycode('Z', ssCtrl), ecUndo);
        EXPECT_EQ(keys.FindKeycode('Z', ssCtrl | ssShift), ecRedo);
        EXPECT_EQ(keys.Count(), count);
        EXPECT_EQ(ShortCutText(MenuShortCut(keys, ecRedo)), c.redoShown);
        // Undo's letter key, not Alt+Backspace, which comes first in the table.
        EXPECT_EQ(ShortCutText(MenuShortCut(keys, ecUndo)), "Ctrl+Z");
    }
    // MenuShortCut picks a letter key for the command, and gives 0 when only Backspace keys are
    // bound to it.
    EXPECT_EQ(MenuShortCut(keys, ecMatchBracket), ShortCut('B', ssCtrl | ssShift));
    EXPECT_EQ(MenuShortCut(keys, ecDeleteLastChar), 0);  // Backspace keys only
    // ShortCutText writes Shift before Alt.
    EXPECT_EQ(ShortCutText(ShortCut(VK_BACK, ssAlt | ssShift)), "Shift+Alt+Backspace");
}
