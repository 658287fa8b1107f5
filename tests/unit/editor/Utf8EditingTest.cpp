// The editor on a UTF-8 document: the caret, the selection, deletions and word
// moves step over whole characters (é, →, an emoji, a letter with a combining
// accent, a CJK character, a byte that is not UTF-8); column blocks and the
// vertical moves count cells.
#include <gtest/gtest.h>

#include <string>

#include "EditorTestUtil.h"
#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TCodeEditSearch.h"
#include "core/text/TUtf8Model.h"

using namespace pelm;
using namespace editortest;

namespace {

using Case = CommandCase;

class Utf8Commands : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Commands, Apply) {
    const Case& c = GetParam();
    TCustomCodeEdit e;
    e.SetCharModel(Utf8Model());
    EXPECT_EQ(Apply(e, c.before, c.steps), c.after);
}

// é U+00E9, → U+2192, 😀 U+1F600, e + U+0301, 中 U+4E2D, and the byte 0xFF.
const Case cases[] = {
    {"LeftOverE", "|café", "{End}{Left}", "caf|é"},
    {"RightOverEachKind", "|é→😀é中\xFF.", "{Right}{Right}{Right}{Right}{Right}{Right}", "é→😀é中\xFF|."},
    {"LeftOverEachKind", "é→😀é中\xFF|", "{Left}{Left}{Left}{Left}{Left}{Left}", "|é→😀é中\xFF"},
    {"BackspaceEachKind", "aé→😀é中\xFF|", "{BS}{BS}{BS}{BS}{BS}{BS}", "a|"},
    {"DeleteEachKind", "|é→😀é中\xFF" "a", "{Del}{Del}{Del}{Del}{Del}{Del}", "|a"},
    {"BackspaceTakesTheAccentWithItsLetter", "xé|y", "{BS}", "x|y"},
    {"SelectionByCharacters", "|→😀x", "{S-Right}{S-Right}", "[→😀|]x"},
    {"SelectLeftOverWide", "a中|", "{S-Left}", "a[|中]"},
    {"TypedCharactersGoInWhole", "a|b", "→é😀", "a→é😀|b"},
    {"OverwriteTakesTheWholeCharacter", "a|中b", "{Ins}é", "aé|b"},
    {"WordRightOverCyrillicAndAccents", "|привет café x", "{WordRight}{WordRight}", "привет café |x"},
    {"WordLeftOverAccents", "ab café|", "{WordLeft}", "ab |café"},
    {"ArrowIsNoWord", "|ab→cd", "{WordRight}", "ab→|cd"},
    {"DeleteWordCyrillic", "|ёжик ok", "{DelWord}", "|ok"},
    {"DeleteLastWordWithCombining", "x é|", "{DelLastWord}", "x |"},
    // The caret keeps its cell: after 中 it stands in cell 3.
    {"DownKeepsTheCellAfterAWideCharacter", "中|x\nabcdef", "{Down}", "中x\nab|cdef"},
    {"UpFromTheMiddleOfAWideCharacter", "中😀x\nabc|def", "{Up}", "中|😀x\nabcdef"},
    {"RightInVirtualSpace", "é|", "{Right}{Right}", "é~~|"},
    {"UndoBringsTheCharacterBack", "a😀|b", "{BS}{Undo}", "a😀|b"},
    {"InvalidByteIsKeptByEdits", "\xFE|\xFF", "x{Left}{Left}{Del}", "|x\xFF"},
};
INSTANTIATE_TEST_SUITE_P(Steps, Utf8Commands, ::testing::ValuesIn(cases));

TEST(Utf8Editing, ColumnBlockAcrossWideCharacters) {
    TCustomCodeEdit e;
    e.SetCharModel(Utf8Model());
    // Line 1: 中 takes cells 1-2, 文 3-4; line 2 is ASCII.
    Load(e, "中文x\nabcde\né→z");
    // Cells 3 to 5: 文x on line 1, cde on line 2.
    EXPECT_EQ(e.TextOfRange(TBufferCoord{4, 1}, TBufferCoord{6, 2}, smColumn), "文x\r\ncde");
    // A block edge inside a wide character takes the whole character.
    EXPECT_EQ(e.TextOfRange(TBufferCoord{1, 1}, TBufferCoord{2, 2}, smColumn), "中\r\na");
    // Clicks on either cell of the wide character put the caret before it.
    EXPECT_EQ(e.RowToTextPos(TDisplayCoord{2, 1}), (TBufferCoord{1, 1}));
    EXPECT_EQ(e.RowToTextPos(TDisplayCoord{3, 1}), (TBufferCoord{4, 1}));
    EXPECT_EQ(e.ColumnToCell(3, 6), 3);  // after é and →
    // Double click on the accented word selects it whole.
    Load(e, "x café y");
    e.SelectWordAt(TBufferCoord{5, 1});
    EXPECT_EQ(e.SelectedText(), "café");
}

TEST(Utf8Editing, ColumnModeTypingAndDeleting) {
    TCustomCodeEdit e;
    e.SetCharModel(Utf8Model());
    // A column block over 中 and "ab" deleted: both lines lose two cells.
    Load(e, "[中x\nab|x");
    e.SetSelectionMode(smColumn);
    Keys(e, "{Del}");
    EXPECT_EQ(Show(e), "x\n|x");
}

}  // namespace

namespace {

TEST(Utf8Editing, SearchAndReplaceReadTheDocumentsCharacters) {
    TCustomCodeEdit e;
    e.SetCharModel(Utf8Model());
    TCodeEditSearch plain;
    plain.SetCharModel(SearchCharModel::Utf8);
    e.SetSearchEngine(&plain);
    Load(e, "|скажи привет ёж → конец");
    EXPECT_EQ(e.FindAndReplace("ПРИВЕТ ЁЖ", "", 0), 1);
    EXPECT_EQ(e.SelectedText(), "привет ёж");
    // A regular expression replaces whole characters.
    TCodeEditRegexSearch regex;
    regex.SetCharModel(SearchCharModel::Utf8);
    e.SetSearchEngine(&regex);
    e.SetCaretPos(TBufferCoord{1, 1});
    EXPECT_EQ(e.FindAndReplace("\\s.\\s", "<$0>", soReplace | soReplaceAll | soEntireScope), 1);
    EXPECT_EQ(e.LineText(1), "скажи привет ёж< → >конец");
}

}  // namespace
