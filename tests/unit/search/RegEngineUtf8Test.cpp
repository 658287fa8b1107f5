// The dialect over UTF-8 text: characters of one to four bytes, Unicode classes
// and case folding; and the replacement templates' backslash forms.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "RandomExpressions.h"
#include "core/platform/Cp1251.h"
#include "core/search/TRegEngineImpl.h"

#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TRegEngine.h"
#include "core/text/Utf8.h"

using pelm::ERegEngine;
using pelm::SearchCharModel;
using pelm::TRegEngine;

namespace {

// Each case gives an expected match in characters, not bytes. A start of 0 means the expression
// must not match at all.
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
        // An unexpected match is reported by its byte start and byte length, as the engine gives
        // them.
        EXPECT_FALSE(found) << "matched at byte " << re.GroupStart(0) << " length " << re.GroupLength(0);
        return;
    }
    ASSERT_TRUE(found);
    // Turns the expected character position into bytes, because the engine reports 1-based byte
    // positions. For IgnoreCaseGreek, "η " is two characters of three bytes, so the match must
    // start at byte 4. Its five Greek letters take 10 bytes.
    const int b = ByteOffset(c.text, c.start - 1);
    EXPECT_EQ(re.GroupStart(0), b + 1);
    // The length is the byte span between the first character and the character just past the
    // match. It is not a count of characters.
    EXPECT_EQ(re.GroupLength(0), ByteOffset(c.text, c.start - 1 + c.length) - b);
}

// The cases fix the dialect's choices. With the default modifier r, [а-я] includes ё, so the match
// starts at 2. Under (?-r) the ё is left out and the match starts at 3. A bare \xE9 names code
// point U+00E9, and a stray byte matches only itself, never the inside of a character.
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

// Empty matches of x* come at each character start and once at the end. In "ж😀a" these are bytes
// 1, 3 (after the two-byte ж), 7 (after the four-byte emoji) and 8 (past the last byte). None
// falls inside a character.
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
    // With modifier r off, the reversed range я-а is an error rather than a range that takes ё.
    re.SetModifier(TRegEngine::modIndexR, false);
    re.SetExpressionText("ж[я-а]");
    try {
        re.Compile();
        FAIL();
    } catch (const ERegEngine& e) {
        EXPECT_EQ(e.ErrorCode(), TRegEngine::reInvalidRange);
        // The offset 5 counts characters of the six-character expression, whose UTF-8 form is nine
        // bytes long.
        EXPECT_EQ(e.ErrorOffset(), 5);
    }
    // The code point 0x110000 lies above U+10FFFF, the largest in Unicode, so it cannot compile.
    re.SetExpressionText("\\x{110000}");
    EXPECT_THROW(re.Compile(), ERegEngine);
}

// The model is part of the compiled program: switching it recompiles.
TEST(RegEngineUtf8, SwitchingTheModelRecompiles) {
    TRegEngine re;
    re.SetExpressionText("^.$");
    // The same engine, with no new expression text, gives opposite verdicts as the model changes.
    // This shows the model is read at compile time.
    EXPECT_FALSE(re.RunOn("ж"));  // two bytes in Windows-1251 terms
    re.SetCharModel(SearchCharModel::Utf8);
    EXPECT_TRUE(re.RunOn("ж"));
    re.SetCharModel(SearchCharModel::Cp1251);
    EXPECT_FALSE(re.RunOn("ж"));
}

// The two models agree wherever their dialects agree: random expressions over
// Cyrillic and Latin letters (everything but \w and \b, which know Cyrillic
// only in UTF-8) find the same matches, character for character, in a text
// held as Windows-1251 and as UTF-8; and in UTF-8 the verdict table finds what
// backtracking finds.
TEST(RegEngineUtf8, AgreesWithWindows1251) {
    // The fixed seed makes the 3000 expressions and texts the same on every run.
    std::mt19937 rng(1251);
    pelm::test::RandomExpressions gen(rng, {"ж", "Ж", "a", "ё", "(?i)Ж", "(?i)ё", "^", "$"},
                                      {"[^ж]", "[а-я]", "[жa]", "(?i)[ж-й]", "[^а-я ]"}, {".", "жё"},
                                      {"", "", "*", "+", "?", "*?", "+?", "{1,2}", "{2}", "{0,3}?", "{2,}"});
    auto pick = [&](int n) { return gen.Pick(n); };
    static const char* letters[] = {"ж", "Ж", "a", "ё", "Ё", " ", "б"};
    // The check changes this shared setting only around the table engine's calls, and restores
    // usual straight after each one. utf and table are set up the same way, so this setting is the
    // only thing that tells them apart.
    size_t& depth = pelm::regengine::VerdictDepth();
    const size_t usual = depth;
    int compared = 0;
    for (int iter = 0; iter < 3000; ++iter) {
        const std::string expr = gen.Next();
        std::string text;
        for (int k = 0, n = pick(12); k < n; ++k) text += letters[pick(7)];
        TRegEngine byte, utf, table;
        // The byte engine keeps the default model, so its expression and text are turned into
        // Windows-1251.
        byte.SetExpressionText(pelm::cp1251::FromUtf8(expr));
        utf.SetCharModel(SearchCharModel::Utf8);
        table.SetCharModel(SearchCharModel::Utf8);
        utf.SetExpressionText(expr);
        table.SetExpressionText(expr);
        try {
            byte.Compile();
        } catch (const ERegEngine&) {
            EXPECT_THROW(utf.Compile(), ERegEngine) << expr;
            continue;
        }
        // Each letter is one byte in Windows-1251, so the byte engine's positions are character
        // positions that ByteOffset can map into the UTF-8 text.
        const std::string narrow = pelm::cp1251::FromUtf8(text);
        bool a = byte.RunOn(narrow), b = utf.RunOn(text);
        depth = 0;
        bool c = table.RunOn(text);
        depth = usual;
        // The guard bounds how many successive matches are compared for one expression and text.
        for (int guard = 0; guard < 40; ++guard) {
            ASSERT_EQ(a, b) << expr << " on " << text;
            ASSERT_EQ(b, c) << expr << " on " << text;
            if (!a) break;
            // For example, if the byte engine reports position 3 on "жёa", then start is
            // ByteOffset(text, 2) = 4. The UTF-8 engine must then report byte 5.
            const int start = ByteOffset(text, byte.GroupStart(0) - 1);
            ASSERT_EQ(utf.GroupStart(0), start + 1) << expr << " on " << text;
            ASSERT_EQ(utf.GroupLength(0), ByteOffset(text, byte.GroupStart(0) - 1 + byte.GroupLength(0)) - start)
                << expr << " on " << text;
            // Only group 0 is compared across models. utf and table must agree on every group up
            // to kMaxGroup, including the unset ones.
            for (int g = 0; g <= TRegEngine::kMaxGroup; ++g) {
                ASSERT_EQ(utf.GroupStart(g), table.GroupStart(g)) << expr << " on " << text << " group " << g;
                ASSERT_EQ(utf.GroupLength(g), table.GroupLength(g)) << expr << " on " << text << " group " << g;
            }
            // All three engines advance together, so the i-th match of each is compared with the
            // others.
            a = byte.RunNext();
            b = utf.RunNext();
            depth = 0;
            c = table.RunNext();
            depth = usual;
        }
        ++compared;
    }
    depth = usual;
    // More than half the random expressions must compile, so the agreement is not shown on too few
    // cases.
    EXPECT_GT(compared, 1500);
}

// Replacement templates: \0 to \9 stand for groups as $0 to $9 do, \n and \t
// for a line break and a tab, and a backslash before anything else keeps that
// character (\\ a backslash, \$ a dollar sign), as before.
TEST(RegEngineTemplates, BackslashForms) {
    TRegEngine re;
    re.SetExpressionText("<b>(.*?)</b>");
    ASSERT_TRUE(re.RunOn("x <b>bold</b> y"));
    // A backslash at the very end of the template has nothing after it and is kept as it is.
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
    // Every template is filled from the one match made by RunOn above, whose group 1 is "bold".
    for (const auto& c : cases) EXPECT_EQ(re.FillTemplate(c.tmpl), c.out) << c.tmpl;
}

TEST(RegEngineTemplates, RegexSearchReplacesWithGroups) {
    pelm::TCodeEditRegexSearch search;
    search.SetCharModel(SearchCharModel::Utf8);
    search.SetSearchOptions(pelm::soMatchCase);
    // In UTF-8, \w takes Cyrillic letters, so "ключ" and "значение" are whole groups.
    search.SetPattern("(\\w+)=(\\w+)");
    ASSERT_EQ(search.FindAllInLine("ключ=значение; a=b"), 2);
    // ReplacementForMatch numbers the found matches from 0, in line order.
    EXPECT_EQ(search.ReplacementForMatch(0, "\\2=\\1"), "значение=ключ");
    EXPECT_EQ(search.ReplacementForMatch(1, "\\2\\n\\1"), "b\na");
    // ReplacementFor matches the given text itself, so \0 becomes the whole of it.
    EXPECT_EQ(search.ReplacementFor("ключ=значение", "[\\0]"), "[ключ=значение]");
}

}  // namespace
