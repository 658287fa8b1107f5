// The editor with a document whose characters take several bytes and two
// cells (the test model of unit/text/PairModel.h): every caret step, deletion,
// word move, column block, wrap cut, laid-out run and printed row follows the
// document's model rather than counting bytes. In the texts below "P" stands
// for a two-byte character one cell wide, "W" for one two cells wide.
#include <gtest/gtest.h>

#include <string>

#include "EditorTestUtil.h"
#include "core/print/TCodeEditPrint.h"
#include "core/render/TLineLayout.h"
#include "support/TempDir.h"
#include "unit/text/PairModel.h"

using namespace pelm;
using namespace editortest;

namespace {

const test::TPairModel Pairs;

std::string Bytes(std::string_view marked) {
    std::string out;
    for (const char c : marked) {
        if (c == 'P') out += "\xC1\x81";
        else if (c == 'W') out += "\xE2\x82";
        else out += c;
    }
    return out;
}

using Case = CommandCase;

class MultiByteCommands : public ::testing::TestWithParam<Case> {};

TEST_P(MultiByteCommands, Apply) {
    const Case& c = GetParam();
    TCustomCodeEdit e;
    e.SetCharModel(Pairs);
    EXPECT_EQ(Apply(e, Bytes(c.before), c.steps), Bytes(c.after));
}

const Case cases[] = {
    {"RightStepsOverACharacter", "|aPb", "{Right}{Right}", "aP|b"},
    {"RightInVirtualSpaceIsOneColumn", "aP|", "{Right}{Right}", "aP~~|"},
    {"LeftStepsBack", "aW|b", "{Left}{Left}", "|aWb"},
    {"SelectionGrowsByCharacters", "|PWb", "{S-Right}{S-Right}", "[PW|]b"},
    {"BackspaceTakesTheWholeCharacter", "aP|b", "{BS}", "a|b"},
    {"DeleteTakesTheWholeCharacter", "a|Wb", "{Del}", "a|b"},
    {"OverwriteTakesTheWholeCharacter", "a|Wb", "{Ins}x", "ax|b"},
    {"WordRightOverAWordOfSuchCharacters", "|PW x", "{WordRight}", "PW |x"},
    {"WordLeftOverAWordOfSuchCharacters", "x PW|", "{WordLeft}", "x |PW"},
    {"DeleteWordTakesTheWord", "|PWa b", "{DelWord}", "|b"},
    {"DeleteLastWord", "x PW|", "{DelLastWord}", "x |"},
    // The caret keeps its cell: after W it stands in cell 4.
    {"DownKeepsTheCell", "aW|b\nabcdef", "{Down}", "aWb\nabc|def"},
    {"UpKeepsTheCell", "aWb\nabc|def", "{Up}", "aW|b\nabcdef"},
    // The smart tab reaches the next word above, counted in cells.
    {"SmartTabCountsCells", "PW x\n|y", "{Tab}", "PW x\n    |y"},
    {"MatchBracketStepsOverCharacters", "|(PW)", "{Match}", "(PW|)"},
    {"UndoPutsTheCharacterBack", "aP|b", "{BS}{Undo}", "aP|b"},
};
INSTANTIATE_TEST_SUITE_P(Steps, MultiByteCommands, ::testing::ValuesIn(cases));

TEST(MultiByteModel, PositionsAndCells) {
    TCustomCodeEdit e;
    e.SetCharModel(Pairs);
    Load(e, Bytes("aWbc\nabcde"));
    // A column inside a character stands for its start.
    e.SetCaretPos(TBufferCoord{3, 1});
    EXPECT_EQ(e.CaretPos(), (TBufferCoord{2, 1}));
    // Cells and columns: W takes cells 2 and 3.
    EXPECT_EQ(e.ColumnToCell(1, 4), 4);
    EXPECT_EQ(e.RowToTextPos(TDisplayCoord{3, 1}), (TBufferCoord{2, 1}));
    EXPECT_EQ(e.RowToTextPos(TDisplayCoord{4, 1}), (TBufferCoord{4, 1}));
    // A column block from cell 2 to cell 4 takes W on line 1, "bc" on line 2.
    EXPECT_EQ(e.TextOfRange(TBufferCoord{2, 1}, TBufferCoord{4, 2}, smColumn), Bytes("W\r\nbc"));
    // Double click selects the word of such characters.
    Load(e, Bytes("x PWP y"));
    e.SelectWordAt(TBufferCoord{5, 1});
    EXPECT_EQ(e.SelectedText(), Bytes("PWP"));
}

TEST(MultiByteModel, WrapNeverSplitsACharacter) {
    TCustomCodeEdit e;
    e.SetCharModel(Pairs);
    e.Gutter().Visible = false;
    e.SetCellSize(10, 20);
    e.SetClientSize(2 + 5 * 10, 100);  // 5 columns
    Load(e, Bytes("WWWWW"));
    e.SetWordWrap(true);
    ASSERT_EQ(e.RowCount(), 3);
    EXPECT_EQ(e.WrapMap()->RowLength(1), 4);
    EXPECT_EQ(e.WrapMap()->RowLength(2), 4);
    EXPECT_EQ(e.WrapMap()->RowLength(3), 2);
    EXPECT_EQ(e.RowToTextPos(TDisplayCoord{1, 2}), (TBufferCoord{5, 1}));
}

TEST(MultiByteModel, RunsAreByteRangesOfWholeCharacters) {
    const std::string text = Bytes("aWbP");
    TLineLayout l;
    l.Map(text, 8, 5, 0, 8, Pairs);
    std::vector<TLineLayout::TextRun> runs;
    l.TextRuns(0, 8, TRenderStyle(), runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].First, 0);
    EXPECT_EQ(runs[0].End, 5);
    EXPECT_EQ(runs[0].Bytes, text);
    // Each character's glyph stands at its own first cell.
    std::string placed;
    ForEachGlyph(l.CellText(runs[0]), [&](const TCharSpan& c) { placed += std::to_string(c.Cell) + " "; });
    EXPECT_EQ(placed, "0 1 3 4 ");
    // A window that starts at b still maps b to its own bytes.
    l.Map(text, 8, 5, 3, 8, Pairs);
    EXPECT_EQ(l.FirstByte(), 3);
    EXPECT_EQ(l.EndByte(), 6);
}

TEST(MultiByteModel, PrintedRowsAndTheLoadedWidths) {
    // Rows of 4 cells: two W each.
    EXPECT_EQ(TCodeEditPrint::WrapPoints(Bytes("WWWWW"), 4, Pairs), (std::vector<int>{4, 8}));
    EXPECT_EQ(TCodeEditPrint::WrapPoints(Bytes("PP PP"), 3, Pairs), (std::vector<int>{5}));

    // A file loaded into a buffer with this model: lines are measured in cells.
    test::TempDir dir;
    const std::string file = dir.file("pairs.txt");
    test::WriteFile(file, Bytes("PPP\na\tb\nabc\n"));
    TCodeEditStringList lines;
    lines.SetCharModel(Pairs);
    lines.LoadTextFile(file);
    EXPECT_EQ(lines.ExpandedWidth(0), 3);
    EXPECT_EQ(lines.ExpandedWidth(1), 9);
    EXPECT_EQ(lines.ExpandedWidth(2), 3);
}

}  // namespace
