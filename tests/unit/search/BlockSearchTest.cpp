// The plain engine's vectorised scan against the straightforward line search it
// replaced (a Boyer-Moore-Horspool scan, kept here as the reference), on random
// texts and patterns in every option combination, line by line and in blocks of
// lines.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/platform/Cp1251.h"
#include "core/search/TCodeEditSearch.h"

using namespace pelm;

namespace {

// The line search as first written: Horspool's skip on the byte after the
// window, a full compare where the last byte matches, non-overlapping matches.
std::vector<int> ReferencePositions(const std::string& pattern, SearchOptions options, const std::string& lineText) {
    const bool sensitive = options & soMatchCase, whole = options & soWholeWord;
    std::array<unsigned char, 256> tr{};
    std::array<bool, 256> delimiter{};
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        tr[c] = sensitive ? b : cp1251::ToLower(b);
        delimiter[c] = !cp1251::IsAlphaNumeric(b) && c != '_';
    }
    const int m = static_cast<int>(pattern.size());
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    std::array<int, 256> shift{};
    shift.fill(m + 1);
    for (int j = 1; j <= m; ++j) shift[tr[p[j - 1]]] = m + 1 - j;
    const unsigned char last = tr[p[m - 1]];
    int lookAt = 1;
    while (lookAt < m && last != tr[p[m - 1 - lookAt]]) ++lookAt;

    std::vector<int> out;
    const int len = static_cast<int>(lineText.size());
    if (len < m) return out;
    const auto* line = reinterpret_cast<const unsigned char*>(lineText.data());
    auto at = [&](int i) { return i < len ? tr[line[i]] : tr[0]; };
    int run = m - 1;
    while (run < len) {
        if (at(run) != last) {
            run += shift[at(run + 1)];
            continue;
        }
        const int start = run - m + 1;
        int j = 0;
        while (j < m && tr[line[start + j]] == tr[p[j]]) ++j;
        const bool wordOk = !whole || ((start == 0 || delimiter[line[start - 1]]) &&
                                       (start + m >= len || delimiter[line[start + m]]));
        if (j == m && wordOk) {
            out.push_back(start + 1);
            run += m;
            continue;
        }
        run += lookAt;
        if (run >= len) break;
        run += shift[at(run)] - 1;
    }
    return out;
}

// Letters in both cases (Latin and Cyrillic, with Ё/ё), digits, the underscore
// and separators: the bytes whose case and word class matter.
const std::string kAlphabet = std::string("aAbB_ -1") + "\xC0\xE0\xC1\xE1\xA8\xB8" + ".=";

std::string RandomText(std::mt19937& rng, size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s.push_back(kAlphabet[rng() % kAlphabet.size()]);
    return s;
}

const SearchOptions kOptionSets[] = {0, soMatchCase, soWholeWord, soMatchCase | soWholeWord};

TEST(BlockSearch, LinesAgreeWithReference) {
    std::mt19937 rng(19);
    TCodeEditSearch e;
    for (int iter = 0; iter < 30000; ++iter) {
        const std::string pat = RandomText(rng, 1 + rng() % (iter % 5 == 0 ? 20 : 4));
        const std::string line = RandomText(rng, rng() % (iter % 3 == 0 ? 120 : 24));
        const SearchOptions o = kOptionSets[iter % 4];
        e.SetSearchOptions(o);
        e.SetPattern(pat);
        const int n = e.FindAllInLine(line);
        const std::vector<int> got(e.Positions().begin(), e.Positions().end());
        ASSERT_EQ(n, static_cast<int>(got.size()));
        ASSERT_EQ(got, ReferencePositions(pat, o, line)) << "'" << pat << "' in '" << line << "' options " << int(o);
    }
}

TEST(BlockSearch, BlocksAgreeWithLineByLine) {
    // A block of lines with mixed line breaks: the count is the sum over its
    // lines, a forward find lands in the first line with a match, a backward
    // find in the last.
    std::mt19937 rng(1251);
    TCodeEditSearch e;
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    for (int iter = 0; iter < 6000; ++iter) {
        std::vector<std::string> lines(1 + rng() % 12);
        std::string block;
        std::vector<size_t> starts;
        for (size_t k = 0; k < lines.size(); ++k) {
            lines[k] = RandomText(rng, rng() % (iter % 4 == 0 ? 70 : 14));
            starts.push_back(block.size());
            block += lines[k];
            if (k + 1 < lines.size() || rng() % 2) block += breaks[rng() % 3];
        }
        const std::string pat = RandomText(rng, 1 + rng() % 3);
        const SearchOptions o = kOptionSets[iter % 4];
        e.SetSearchOptions(o);
        e.SetPattern(pat);
        size_t total = 0;
        int firstLine = -1, lastLine = -1;
        for (size_t k = 0; k < lines.size(); ++k) {
            const size_t n = ReferencePositions(pat, o, lines[k]).size();
            total += n;
            if (n && firstLine < 0) firstLine = static_cast<int>(k);
            if (n) lastLine = static_cast<int>(k);
        }
        ASSERT_EQ(e.CountInBlock(block), total) << "'" << pat << "' options " << int(o);
        auto lineOf = [&](size_t at) {
            if (at == std::string::npos) return -1;
            return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        };
        ASSERT_EQ(lineOf(e.FindInBlock(block, false)), firstLine) << "'" << pat << "' options " << int(o);
        ASSERT_EQ(lineOf(e.FindInBlock(block, true)), lastLine) << "'" << pat << "' options " << int(o);
    }
}

TEST(BlockSearch, PatternWithLineBreakMatchesNoLine) {
    TCodeEditSearch e;
    e.SetPattern("a\nb");
    EXPECT_EQ(e.CountInBlock("a\nb\na\nb"), 0u);
    EXPECT_EQ(e.FindInBlock("a\nb", false), std::string_view::npos);
    EXPECT_EQ(e.FindInBlock("a\nb", true), std::string_view::npos);
}

}  // namespace
