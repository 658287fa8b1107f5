/*
 * Checks the regular expression engine from outside, through its public calls only. Table-driven
 * cases give the expected 1-based start and length of the first match, and each one runs twice:
 * once on Windows-1251 text and once converted to UTF-8, with the expected positions turned into
 * byte offsets. Further tests cover captured groups, walking matches with RunNext and RunFrom,
 * template filling and replacement, and compile and run error codes with their messages. Two
 * seeded random tests close the file: one compares first matches with std::regex in ECMAScript
 * mode, and one feeds arbitrary strings that must compile and run or fail only with ERegEngine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/platform/Cp1251.h"
#include "RandomExpressions.h"
#include "core/search/TRegEngine.h"

using pelm::ERegEngine;
using pelm::TRegEngine;

namespace {

// This is -2, which no real expectation uses: starts are 0 for no match or a positive 1-based
// position. It can therefore mark "reuse the Windows-1251 answer" without clashing with either.
constexpr int kSame = -2;

// Modifier switches written as letters: "i" on, "-r" off, e.g. "i-s".
void ApplyModifiers(TRegEngine& re, const std::string& mods) {
    bool on = true;
    for (char c : mods) {
        // A minus turns off every letter after it, not just the next one. Within one string there
        // is no way to switch back on, so "i-s" means i on and s off.
        if (c == '-') {
            on = false;
            continue;
        }
        // The letter's position in "irsgmx" plus one gives the modifier index 1 to 6, in the order
        // DefaultModifiers checks; 'm', for example, becomes 5. A letter not in the list finds
        // npos, and the +1 wraps that to 0, outside the six indices.
        int index = std::string("irsgmx").find(c) + 1;
        re.SetModifier(index, on);
    }
}

struct MatchCase {
    const char* name;
    std::string expr;
    std::string mods;
    std::string text;
    int start;   // 1-based start of the first match, 0 for no match
    int length;
    // Where UTF-8 text answers otherwise (\w knows Cyrillic there): start and
    // length in characters; kSame: as above.
    int utf8Start = kSame;
    int utf8Length = 0;
};

std::ostream& operator<<(std::ostream& os, const MatchCase& c) { return os << c.name; }

class FirstMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(FirstMatch, StartAndLength) {
    const MatchCase& c = GetParam();
    TRegEngine re;
    ApplyModifiers(re, c.mods);
    re.SetExpressionText(c.expr);
    bool found = re.RunOn(c.text);
    // A start of 0 means no match is expected. The message prints where the engine did match, so a
    // wrong hit shows its place.
    if (c.start == 0) {
        EXPECT_FALSE(found) << "matched at " << re.GroupStart(0) << " length " << re.GroupLength(0);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(re.GroupStart(0), c.start);
    EXPECT_EQ(re.GroupLength(0), c.length);
}

// The same case in UTF-8 text: expression and text converted from Windows-1251,
// the expected character positions turned into byte positions.
TEST_P(FirstMatch, SameInUtf8) {
    const MatchCase& c = GetParam();
    // Both expression and text are converted, so a Cyrillic literal or bracket range in the
    // expression still lines up with the same characters in the text.
    const std::string expr = pelm::cp1251::ToUtf8(c.expr), text = pelm::cp1251::ToUtf8(c.text);
    int start = c.start, length = c.length;
    // The override exists for cases where UTF-8 \w knows Cyrillic. WordSkipsCyrillic expects start
    // 4, length 3 in Windows-1251 (only "abc"), but start 1, length 6 in UTF-8, covering all six
    // characters.
    if (c.utf8Start != kSame) {
        start = c.utf8Start;
        length = c.utf8Length;
    }
    TRegEngine re;
    re.SetCharModel(pelm::SearchCharModel::Utf8);
    ApplyModifiers(re, c.mods);
    re.SetExpressionText(expr);
    bool found = re.RunOn(text);
    if (start == 0) {
        EXPECT_FALSE(found) << "matched at " << re.GroupStart(0) << " length " << re.GroupLength(0);
        return;
    }
    ASSERT_TRUE(found);
    // Byte offset of the character at index k of the (Windows-1251) text.
    auto offset = [&](int k) { return static_cast<int>(pelm::cp1251::ToUtf8(c.text.substr(0, static_cast<size_t>(k))).size()); };
    // Worked example, RussianRangeCoversCyrillic: start 1, length 3 gives offset(0) = 0, so
    // GroupStart is 1. Then offset(3) = 6, since each of the three Cyrillic letters takes two
    // bytes in UTF-8, so GroupLength is 6.
    EXPECT_EQ(re.GroupStart(0), offset(start - 1) + 1);
    EXPECT_EQ(re.GroupLength(0), offset(start - 1 + length) - offset(start - 1));
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// These strings feed RussianLowerWithYo and PlainRangeWithoutYo. With the default r modifier, the
// range [\xE0-\xFF] takes all four characters of kRuLower from position 2. With -r it takes only
// the last three, from position 3.
const std::string kRuLower = "\xB8\xE6\xE8\xEA";  // ёжик
const std::string kRuWord = "\xE6\xE8\xEA";       // жик

// Defaults apply unless mods says otherwise: r, s and g are on, so dot crosses line breaks and
// quantifiers are greedy. Alternatives are tried in order, so the leftmost match wins, not the
// longest. In CounterBacktracks, "(a|ab){0,5000}c" on "xaabababc" starts at 2 and spans the 8
// characters after the x.
INSTANTIATE_TEST_SUITE_P(Dialect, FirstMatch, testing::Values(
    MatchCase{"Literal", "bc", "", "abcd", 2, 2},
    MatchCase{"NoMatch", "xyz", "", "abcd", 0, 0},
    MatchCase{"LeftmostNotLongest", "a|ab", "", "ab", 1, 1},
    MatchCase{"AlternativesInOrder", "(a|ab)(c|bcd)", "", "abcd", 1, 4},
    MatchCase{"GreedyBraces", "ab{2,3}", "", "abbbb", 1, 4},
    MatchCase{"LazyBraces", "ab{2,3}?", "", "abbbb", 1, 3},
    MatchCase{"ExactBraces", "a{2}", "", "aaaa", 1, 2},
    MatchCase{"OpenBraces", "a{2,}", "", "aaaa", 1, 4},
    MatchCase{"OpenBracesOnEmpty", "(a?){2,}", "", "aaaa", 1, 4},
    MatchCase{"BraceWithoutDigitsIsLiteral", "a{,2}", "", "xa{,2}", 2, 5},
    MatchCase{"UnclosedBraceIsLiteral", "a{2,x", "", "a{2,x", 1, 5},
    MatchCase{"LazyStar", "a+?", "", "aaa", 1, 1},
    MatchCase{"LazyDot", "<.*?>", "", "x<a><b>", 2, 3},
    MatchCase{"LazyBoundedRepeat", "a{2,4}?b", "", "aaaaab", 2, 5},
    MatchCase{"GreedyOffMakesLazy", "a+", "-g", "aaa", 1, 1},
    MatchCase{"GreedyOffLazyStaysLazy", "a+?", "-g", "aaa", 1, 1},
    MatchCase{"LazyGroup", "(ab)+?", "", "ababab", 1, 2},
    MatchCase{"CountedGroup", "(ab){2,3}", "", "abababab", 1, 6},
    MatchCase{"LazyCountedGroup", "(ab){2,3}?", "", "abababab", 1, 4},
    MatchCase{"OptionalGroup", "x(ab)?y", "", "xy xaby", 1, 2},
    MatchCase{"EmptyMatchAtEnd", "$", "", "abc", 4, 0},
    MatchCase{"DotStopsAtLineBreak", "a.b", "-s", "a\nb", 0, 0},
    MatchCase{"DotAllByDefault", "a.b", "", "a\nb", 1, 3},
    MatchCase{"DotStopsAtCr", "a.*", "-s", "ab\r\ncd", 1, 2},
    MatchCase{"CaseSensitiveByDefault", "abc", "", "ABC", 0, 0},
    MatchCase{"IgnoreCaseLatin", "abc", "i", "xABC", 2, 3},
    MatchCase{"IgnoreCaseCyrillic", "\xE0\xE1", "i", "\xC0\xC1", 1, 2},
    MatchCase{"IgnoreCaseClass", "[a-c]+", "i", "xAbC", 2, 3},
    MatchCase{"InlineIgnoreCase", "(?i)abc", "", "ABC", 1, 3},
    MatchCase{"InlineSwitchOff", "(?-i)abc", "i", "ABC abc", 5, 3},
    MatchCase{"ModifierScopedToGroup", "((?i)a)a", "", "AA Aa", 4, 2},
    MatchCase{"ModifierCoversLaterBranches", "(x(?i)|a)", "", "A", 1, 1},
    MatchCase{"ModifierLettersUpperCase", "(?I)abc", "", "ABC", 1, 3},
    MatchCase{"Comment", "a(?#note)b", "", "ab", 1, 2},
    MatchCase{"Digits", "\\d+", "", "ab123c", 3, 3},
    MatchCase{"NotDigits", "\\D+", "", "12ab3", 3, 2},
    MatchCase{"Blanks", "\\s+", "", "a \t\r\n\fb", 2, 5},
    MatchCase{"NotBlanks", "\\S+", "", "  ab ", 3, 2},
    MatchCase{"WordSkipsCyrillic", "\\w+", "", kRuWord + "abc", 4, 3, 1, 6},
    MatchCase{"RussianRangeCoversCyrillic", "[\xE0-\xDF]+", "", kRuWord + "abc", 1, 3},
    MatchCase{"RussianLowerWithYo", "[\xE0-\xFF]+", "", "A" + kRuLower, 2, 4},
    MatchCase{"PlainRangeWithoutYo", "[\xE0-\xFF]+", "-r", "A" + kRuLower, 3, 3},
    MatchCase{"RussianUpperWithYo", "[\xC0-\xDF]+", "", "\xA8\xC6", 1, 2},
    MatchCase{"WordBoundary", "\\bcat\\b", "", "concat cat", 8, 3},
    MatchCase{"NotWordBoundary", "\\Bcat", "", "cat concat", 8, 3},
    MatchCase{"BoundaryAtInputEdges", "\\b", "", "ab", 1, 0},
    MatchCase{"StartOfInput", "\\Aab", "", "ab ab", 1, 2},
    MatchCase{"EndOfInput", "ab\\Z", "", "ab ab", 4, 2},
    MatchCase{"CaretOnlyAtStart", "^b", "", "a\nb", 0, 0},
    MatchCase{"CaretMultiLine", "^b", "m", "a\nb", 3, 1},
    MatchCase{"DollarMultiLine", "a$", "m", "a\nb", 1, 1},
    MatchCase{"DollarNotBeforeFinalNewline", "a$", "", "a\n", 0, 0},
    MatchCase{"CaretAfterCrLf", "^c", "m", "ab\r\ncd", 5, 1},
    MatchCase{"NoLineStartInsideCrLf", "^\\n", "m", "ab\r\ncd", 0, 0},
    MatchCase{"NoLineEndInsideCrLf", "\\r$", "m", "ab\r\ncd", 0, 0},
    MatchCase{"LineEndBeforeCr", "b$", "m", "ab\r\ncd", 2, 1},
    MatchCase{"BackReference", "(a+)b\\1", "", "aabaa", 1, 5},
    MatchCase{"BackReferenceShorter", "(a+)b\\1", "", "aaba", 2, 3},
    MatchCase{"BackReferenceCase", "(a)\\1", "", "aA", 0, 0},
    MatchCase{"BackReferenceIgnoreCase", "(a)\\1", "i", "aA", 1, 2},
    // Inside its own group a back reference is the group's last complete pass (as perl).
    MatchCase{"SelfReferenceSeesLastPass", "(a|b\\1)+", "", "abababc", 1, 3},
    MatchCase{"InnerSelfReferenceSeesLastPass", "((a|b\\2)c)+", "", "acbacbac", 1, 5},
    MatchCase{"SelfReferenceRepeated", "(a|\\1)+b", "", "aaab", 1, 4},
    MatchCase{"SelfReferenceAloneNeverMatches", "(\\1)*x", "", "ax", 2, 1},
    MatchCase{"HexEscape", "\\x41\\x{42}", "", "xAB", 2, 2},
    MatchCase{"HexBracesLeadingZeros", "\\x{0043}", "", "C", 1, 1},
    MatchCase{"ControlEscapes", "\\t\\n\\r\\f\\a\\e", "", "x\t\n\r\f\a\x1B", 2, 6},
    MatchCase{"EscapedMeta", "\\.\\*\\$", "", "a.*$", 2, 3},
    MatchCase{"Extended", "a b # comment\n c", "x", "abc", 1, 3},
    MatchCase{"ExtendedKeepsEscapedBlank", "a\\ b", "x", "a b", 1, 3},
    MatchCase{"ExtendedKeepsBlankInBrackets", "a[ ]b", "x", "a b", 1, 3},
    MatchCase{"BracketCloseFirst", "[]a]+", "", "x]a]", 2, 3},
    MatchCase{"NegatedBracketCloseFirst", "[^]a]+", "", "]a bc", 3, 3},
    MatchCase{"DashAtEnd", "[a-]+", "", "x-a-", 2, 3},
    MatchCase{"DashAfterClass", "[\\d-z]+", "", "x1-z", 2, 3},
    MatchCase{"EscapedDash", "[a\\-z]+", "", "b-az", 2, 3},
    MatchCase{"DashAfterRange", "[a-c-e]+", "", "d-ea", 2, 3},
    MatchCase{"EscapesInBrackets", "[\\x41\\t]+", "", "xA\tA", 2, 3},
    MatchCase{"NegatedClass", "<[^>]*>", "", "a<b c>d", 2, 5},
    MatchCase{"NulEndsInput", "b", "", std::string("a\0b", 3), 0, 0},
    MatchCase{"FourteenGroups", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)", "", "abcdefghijklmn", 1, 14},
    MatchCase{"LargeCountRunsOnCounter", "(ab){5000}", "", Repeat("ab", 5001), 1, 10000},
    MatchCase{"CounterGreedy", "(a|b){4001,4003}", "", std::string(5000, 'a'), 1, 4003},
    MatchCase{"CounterLazy", "(a|b){4001,}?", "", std::string(5000, 'a'), 1, 4001},
    MatchCase{"CounterBacktracks", "(a|ab){0,5000}c", "", "xaabababc", 2, 8},
    MatchCase{"CounterTooFew", "(a|b){4500}", "", std::string(4499, 'a'), 0, 0},
    MatchCase{"TenNestedLoops", "((((((((((a)+)+)+)+)+)+)+)+)+)+", "", "aaa", 1, 3}));

// The exponential traps of a plain backtracking matcher: the answer comes from the
// failure memory, in time linear in the line.
INSTANTIATE_TEST_SUITE_P(Exponential, FirstMatch, testing::Values(
    MatchCase{"NestedPlusNoMatch", "(x+x+)+y", "", std::string(30, 'x') + "!y", 0, 0},
    MatchCase{"NestedPlusMatch", "(x+x+)+y", "", std::string(30, 'x') + "y", 1, 31},
    MatchCase{"NestedLazyPlusNoMatch", "(x+?x+?)+y", "", std::string(5000, 'x') + "!y", 0, 0},
    MatchCase{"TrapAfterBackReference", "(a)\\1(x+x+)+y", "", "aa" + std::string(30, 'x') + "!y", 0, 0},
    MatchCase{"TrapAfterCounter", "(a|b){4100}(x+x+)+y", "", std::string(4100, 'a') + std::string(30, 'x') + "!y", 0, 0},
    MatchCase{"NestedPlusLongLine", "(x+x+)+y", "", std::string(50000, 'x') + "!y", 0, 0},
    MatchCase{"AlternationStar", "(a|aa)*b", "", std::string(40, 'a') + "!b", 42, 1},
    MatchCase{"AlternationPlusNoMatch", "(a|aa)+b", "", std::string(40, 'a') + "!b", 0, 0},
    MatchCase{"AlternationStarCount", "(a|aa)*c", "", std::string(40, 'a') + "!c", 42, 1},
    MatchCase{"ManyStars", "a*a*a*a*a*a*a*b", "", std::string(1000, 'a') + "!b", 1002, 1},
    MatchCase{"NestedGroupsLongLine", "((a|b)+c?)+d", "", std::string(20000, 'a') + "e", 0, 0}));

// A group outside the chosen alternative reports -1 for both start and length, and $1 in a
// template fills as empty.
TEST(RegEngine, GroupThatDidNotTakePart) {
    TRegEngine re;
    re.SetExpressionText("(a)|b");
    ASSERT_TRUE(re.RunOn("b"));
    EXPECT_EQ(re.GroupStart(0), 1);
    EXPECT_EQ(re.GroupStart(1), -1);
    EXPECT_EQ(re.GroupLength(1), -1);
    EXPECT_EQ(re.FillTemplate("[$1]"), "[]");
}

// Groups are numbered by their opening parenthesis, so the outer "(ab)" is group 1, "(a)" is 2 and
// "(b)" is 3. Index 15 lies past the fourteen groups an expression may have (FifteenGroups fails
// with 102). Both 15 and -1 report -1 rather than throwing.
TEST(RegEngine, GroupsNumberedByOpeningParenthesis) {
    TRegEngine re;
    re.SetExpressionText("((a)(b))c");
    ASSERT_TRUE(re.RunOn("xabc"));
    EXPECT_EQ(re.GroupStart(1), 2);
    EXPECT_EQ(re.GroupLength(1), 2);
    EXPECT_EQ(re.GroupStart(2), 2);
    EXPECT_EQ(re.GroupStart(3), 3);
    EXPECT_EQ(re.GroupStart(15), -1);
    EXPECT_EQ(re.GroupStart(-1), -1);
}

TEST(RegEngine, GroupsKeepTheirLastPass) {
    TRegEngine re;
    // The compile error leaves the engine ready for the next expression text, which the rest of
    // the test relies on.
    re.SetExpressionText("(?:x)?");  // "(?:" is not in the dialect
    EXPECT_THROW(re.Compile(), ERegEngine);
    re.SetExpressionText("(a|(b))+");
    ASSERT_TRUE(re.RunOn("ba"));
    // Group 2 keeps "b" from the first pass even though the second pass took the other alternative
    // and left it unset.
    EXPECT_EQ(re.Group(0), "ba");
    EXPECT_EQ(re.Group(1), "a");
    EXPECT_EQ(re.Group(2), "b");
    // Backtracking out of a group restores what it had captured.
    re.SetExpressionText("(a)*(ab)");
    // On "aab", "(a)*" first takes both a's, and "(ab)" then fails at the b. One pass is given
    // back, after which "(ab)" matches from 2. Group 1 must therefore be the first 'a' at 1, not
    // the second 'a' it had captured before.
    ASSERT_TRUE(re.RunOn("aab"));
    EXPECT_EQ(re.Group(1), "a");
    EXPECT_EQ(re.GroupStart(1), 1);
    EXPECT_EQ(re.Group(2), "ab");
}

TEST(RegEngine, RunNextWalksEmptyMatches) {
    TRegEngine re;
    re.SetExpressionText("x*");
    std::vector<int> starts;
    // "x*" matches empty at every position, including 4, one past the last character. RunNext has
    // to step past an empty match rather than repeat it, or this loop would never end.
    for (bool f = re.RunOn("abc"); f; f = re.RunNext()) {
        EXPECT_EQ(re.GroupLength(0), 0);
        starts.push_back(re.GroupStart(0));
    }
    EXPECT_EQ(starts, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RegEngine, RunNextContinuesAfterMatch) {
    TRegEngine re;
    re.SetExpressionText("a+");
    std::vector<std::pair<int, int>> got;
    for (bool f = re.RunOn("aa b aaa"); f; f = re.RunNext()) got.emplace_back(re.GroupStart(0), re.GroupLength(0));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 2}, {6, 3}}));
    // When RunNext finds nothing more, group 0 reads -1 instead of keeping the last match.
    EXPECT_EQ(re.GroupStart(0), -1);
}

TEST(RegEngine, RunFromOffset) {
    TRegEngine re;
    re.SetExpressionText("b");
    re.RunOn("abab");
    // The search starts at 3, skipping the 'b' at 2 and finding the one at 4. RunOn has to come
    // first: ExecErrors shows RunFrom failing with 1005 before any run and with 1006 for offset 0.
    ASSERT_TRUE(re.RunFrom(3));
    EXPECT_EQ(re.GroupStart(0), 4);
}

TEST(RegEngine, CaretTriedOnlyAtStart) {
    TRegEngine re;
    re.SetExpressionText("^a");
    ASSERT_TRUE(re.RunOn("aaa"));
    // Without m, a caret only holds at the very start of the input, so the later a's are never
    // tried as matches.
    EXPECT_FALSE(re.RunNext());
}

// $n and ${n} both name groups, and $& and $0 both name the whole match; a backslash takes the
// next character literally. A malformed reference ("$x", "${2", "${x}", a lone or trailing $)
// stays as text. $15 lies past the group limit and $9 and $14 are groups this expression lacks, so
// all three fill as empty.
TEST(RegEngine, FillTemplate) {
    TRegEngine re;
    re.SetExpressionText("(\\w+)=(\\w+)");
    ASSERT_TRUE(re.RunOn("x key=val y"));
    struct { const char* tmpl; const char* out; } cases[] = {
        {"$2=$1", "val=key"},
        {"${2}${1}", "valkey"},
        {"[$&]", "[key=val]"},
        {"[${&}]", "[key=val]"},
        {"$0", "key=val"},
        {"100\\$", "100$"},
        {"a\\\\b", "a\\b"},
        {"\\n", "\n"},
        {"$", "$"},
        {"$x", "$x"},
        {"${2", "${2"},
        {"${x}", "${x}"},
        {"$15|$9|$14", "||"},
        {"$1$", "key$"},
    };
    for (const auto& c : cases) EXPECT_EQ(re.FillTemplate(c.tmpl), c.out) << c.tmpl;
}

TEST(RegEngine, ReplaceMatches) {
    TRegEngine re;
    re.SetExpressionText("a*");
    // "a*" first takes all three a's, then matches empty at the end, so two matches give "XX".
    // Text with no match comes back unchanged.
    EXPECT_EQ(re.ReplaceMatches("aaa", "X"), "XX");
    re.SetExpressionText("(\\d+)");
    EXPECT_EQ(re.ReplaceMatches("a1b22c", "<$1>"), "a<1>b<22>c");
    EXPECT_EQ(re.ReplaceMatches("none", "<$1>"), "none");
}

TEST(RegEngine, CompileOnceAndRecompileOnChange) {
    TRegEngine re;
    re.SetExpressionText("abc");
    EXPECT_FALSE(re.RunOn("ABC"));
    // Switching i on after the text is set still takes effect on the next run, so a modifier
    // change leads to a new program.
    re.SetModifier(TRegEngine::modIndexI, true);
    EXPECT_TRUE(re.GetModifier(TRegEngine::modIndexI));
    EXPECT_TRUE(re.RunOn("ABC"));
    re.SetExpressionText("abc");  // same text: the program stays
    EXPECT_TRUE(re.RunOn("ABC"));
    re.SetExpressionText("b");
    ASSERT_TRUE(re.RunOn("ABC"));
    EXPECT_EQ(re.GroupStart(0), 2);
}

TEST(RegEngine, DefaultModifiers) {
    TRegEngine re;
    // Index k here is the position in "irsgmx" plus one, the same mapping ApplyModifiers uses.
    const bool expected[] = {false, true, true, true, false, false};  // i r s g m x
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(re.GetModifier(k), expected[k - 1]) << k;
}

TEST(RegEngine, CompileErrorLeavesNoProgram) {
    TRegEngine re;
    re.SetExpressionText("a(");
    // RunOn compiles on demand. After a failure there is no program to reuse, so each run tries
    // again and throws again until the text changes.
    EXPECT_THROW(re.RunOn("a"), ERegEngine);
    EXPECT_THROW(re.RunOn("a"), ERegEngine);  // compiled again, fails again
    re.SetExpressionText("a");
    EXPECT_TRUE(re.RunOn("a"));
}

// Compile errors: code and the message with the consumed-characters suffix.
struct ErrorCase {
    const char* name;
    std::string expr;
    int code;
};
std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, CodeAndMessage) {
    const ErrorCase& c = GetParam();
    TRegEngine re;
    re.SetExpressionText(c.expr);
    try {
        re.RunOn("abc");
        FAIL() << "no error for " << c.expr;
    } catch (const ERegEngine& e) {
        EXPECT_EQ(e.ErrorCode(), c.code);
        EXPECT_EQ(re.LastError(), c.code);
        // Compile errors give the code's message plus the offset reached in parentheses. The
        // offset lies between 0 and the expression length, and the message starts with the
        // "TRegEngine(comp): " prefix.
        std::string expected = TRegEngine::ErrorMessage(c.code) + " (pos " + std::to_string(e.ErrorOffset()) + ")";
        EXPECT_EQ(std::string(e.what()), expected);
        EXPECT_EQ(std::string(e.what()).rfind("TRegEngine(comp): ", 0), 0u);
        EXPECT_GE(e.ErrorOffset(), 0);
        EXPECT_LE(e.ErrorOffset(), static_cast<int>(c.expr.size()));
    }
}

// An empty expression gives 100, and a NUL byte ends the expression, so anything after it gives
// 105. A star or plus on an operand that can match empty gives 106, and a second quantifier right
// after one gives 107.
INSTANTIATE_TEST_SUITE_P(Codes, CompileErrors, testing::Values(
    ErrorCase{"NullArgument", "", 100},
    ErrorCase{"FifteenGroups", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)", 102},
    ErrorCase{"UnclosedGroup", "(ab", 103},
    ErrorCase{"UnclosedModifier", "(?i", 103},
    ErrorCase{"UnopenedGroup", "ab)", 104},
    ErrorCase{"JunkAfterNul", std::string("ab\0cd", 5), 105},
    ErrorCase{"NulInsideGroup", std::string("(a\0)", 4), 105},
    ErrorCase{"StarOnEmptyGroup", "(a*)*b", 106},
    ErrorCase{"PlusOnEmptyAlternative", "(a|)+", 106},
    ErrorCase{"StarOnAssertion", "\\b*", 106},
    ErrorCase{"SelfReferenceWithEmptyBranch", "(a?|\\1)+", 106},
    ErrorCase{"DoubleStar", "a**", 107},
    ErrorCase{"BracesAfterBraces", "a{2}{3}", 107},
    ErrorCase{"PlusAfterLazy", "a*?+", 107},
    ErrorCase{"BadHexDigit", "\\xZZ", 108},
    ErrorCase{"BadHexDigitInBraces", "\\x{4G}", 108},
    ErrorCase{"ReversedRange", "[z-a]", 109},
    ErrorCase{"RussianRangeWithoutR", "(?-r)[\xE0-\xDF]", 109},
    ErrorCase{"BackslashEndsBrackets", "[a\\", 110},
    ErrorCase{"NoHexCode", "\\x", 111},
    ErrorCase{"EmptyHexBraces", "\\x{}", 111},
    ErrorCase{"HexTooBig", "\\x{100}", 112},
    ErrorCase{"UnclosedBrackets", "[abc", 113},
    ErrorCase{"StarFirst", "*a", 115},
    ErrorCase{"StarAfterBar", "a|*b", 115},
    ErrorCase{"BracesAfterOpen", "({2}a)", 115},
    ErrorCase{"TrailingBackslash", "abc\\", 116},
    ErrorCase{"BracesTooBig", "a{123456789}", 122},
    ErrorCase{"BracesMinAboveMax", "a{3,2}", 124},
    ErrorCase{"UnclosedComment", "a(?#note", 125},
    ErrorCase{"UnknownModifier", "(?q)a", 127}));

TEST(RegEngine, InvalidRangeMessage) {
    TRegEngine re;
    re.SetExpressionText("[z-a]");
    try {
        re.Compile();
        FAIL();
    } catch (const ERegEngine& e) {
        // For the five-character "[z-a]", the reported position is 4.
        EXPECT_EQ(std::string(e.what()), "TRegEngine(comp): Invalid [] Range (pos 4)");
        EXPECT_EQ(e.ErrorOffset(), 4);
    }
}

TEST(RegEngine, LinePairMustHoldTwoDifferentCharacters) {
    TRegEngine re;
    re.SetExpressionText("a");
    // A pair with the same character twice, a single character or three characters all fail with
    // 128 at offset 0. The empty pair after the loop is accepted.
    for (std::string pair : {"\n\n", "\r", "\r\n\r"}) {
        re.SetLineBreakPair(pair);
        try {
            re.Compile();
            FAIL() << pair.size();
        } catch (const ERegEngine& e) {
            EXPECT_EQ(e.ErrorCode(), 128);
            EXPECT_EQ(std::string(e.what()), TRegEngine::ErrorMessage(128) + " (pos 0)");
        }
    }
    re.SetLineBreakPair("");
    EXPECT_NO_THROW(re.Compile());
}

// Errors of calls, without the position suffix.
TEST(RegEngine, ExecErrors) {
    // Run-time errors carry offset 0, and their text is the bare message without a position
    // suffix.
    auto expectCode = [](int code, auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no error " << code;
        } catch (const ERegEngine& e) {
            EXPECT_EQ(e.ErrorCode(), code);
            EXPECT_EQ(e.ErrorOffset(), 0);
            EXPECT_EQ(std::string(e.what()), TRegEngine::ErrorMessage(code));
        }
    };
    {
        TRegEngine re;
        // A run with no expression text set fails with 1003.
        expectCode(1003, [&] { re.RunOn("a"); });
    }
    {
        TRegEngine re;
        re.SetExpressionText("a");
        // FillTemplate and RunFrom need a previous run (1005), and so does RunNext, which fails
        // with 1007.
        expectCode(1005, [&] { re.FillTemplate("$0"); });
        expectCode(1005, [&] { re.RunFrom(1); });
        expectCode(1007, [&] { re.RunNext(); });
        re.RunOn("a");
        expectCode(1006, [&] { re.RunFrom(0); });
        // A modifier index outside 1 to 6 fails with 1013, and that code's message is the generic
        // "Unknown error".
        expectCode(1013, [&] { re.SetModifier(7, true); });
        expectCode(1013, [&] { re.GetModifier(0); });
        EXPECT_EQ(TRegEngine::ErrorMessage(1013), "Unknown error");
    }
    {
        TRegEngine re;
        re.SetExpressionText("(((((((((((a)+)+)+)+)+)+)+)+)+)+)+");
        // On "bbb" the first 'a' never matches, so the eleven nested loops are never entered and
        // no error rises. Only on "a" is error 1014 raised.
        EXPECT_FALSE(re.RunOn("bbb"));  // never reaches the loops
        expectCode(1014, [&] { re.RunOn("a"); });
    }
    {
        // A back reference rules out the failure memory; the step budget ends the run.
        TRegEngine re;
        re.SetExpressionText("(x+x+)+\\1y");
        // Forty x's followed by "!y" leave no match, and the back reference makes the engine
        // backtrack plainly until its step budget ends the run.
        expectCode(TRegEngine::reTooComplex, [&] { re.RunOn(std::string(40, 'x') + "!y"); });
        // The bound has a message of its own, in the program's language.
        EXPECT_EQ(TRegEngine::ErrorMessage(TRegEngine::reTooComplex),
                  "Поиск остановлен: регулярное выражение слишком сложно для этой строки");
        // The engine stays usable.
        EXPECT_TRUE(re.RunOn("xxxxy"));
        EXPECT_EQ(re.GroupLength(0), 5);
        // Memory is bounded too: a group repeated over millions of bytes, with a
        // back reference after it, stops with the same error instead of growing
        // the backtracking stack without end. Without the back reference the
        // verdict table answers.
        re.SetExpressionText("(.)*\\1!");
        // The same line at 100000 bytes still answers, and without \1 even 1500000 bytes do. So
        // the error comes from the back reference combined with the length, not from the length
        // alone.
        expectCode(TRegEngine::reTooComplex, [&] { re.RunOn(std::string(1500000, 'x') + "!"); });
        EXPECT_TRUE(re.RunOn(std::string(100000, 'x') + "!"));
        re.SetExpressionText("(.)*!");
        EXPECT_TRUE(re.RunOn(std::string(1500000, 'x') + "!"));
    }
}

TEST(RegEngine, ErrorMessages) {
    EXPECT_EQ(TRegEngine::ErrorMessage(0), "No errors");
    // Unclosed and unopened groups share one message. Code 5, like 1013, has no message of its
    // own.
    EXPECT_EQ(TRegEngine::ErrorMessage(103), TRegEngine::ErrorMessage(104));
    EXPECT_EQ(TRegEngine::ErrorMessage(110), "TRegEngine(comp): Parse Atom Trailing \\");
    EXPECT_EQ(TRegEngine::ErrorMessage(111), "TRegEngine(comp): No Hex Code After \\x");
    EXPECT_EQ(TRegEngine::ErrorMessage(1015), "TRegEngine(exec): Loop Without LoopEntry !");
    EXPECT_EQ(TRegEngine::ErrorMessage(5), "Unknown error");
}

TEST(RegEngine, CustomSets) {
    TRegEngine re;
    // The word set replaces \w's usual characters, so "\w+" on "xyzab" first matches at 4.
    re.SetWordSet("ab");
    re.SetExpressionText("\\w+");
    ASSERT_TRUE(re.RunOn("xyzab"));
    EXPECT_EQ(re.GroupStart(0), 4);
    // With '-' as the blank set, "\s" passes over the space at 2 and matches the '-' at 4.
    re.SetBlankSet("-");
    re.SetExpressionText("\\s");
    ASSERT_TRUE(re.RunOn("a b-c"));
    EXPECT_EQ(re.GroupStart(0), 4);
}

// The first match agrees with ECMAScript backtracking on the common subset of the
// two dialects, which checks alternation order, greedy and lazy quantifiers and
// the failure memory's pruning on many random expressions.
TEST(RegEngine, AgreesWithBacktrackingReference) {
    // The fixed seed makes the 4000 expressions the same on every run, so a failure can be
    // reproduced from the printed expression.
    std::mt19937 rng(12345);
    // These lists keep to constructs both dialects share: no inline modifiers and no open braces,
    // unlike the list in the verdict-table test.
    pelm::test::RandomExpressions gen(rng, {"a", "b", "c", "a", "b", "\\w", "\\b", "^", "$", "\\B"}, {"[^a]", "[ab]"},
                                      {"."}, {"", "", "*", "+", "?", "*?", "+?", "??", "{1,2}", "{2}", "{0,3}?"});
    auto pick = [&](int n) { return gen.Pick(n); };
    int compared = 0;
    for (int iter = 0; iter < 4000; ++iter) {
        std::string expr = gen.Next();
        std::string text;
        int n = pick(12);
        // The text is up to 11 characters drawn from "abcx ". The space gives \b and \B a non-word
        // neighbour.
        for (int k = 0; k < n; ++k) text.push_back("abcx "[pick(5)]);
        TRegEngine re;
        re.SetExpressionText(expr);
        bool found;
        try {
            found = re.RunOn(text);
        } catch (const ERegEngine& e) {
            // Compile errors (codes below 1000) skip the case; any run-time error, such as running
            // out of budget, fails the test.
            ASSERT_LT(e.ErrorCode(), 1000) << expr;
            continue;  // a quantified operand that can be empty, refused by this dialect
        }
        std::smatch m;
        std::regex ref;
        try {
            ref.assign(expr, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            continue;  // ECMAScript refuses a quantified assertion
        }
        bool refFound = std::regex_search(text, m, ref);
        ASSERT_EQ(found, refFound) << expr << " on " << text;
        if (found) {
            // GroupStart counts from 1 and std::smatch positions count from 0, hence the minus
            // one.
            ASSERT_EQ(re.GroupStart(0) - 1, m.position(0)) << expr << " on " << text;
            ASSERT_EQ(re.GroupLength(0), m.length(0)) << expr << " on " << text;
        }
        ++compared;
    }
    // More than a quarter of the cases must reach the comparison, so skipped expressions cannot
    // leave the test empty.
    EXPECT_GT(compared, 1000);
}

}  // namespace

namespace {

// Any string of the dialect's characters either compiles and runs, or fails with
// ERegEngine; nothing else escapes, and a failed compile leaves the engine usable.
TEST(RegEngine, ArbitraryExpressionsFailCleanly) {
    std::mt19937 rng(99);
    // The alphabet mixes metacharacters, escape letters, modifier letters, digits for braces, a
    // space, a newline and two high bytes, so random strings hit many parser paths.
    const std::string alphabet = "ab()[]{}|*+?^$.\\-,0129xdwsbBAZ#?:irmsgx \n\xE0\xDF";
    TRegEngine re;
    int compiled = 0;
    for (int iter = 0; iter < 20000; ++iter) {
        std::string expr;
        int n = 1 + static_cast<int>(rng() % 10);
        for (int k = 0; k < n; ++k) expr.push_back(alphabet[rng() % alphabet.size()]);
        // x is switched on in about a quarter of the runs and i in half, and both stay set on the
        // same engine for the next expression.
        re.SetModifier(TRegEngine::modIndexX, rng() % 4 == 0);
        re.SetModifier(TRegEngine::modIndexI, rng() % 2 == 0);
        re.SetExpressionText(expr);
        try {
            // The text mixes CRLF, braces, a bracket, a digit and a high byte. RunNext walks every
            // match, and the template names groups that may not exist; the call must only not
            // throw.
            for (bool f = re.RunOn("ab a\r\nb0{1}]\xE0"); f; f = re.RunNext()) {
                ASSERT_GE(re.GroupStart(0), 1);
                re.FillTemplate("$1${2}$&\\$");
            }
            ++compiled;
        } catch (const ERegEngine& e) {
            // This short text must never exhaust the budget, and every code that is thrown must
            // have a message of its own.
            ASSERT_NE(e.ErrorCode(), TRegEngine::reTooComplex) << expr;
            ASSERT_NE(TRegEngine::ErrorMessage(e.ErrorCode()), "Unknown error") << expr;
        }
    }
    EXPECT_GT(compiled, 1000);
}

}  // namespace
