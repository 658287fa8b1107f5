// The editor's search-replace loop over the plain and the regular-expression
// engine: ranges, the column filter, column shifts, prompts and undo.
#include <gtest/gtest.h>

#include <string>

#include "EditorTestUtil.h"
#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TCodeEditSearch.h"

using namespace pelm;
using namespace editortest;

namespace {

// Find searches the whole document; All adds replace and replace-all; FromCaret replaces
// everything from the caret without the whole-document bit; Asked is All with a prompt before each
// match.
constexpr TSearchOptions Find = soEntireScope;
constexpr TSearchOptions All = soEntireScope | soReplace | soReplaceAll;
constexpr TSearchOptions FromCaret = soReplace | soReplaceAll;
constexpr TSearchOptions Asked = soEntireScope | soReplace | soReplaceAll | soPrompt;

// Answers the prompts from a script (C cancel, S skip, R replace, A all) and
// writes down where each prompt pointed ("line:column ").
struct PromptScript {
    // One letter per prompt, read in order.
    std::string answers;
    // Grows by "line:column " at each prompt, for comparison with a case's asked.
    std::string asked;
    size_t next = 0;

    void Attach(TCustomCodeEdit& e) {
        e.OnReplaceText = [this](const std::string&, const std::string&, int line, int column,
                                 TCodeReplaceAction& action) {
            asked += std::to_string(line) + ":" + std::to_string(column) + " ";
            // Once the script is used up every further prompt is answered with cancel, so a short
            // script ends the run.
            char a = next < answers.size() ? answers[next++] : 'C';
            action = a == 'S' ? raSkip : a == 'R' ? raReplace : a == 'A' ? raReplaceAll : raCancel;
        };
    }
};

// One table row for the Run test below.
struct Case {
    const char* name;
    const char* before;  // marker notation
    // Set after Load, so the marked selection is read in this mode.
    TSelectionMode mode;
    bool regex;
    const char* search;
    const char* replace;
    TSearchOptions options;
    const char* answers;  // prompt script
    const char* after;
    // The value FindAndReplace returns, which counts skipped matches as well as replaced ones.
    int count;
    const char* asked;  // prompts seen
};

// Makes a failure message name the case instead of printing its fields.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FindReplace : public ::testing::TestWithParam<Case> {};

// Loads the marked text, sets the mode and engine, answers prompts from the script, then checks
// the returned count, the final text and the prompts seen.
TEST_P(FindReplace, Run) {
    const Case& c = GetParam();
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    TCodeEditRegexSearch regex;
    Load(e, c.before);
    e.SetSelectionMode(c.mode);
    // The cast gives both branches the common pointer type the conditional needs.
    e.SetSearchEngine(c.regex ? static_cast<TCodeEditSearchCustom*>(&regex) : &plain);
    PromptScript script{c.answers, {}};
    script.Attach(e);
    EXPECT_EQ(e.FindAndReplace(c.search, c.replace, c.options), c.count);
    EXPECT_EQ(Show(e), c.after);
    EXPECT_EQ(script.asked, c.asked);
}

// Searches and single finds. "aa" in "aaaa" matches at columns 1 and 3 only, never overlapping, so
// replace-all counts 2.
const Case finds[] = {
    {"AaInAaaaFindsColumn1", "|aaaa", smNormal, false, "aa", "", Find, "", "[aa|]aa", 1, ""},
    {"AaInAaaaReplacesColumns1And3", "|aaaa", smNormal, false, "aa", "X", All, "", "XX|", 2, ""},
    {"FromCaretAfterMatchFindsNext", "ab|ab ab", smNormal, false, "ab", "", 0, "", "ab[ab|] ab", 1, ""},
    {"BackwardsFromMatchStartFindsPrevious", "ab ab |ab", smNormal, false, "ab", "", soBackwards, "",
     "ab [|ab] ab", 1, ""},
    {"BackwardsEntireScopeFindsLast", "|ab ab", smNormal, false, "ab", "", Find | soBackwards, "", "ab [|ab]", 1,
     ""},
    {"NothingFoundChangesNothing", "a[b|]c", smNormal, false, "x", "", Find, "", "a[b|]c", 0, ""},
    {"EmptySearchTextFindsNothing", "a|bc", smNormal, false, "", "", Find, "", "a|bc", 0, ""},
    {"MatchCase", "|Ab ab", smNormal, false, "ab", "", Find | soMatchCase, "", "Ab [ab|]", 1, ""},
    {"WholeWord", "|concat cat_ cat-", smNormal, false, "cat", "", Find | soWholeWord, "", "concat cat_ [cat|]-", 1,
     ""},
    {"ColumnModeCaretFiltersEveryLine", "x   |x x\nxx  xx\nzzzzzzzzzz", smColumn, false, "x", "Y", FromCaret, "",
     "x   Y Y\nxx  YY|\nzzzzzzzzzz", 4, ""},
    // The last line ends left of the caret: the block is empty and filters nothing.
    {"ColumnModeEndNotRightOfStartFiltersNothing", "x   |x\nxx", smColumn, false, "x", "Y", FromCaret, "",
     "Y   Y\nYY|", 4, ""},
    // In line mode a search from the caret still starts at the caret: find next
    // goes on to the next match instead of finding the line's first one again.
    {"LineModeFromCaretFindsNext", "ab ab| ab\nab", smLine, false, "ab", "", 0, "", "ab ab [ab|]\nab", 1, ""},
    {"LineModeBackwardsFromCaretFindsPrevious", "ab |ab ab", smLine, false, "ab", "", soBackwards, "",
     "[|ab] ab ab", 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Finds, FindReplace, ::testing::ValuesIn(finds));

// Replacements change the columns of the later matches. Replacing "a" with "bb" at 1:1 of "a a"
// moves the second match from column 3 to 4, which is where the prompt reports it. With "abc" to
// "x", the third match moves from column 9 to 7. A replacement holding "\r\n" splits the line, so
// the next comma of "a,b,c" is asked for at 2:2.
const Case replaces[] = {
    {"AToBbShiftsLaterMatches", "|a a", smNormal, false, "a", "bb", All, "", "bb bb|", 2, ""},
    {"PromptsSeeShiftedColumns", "|a a\na", smNormal, false, "a", "bb", Asked, "RRR", "bb bb\nbb|", 3,
     "1:1 1:4 2:1 "},
    {"ShrinkingShiftsLeft", "|abc abc abc", smNormal, false, "abc", "x", Asked, "RSR", "x abc x|", 3,
     "1:1 1:3 1:7 "},
    {"CancelKeepsEarlierReplacements", "|a a a", smNormal, false, "a", "bb", Asked, "RC", "bb [a|] a", 2, "1:1 1:4 "},
    {"CountIncludesSkipped", "|a a a", smNormal, false, "a", "b", Asked, "SSR", "a a b|", 3, "1:1 1:3 1:5 "},
    {"SkipLeavesCaretAfterMatch", "|a a", smNormal, false, "a", "b", Asked, "RS", "b a|", 2, "1:1 1:3 "},
    {"ReplaceAllAtFirstPromptStopsAsking", "|a a\na a", smNormal, false, "a", "xyz", Asked, "A",
     "xyz xyz\nxyz xyz|", 4, "1:1 "},
    {"ReplaceAllMidLine", "|a a a", smNormal, false, "a", "bb", Asked, "SA", "a bb bb|", 3, "1:1 1:3 "},
    {"ReplaceWithoutAllStopsAfterOne", "|a a", smNormal, false, "a", "b", Find | soReplace, "", "b| a", 1, ""},
    {"BackwardsReplaceAll", "a a\na a|", smNormal, false, "a", "bb", All | soBackwards, "", "bb| bb\nbb bb", 4, ""},
    {"BackwardsPrompted", "a a|", smNormal, false, "a", "bb", Asked | soBackwards, "RR", "bb| bb", 2, "1:3 1:1 "},
    {"LineBreakInReplacement", "|a,b\nc,d", smNormal, false, ",", "\r\n", All, "", "a\nb\nc\n|d", 2, ""},
    {"LineBreakInPromptedReplacement", "|a,b,c", smNormal, false, ",", "\r\n", Asked, "RR", "a\nb\n|c", 2,
     "1:2 2:2 "},
    {"RegexGroups", "|ab12 cd34", smNormal, true, "([a-z]+)([0-9]+)", "$2$1", All, "", "12ab 34cd|", 2, ""},
    {"RegexSeesTextAroundMatch", "|xab ab", smNormal, true, "\\bab", "<$&>", All, "", "xab <ab>|", 1, ""},
    {"RegexIgnoresCase", "|AB ab", smNormal, true, "ab", "x", All, "", "x x|", 2, ""},
    // \1 and \0 are groups as $1 and $0 are; \n breaks the line and \t is a tab.
    {"RegexBackslashGroup", "|<b>bold</b> <b>x</b>", smNormal, true, "<b>(.*?)</b>", "<strong>\\1</strong>", All, "",
     "<strong>bold</strong> <strong>x</strong>|", 2, ""},
    {"RegexBackslashWholeMatch", "|ab", smNormal, true, "b", "[\\0]", All, "", "a[b]|", 1, ""},
    {"RegexBackslashLineBreakAndTab", "|k=v;a=b", smNormal, true, "(\\w)=(\\w);?", "\\1\\t\\2\\n", All, "",
     "k\tv\na\tb\n|", 2, ""},
    {"RegexLineBreakPrompted", "|a,b,c", smNormal, true, ",", "\\n", Asked, "RR", "a\nb\n|c", 2, "1:2 2:2 "},
    {"RegexEscapedBackslash", "|a", smNormal, true, "a", "\\\\1", All, "", "\\1|", 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Replaces, FindReplace, ::testing::ValuesIn(replaces));

// Replace-all limited to the selection.
constexpr TSearchOptions InSelection = All | soSelectedOnly;

// Selection-limited runs. In ColumnBlockSeesShiftedMatches the block spans columns 1 to 8. Each
// "bbb" moves the later matches on its line right by two: the second "a" goes from 3 to 5 and the
// third from 5 to 9, which is outside the block, so each line takes two replacements and the count
// is 4.
const Case selections[] = {
    {"NormalSelectionOnly", "a [a a a|] a", smNormal, false, "a", "bb", InSelection, "", "a bb bb bb| a", 3, ""},
    {"NormalSelectionCutsPartialMatch", "a[b ab a|]b", smNormal, false, "ab", "X", InSelection, "", "ab X| ab", 1,
     ""},
    {"NormalSelectionAcrossLines", "a [a\na a\na|] a", smNormal, false, "a", "b", InSelection, "",
     "a b\nb b\nb| a", 4, ""},
    {"LineSelectionTakesWholeLines", "a\na [a\na|] a\na", smLine, false, "a", "b", InSelection, "",
     "a\nb b\nb b|\na", 4, ""},
    {"ColumnSelectionKeepsToColumns", "a [a a\na a a\na a| a", smColumn, false, "a", "b", InSelection, "",
     "a b a\na b a\na b| a", 3, ""},
    {"ColumnSelectionEndLeftOfStart", "a a] a\na a a\na [|a a", smColumn, false, "a", "b", InSelection, "",
     "a b a\na b a\na b| a", 3, ""},
    // The block's columns are checked against each match where it stands now,
    // after the replacements left of it on its line, prompted or not.
    {"ColumnBlockSeesShiftedMatches", "[a a a a\na a a a|]", smColumn, false, "a", "bbb", InSelection, "",
     "bbb bbb a a\nbbb bbb| a a", 4, ""},
    {"ColumnBlockSeesShiftedMatchesAfterAll", "[a a a a\na a a a|]", smColumn, false, "a", "bbb",
     InSelection | soPrompt, "A", "bbb bbb a a\nbbb bbb| a a", 4, "1:1 "},
    {"NoSelectionSearchesFromCaret", "a |a", smNormal, false, "a", "b", soReplace | soReplaceAll | soSelectedOnly,
     "", "a b|", 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Selections, FindReplace, ::testing::ValuesIn(selections));

// All six matches replaced after one "A" answer come back with one undo, and redo applies them
// again.
TEST(FindReplaceUndo, ReplaceAllAtFirstPromptIsOneUndoStep) {
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    e.SetSearchEngine(&plain);
    Load(e, "|a a a\nb a\na a");
    PromptScript script{"A", {}};
    script.Attach(e);
    EXPECT_EQ(e.FindAndReplace("a", "xy", Asked), 6);
    EXPECT_EQ(Show(e), "xy xy xy\nb xy\nxy xy|");
    e.Undo();
    // Text joins the lines with "\r\n" although Load split them on "\n".
    EXPECT_EQ(e.Lines().Text(), "a a a\r\nb a\r\na a");
    // Load left no history, so nothing beyond the run's one step is left to undo.
    EXPECT_FALSE(e.UndoAvailable());
    e.Redo();
    EXPECT_EQ(e.Lines().Text(), "xy xy xy\r\nb xy\r\nxy xy");
}

// Each "R" answer is its own undo step: one undo takes back only the second replacement.
TEST(FindReplaceUndo, PromptedReplacementsAreSeparateSteps) {
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    e.SetSearchEngine(&plain);
    Load(e, "|a a");
    PromptScript script{"RR", {}};
    script.Attach(e);
    EXPECT_EQ(e.FindAndReplace("a", "b", Asked), 2);
    e.Undo();
    EXPECT_EQ(e.Lines().Text(), "b a");
}

// 2000 lines with five "div" each give 10000 matches.
TEST(FindReplaceUndo, TenThousandMatchesUndoneInOneStep) {
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    e.SetSearchEngine(&plain);
    std::string original;
    for (int i = 0; i < 2000; ++i) original += "<div>x</div> <div>y</div> <div>\r\n";
    original.resize(original.size() - 2);
    e.Lines().SetText(original);
    int changes = 0;
    e.OnChange = [&] { ++changes; };
    EXPECT_EQ(e.FindAndReplace("div", "span", All), 10000);
    // The last line ends "<span>" at columns 31 to 36, so after "span" replaces the last "div" the
    // caret is at column 36.
    EXPECT_EQ(changes, 1);  // one change for the whole block
    std::string replaced = e.Lines().Text();
    EXPECT_EQ(replaced.find("div"), std::string::npos);
    EXPECT_EQ(e.CaretPos(), (TBufferCoord{36, 2000}));  // after the last replacement
    e.Undo();
    EXPECT_TRUE(e.Lines().Text() == original);
    EXPECT_FALSE(e.UndoAvailable());
    e.Redo();
    EXPECT_TRUE(e.Lines().Text() == replaced);
}

// Written lines lose their trailing blanks, as with any replacement of the
// selection; undo brings them back with the rest.
TEST(FindReplaceUndo, TrimmedBlanksComeBackWithUndo) {
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    e.SetSearchEngine(&plain);
    for (TSearchOptions options : {All, Asked}) {
        e.Lines().SetText("a b  \r\nx a");
        PromptScript script{"RR", {}};
        // Attaching again replaces the previous iteration's handler; the answers matter only for
        // the Asked run.
        script.Attach(e);
        EXPECT_EQ(e.FindAndReplace("a", "", options), 2);
        // Deleting the "a" leaves "a b  " as " b  ", and its trailing blanks are trimmed.
        EXPECT_EQ(e.Lines().Text(), " b\r\nx");
        while (e.UndoAvailable()) e.Undo();
        EXPECT_EQ(e.Lines().Text(), "a b  \r\nx a");
    }
}

TEST(FindReplaceErrors, NoSearchEngine) {
    TCustomCodeEdit e;
    Load(e, "a|b");
    // The error text is compared exactly, and the text and caret must be untouched.
    try {
        e.FindAndReplace("a", "", Find);
        FAIL() << "no error";
    } catch (const ECodeEditError& err) {
        EXPECT_STREQ(err.what(), "No search engine has been assigned");
    }
    EXPECT_EQ(Show(e), "a|b");
}

TEST(FindReplaceErrors, InvalidExpressionLeavesTextAndSelection) {
    TCustomCodeEdit e;
    TCodeEditRegexSearch regex;
    e.SetSearchEngine(&regex);
    Load(e, "a[(b|] a");
    // "a(" is an invalid expression, so the engine throws before any change.
    EXPECT_THROW(e.FindAndReplace("a(", "x", All), ERegEngine);
    EXPECT_EQ(Show(e), "a[(b|] a");
    EXPECT_FALSE(e.UndoAvailable());
    // The paint lock taken for the run is released even though it threw.
    EXPECT_EQ(e.PaintLock(), 0);
    // The run's undo block was closed: a later edit is an undo step of its own.
    EXPECT_EQ(e.UndoList().BlockDepth(), 0);
}

TEST(FindReplaceView, FoundMatchIsCentredWhenFarOutOfView) {
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    e.SetSearchEngine(&plain);
    std::string text;
    for (int i = 1; i <= 100; ++i) text += i == 80 ? "needle\r\n" : "hay\r\n";
    e.Lines().SetText(text);
    // A window exactly ten rows high.
    e.SetClientSize(400, 10 * e.RowPixelHeight());
    ASSERT_EQ(e.VisibleRows(), 10);
    EXPECT_EQ(e.FindAndReplace("needle", "", Find), 1);
    // A match far out of view is centred: row 80 with ten visible rows gives a first row of 76.
    EXPECT_EQ(e.FirstRow(), 80 - 4);
    // One row below the window only scrolls by one.
    e.SetCaretPos(TBufferCoord{1, 1});
    // Rows 70 to 79 are visible, so the match at row 80 is one row below the window.
    e.SetFirstRow(70);
    EXPECT_EQ(e.FindAndReplace("needle", "", Find), 1);
    EXPECT_EQ(e.FirstRow(), 71);
}

}  // namespace
