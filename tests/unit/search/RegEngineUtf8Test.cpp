// The dialect over UTF-8 text: characters of one to four bytes, Unicode classes
// and case folding; and the replacement templates' backslash forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TRegEngine.h"
#include "core/text/Utf8.h"

using pelm::ERegEngine;
using pelm::SearchCharModel;
using pelm::TRegEngine;

namespace {

struct Utf8Case {
    const char* name;
    std::string expr;
    std::string text;
    int start;   // 1-based, in characters; 0 for no match
    int length;  // in characters
};

std::ostream& operator<<(std::ostream& os, const Utf8Case& c) { return os << c.name; }

// Byte offset of character k of UTF-8 text.
int ByteOffset(const std::string& s, int k) {
    size_t i = 0;
    for (; k > 0 && i < s.size(); --k) i += static_cast<size_t>(pelm::utf8::Decode(s, i).len);
    return static_cast<int>(i);
}

class Utf8Match : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Match, StartAndLength) {
    const Utf8Case& c = GetParam();
    TRegEngine re;
    re.SetCharModel(SearchCharModel::Utf8);
    re.SetExpressionText(c.expr);
    bool found = re.RunOn(c.text);
    if (c.start == 0) {
        EXPECT_FALSE(found) << "matched at byte " << re.GroupStart(0) << " length " << re.GroupLength(0);
        return;
    }
    ASSERT_TRUE(found);
    const int b = ByteOffset(c.text, c.start - 1);
    EXPECT_EQ(re.GroupStart(0), b + 1);
    EXPECT_EQ(re.GroupLength(0), ByteOffset(c.text, c.start - 1 + c.length) - b);
}

INSTANTIATE_TEST_SUITE_P(Characters, Utf8Match, testing::Values(
    Utf8Case{"IgnoreCaseCyrillic", "(?i)ПРИВЕТ ЁЖ", "скажи привет ёж", 7, 9},
    Utf8Case{"IgnoreCaseMixed", "(?i)привет ёж", "ПрИвЕт Ёж!", 1, 9},
    Utf8Case{"CaseMattersByDefault", "привет", "ПРИВЕТ", 0, 0},
    Utf8Case{"IgnoreCaseGreek", "(?i)ΣΟΦΙΑ", "η σοφια", 3, 5},
    Utf8Case{"FinalSigma", "(?i)λογοσ", "ΛΟΓΟς", 1, 5},
    Utf8Case{"IgnoreCaseDiacritics", "(?i)ÉCOLE À", "une école à", 5, 7},
    Utf8Case{"KelvinSign", "(?i)k", "\u212A", 1, 1},
    Utf8Case{"SharpSNotDoubleS", "(?i)ß", "SS ss", 0, 0},
    Utf8Case{"DoubleSNotSharpS", "(?i)ss", "ß", 0, 0},
    Utf8Case{"RussianRangeWithYo", "[а-яё]+", "ABCёжик", 4, 4},
    Utf8Case{"RussianRangeTakesYoWithR", "[а-я]+", "Aёжик", 2, 4},
    Utf8Case{"RussianRangeWithoutR", "(?-r)[а-я]+", "Aёжик", 3, 3},
    Utf8Case{"RussianUpperWithR", "[А-Я]+", "жЁЖz", 2, 2},
    Utf8Case{"WholeRussianAlphabet", "[а-Я]+", "xЁжЖёz", 2, 4},
    Utf8Case{"RangeIgnoringCase", "(?i)[а-я]+", "ЖИК", 1, 3},
    Utf8Case{"NegatedSetTakesWholeCharacter", "[^×]+", "a→b×c", 1, 3},
    Utf8Case{"NegatedSetSkipsMember", "[^×]", "×é", 2, 1},
    Utf8Case{"SetOfWideCharacters", "[→✓]+", "x✓→✓y", 2, 3},
    Utf8Case{"WordIsUnicode", "\\w+", "—привет_123—", 2, 10},
    Utf8Case{"NotWordSkipsLetters", "\\W+", "ёж→×ё", 3, 2},
    Utf8Case{"DigitIsUnicode", "\\d+", "x٣4y", 2, 2},
    Utf8Case{"BlankIsUnicode", "\\s+", "a\u00A0\u2003b", 2, 2},
    Utf8Case{"ClassesInBrackets", "[\\d\\s]+", "ж ٣ ж", 2, 3},
    Utf8Case{"DotOverEmoji", "a.b", "a😀b", 1, 3},
    Utf8Case{"DotIsOneCharacter", "^.$", "😀", 1, 1},
    Utf8Case{"DotsCountCharacters", "^.{3}$", "ж→😀", 1, 3},
    Utf8Case{"DotOverInvalidByte", "a.b", "a\xFF" "b", 1, 3},
    Utf8Case{"BoundaryBesideCyrillic", "\\bёж\\b", "ёжик ёж", 6, 2},
    Utf8Case{"NoBoundaryInsideCyrillic", "\\Bжик", "ёжик", 2, 3},
    Utf8Case{"BoundaryBesideArrow", "\\bx", "→x", 2, 1},
    Utf8Case{"RepeatedCharacter", "ж{2}", "жжж", 1, 2},
    Utf8Case{"LazyRepeatedCharacter", "ж+?", "жжж", 1, 1},
    Utf8Case{"GreedyGivesBackCharacters", "^.*ж", "ёжик ёж ок", 1, 7},
    Utf8Case{"LazyTakesCharacters", "<.+?>", "x<жё>y>", 2, 4},
    Utf8Case{"HexCodePoint", "\\x{2192}", "a→", 2, 1},
    Utf8Case{"HexBelowHundredIsLatin", "\\xE9", "é", 1, 1},
    Utf8Case{"BackReferenceIgnoringCase", "(?i)(жук)-\\1", "ЖУК-жук", 1, 7},
    Utf8Case{"BackReferenceOfOtherLength", "(?i)(k)\\1", "k\u212A", 1, 2},
    Utf8Case{"InvalidByteMatchesItself", "\xB6", "ж\xB6", 2, 1},
    Utf8Case{"InvalidByteNotInsideCharacter", "\xB6", "ж", 0, 0},
    Utf8Case{"EscapedCharacter", "\\ж", "ж", 1, 1}));

TEST(RegEngineUtf8, EmptyMatchesStepByCharacters) {
    TRegEngine re;
    re.SetCharModel(SearchCharModel::Utf8);
    re.SetExpressionText("x*");
    std::vector<int> starts;
    for (bool f = re.RunOn("ж😀a"); f; f = re.RunNext()) starts.push_back(re.GroupStart(0));
    EXPECT_EQ(starts, (std::vector<int>{1, 3, 7, 8}));
}

// A compile error's position counts the expression's characters.
TEST(RegEngineUtf8, ErrorPositionCountsCharacters) {
    TRegEngine re;
    re.SetCharModel(SearchCharModel::Utf8);
    re.SetModifier(TRegEngine::modIndexR, false);
    re.SetExpressionText("ж[я-а]");
    try {
        re.Compile();
        FAIL();
    } catch (const ERegEngine& e) {
        EXPECT_EQ(e.ErrorCode(), TRegEngine::reInvalidRange);
        EXPECT_EQ(e.ErrorOffset(), 5);
    }
    re.SetExpressionText("\\x{110000}");
    EXPECT_THROW(re.Compile(), ERegEngine);
}

// The model is part of the compiled program: switching it recompiles.
TEST(RegEngineUtf8, SwitchingTheModelRecompiles) {
    TRegEngine re;
    re.SetExpressionText("^.$");
    EXPECT_FALSE(re.RunOn("ж"));  // two bytes in Windows-1251 terms
    re.SetCharModel(SearchCharModel::Utf8);
    EXPECT_TRUE(re.RunOn("ж"));
    re.SetCharModel(SearchCharModel::Cp1251);
    EXPECT_FALSE(re.RunOn("ж"));
}

// Replacement templates: \0 to \9 stand for groups as $0 to $9 do, \n and \t
// for a line break and a tab, and a backslash before anything else keeps that
// character (\\ a backslash, \$ a dollar sign), as before.
TEST(RegEngineTemplates, BackslashForms) {
    TRegEngine re;
    re.SetExpressionText("<b>(.*?)</b>");
    ASSERT_TRUE(re.RunOn("x <b>bold</b> y"));
    struct { const char* tmpl; const char* out; } cases[] = {
        {"<strong>\\1</strong>", "<strong>bold</strong>"},
        {"\\0", "<b>bold</b>"},
        {"\\1$1${1}", "boldboldbold"},
        {"\\2|\\9|$2", "||"},  // groups that do not exist insert nothing
        {"\\10", "bold0"},     // one digit only
        {"a\\nb\\tc", "a\nb\tc"},
        {"\\\\1", "\\1"},
        {"\\$1", "$1"},
        {"\\x", "x"},
        {"end\\", "end\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(re.FillTemplate(c.tmpl), c.out) << c.tmpl;
}

TEST(RegEngineTemplates, RegexSearchReplacesWithGroups) {
    pelm::TCodeEditRegexSearch search;
    search.SetCharModel(SearchCharModel::Utf8);
    search.SetSearchOptions(pelm::soMatchCase);
    search.SetPattern("(\\w+)=(\\w+)");
    ASSERT_EQ(search.FindAllInLine("ключ=значение; a=b"), 2);
    EXPECT_EQ(search.ReplacementForMatch(0, "\\2=\\1"), "значение=ключ");
    EXPECT_EQ(search.ReplacementForMatch(1, "\\2\\n\\1"), "b\na");
    EXPECT_EQ(search.ReplacementFor("ключ=значение", "[\\0]"), "[ключ=значение]");
}

}  // namespace
