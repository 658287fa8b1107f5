// The plain search over UTF-8 text: case folding, matches of another length than
// the pattern, whole words by Unicode letters, and the candidate scan against a
// character-by-character reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/search/TCodeEditSearch.h"
#include "core/text/Utf8.h"

using namespace pelm;

namespace {

struct Utf8PlainCase {
    const char* name;
    std::string pattern;
    SearchOptions options;
    std::string line;
    std::vector<std::pair<int, int>> matches;  // 1-based byte position and byte length
};
std::ostream& operator<<(std::ostream& os, const Utf8PlainCase& c) { return os << c.name; }

class Utf8PlainSearch : public testing::TestWithParam<Utf8PlainCase> {};

std::vector<std::pair<int, int>> Matches(TCodeEditSearch& e, const std::string& line) {
    std::vector<std::pair<int, int>> out;
    const int n = e.FindAllInLine(line);
    for (int i = 0; i < n; ++i) out.emplace_back(e.MatchPosition(i), e.MatchLength(i));
    return out;
}

TEST_P(Utf8PlainSearch, Matches) {
    const Utf8PlainCase& c = GetParam();
    TCodeEditSearch e;
    e.SetCharModel(SearchCharModel::Utf8);
    e.SetSearchOptions(c.options);
    e.SetPattern(c.pattern);
    EXPECT_EQ(Matches(e, c.line), c.matches);
    // A block of the line twice finds them twice.
    EXPECT_EQ(e.CountInBlock(c.line + "\n" + c.line), 2 * c.matches.size());
}

INSTANTIATE_TEST_SUITE_P(Characters, Utf8PlainSearch, testing::Values(
    Utf8PlainCase{"IgnoreCaseCyrillic", "ПРИВЕТ ЁЖ", 0, "скажи привет ёж", {{12, 17}}},
    Utf8PlainCase{"IgnoreCaseEveryForm", "ёж", 0, "ЁЖ Ёж ёЖ ёж еж", {{1, 4}, {6, 4}, {11, 4}, {16, 4}}},
    Utf8PlainCase{"MatchCaseKeepsBytes", "ёж", soMatchCase, "ЁЖ ёж", {{6, 4}}},
    Utf8PlainCase{"IgnoreCaseGreekAndLatin", "σοφία ÉTÉ", 0, "ΣΟΦΊΑ été", {{1, 16}}},
    Utf8PlainCase{"KelvinSignIsLonger", "kg", 0, "5 \u212Ag 5 KG", {{3, 4}, {10, 2}}},
    Utf8PlainCase{"LongSIsS", "sun", 0, "\u017Fun", {{1, 4}}},
    Utf8PlainCase{"SharpSNotDoubleS", "ß", 0, "SS ss ẞ", {{7, 3}}},
    Utf8PlainCase{"RoundedVeIsVe", "в", 0, "ᲀ В в", {{1, 3}, {5, 2}, {8, 2}}},
    Utf8PlainCase{"WholeWordCyrillic", "ёж", soWholeWord, "ёжик ёж ёж_ ×ёж×", {{10, 4}, {23, 4}}},
    Utf8PlainCase{"WholeWordBeforeCombiningMark", "cafe", soWholeWord, "cafe\u0301 cafe", {{8, 4}}},
    Utf8PlainCase{"WholeWordMatchCase", "ёж", soWholeWord | soMatchCase, "ёжик ёж", {{10, 4}}},
    Utf8PlainCase{"InvalidByteNotInsideCharacter", "\xB6", soMatchCase, "ж\xB6", {{3, 1}}},
    Utf8PlainCase{"InvalidByteIgnoringCase", "\xB6", 0, "ж\xB6", {{3, 1}}},
    Utf8PlainCase{"Emoji", "😀", 0, "a😀b😀", {{2, 4}, {7, 4}}}));

// Every match the reference finds: at each character start, the pattern's
// characters against the text's, compared through their case folds.
std::vector<std::pair<int, int>> ReferenceMatches(const std::u32string& pattern, const std::string& text) {
    std::vector<std::pair<int, int>> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t p = i;
        bool ok = true;
        for (char32_t c : pattern) {
            if (p >= text.size()) {
                ok = false;
                break;
            }
            const utf8::Char t = utf8::Decode(text, p);
            if (utf8::Fold(t.cp) != utf8::Fold(c)) {
                ok = false;
                break;
            }
            p += static_cast<size_t>(t.len);
        }
        if (ok) {
            out.emplace_back(static_cast<int>(i) + 1, static_cast<int>(p - i));
            i = p;
        } else {
            i += static_cast<size_t>(utf8::Decode(text, i).len);
        }
    }
    return out;
}

// Random texts and patterns from letters with case forms of one and of several
// lengths (Cyrillic в and its rounded form, k and the Kelvin sign), invalid bytes
// and emoji: the candidate scan misses nothing and invents nothing.
TEST(Utf8PlainSearch, AgreesWithCharacterReference) {
    const std::u32string alphabet = U"вВ\u1C80kK\u212AжЖёЁaA😀×";
    std::mt19937 rng(2026);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int iter = 0; iter < 3000; ++iter) {
        std::u32string pattern;
        for (size_t k = 0, n = 1 + pick(4); k < n; ++k) pattern.push_back(alphabet[pick(alphabet.size())]);
        std::string text;
        for (size_t k = 0, n = pick(40); k < n; ++k) {
            if (pick(12) == 0) text.push_back(static_cast<char>(0x80 + pick(0x80)));  // a stray byte
            else utf8::Append(text, alphabet[pick(alphabet.size())]);
        }
        std::string p;
        for (char32_t c : pattern) utf8::Append(p, c);
        TCodeEditSearch e;
        e.SetCharModel(SearchCharModel::Utf8);
        e.SetPattern(p);
        const auto expected = ReferenceMatches(pattern, text);
        ASSERT_EQ(Matches(e, text), expected) << p << " in " << text;
        ASSERT_EQ(e.CountInBlock(text), expected.size());
        const size_t first = e.FindInBlock(text, false);
        ASSERT_EQ(first == std::string::npos, expected.empty());
    }
}

}  // namespace
