// The UTF-8 character model: where characters start, how many bytes and cells
// they take, for valid sequences of every length, combining marks, wide
// characters and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/TUtf8Model.h"
#include "core/text/Utf8.h"

using namespace pelm;

namespace {

// This is the one UTF-8 model that every test in this file asks.
const TCharModel& M = Utf8Model();

struct Chars {
    std::vector<std::string> bytes;
    std::vector<int> cells;
};

Chars Split(std::string_view s) {
    Chars out;
    // The lambda returns true at each character, and the walk covers the whole text. The width-4
    // tab rule matters only where a case holds a tab.
    M.ForEachChar(s, TTabRule(4), [&](const TCharSpan& c) {
        out.bytes.emplace_back(s.substr(c.Byte, c.Length));
        out.cells.push_back(c.Cells);
        return true;
    });
    return out;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> chars;
    std::vector<int> cells;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Utf8Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Utf8Split, CharactersAndCells) {
    const SplitCase& c = GetParam();
    const Chars got = Split(c.text);
    EXPECT_EQ(got.bytes, c.chars);
    EXPECT_EQ(got.cells, c.cells);
    // Every step agrees with the walk: next, previous, start of any byte inside.
    size_t at = 0;
    // Each character from the walk must agree with NextStart and PrevStart at its edges. Each byte
    // inside it must lead back to its first byte, and only that first byte counts as a character
    // start.
    for (const std::string& ch : got.bytes) {
        EXPECT_EQ(M.NextStart(c.text, at), at + ch.size());
        EXPECT_EQ(M.PrevStart(c.text, at + ch.size()), at);
        for (size_t k = 0; k < ch.size(); ++k) {
            EXPECT_EQ(M.CharStart(c.text, at + k), at) << "byte " << at + k;
            EXPECT_EQ(M.IsCharStart(c.text, at + k), k == 0);
        }
        at += ch.size();
    }
}

// Bytes that do not form valid UTF-8 each stand alone and take two cells. This includes the
// overlong C0 AF and the encoded surrogate ED A0 80. A combining mark joins the character before
// it, unless it starts the line or follows a tab or an invalid byte.
const SplitCase splitCases[] = {
    {"Ascii", "ab", {"a", "b"}, {1, 1}},
    {"TwoBytes", "caf\xC3\xA9", {"c", "a", "f", "\xC3\xA9"}, {1, 1, 1, 1}},
    {"Cyrillic", "\xD0\xBF\xD1\x80", {"\xD0\xBF", "\xD1\x80"}, {1, 1}},
    {"ThreeBytesArrow", "a\xE2\x86\x92" "b", {"a", "\xE2\x86\x92", "b"}, {1, 1, 1}},
    {"CjkIsWide", "\xE4\xB8\xAD" "x", {"\xE4\xB8\xAD", "x"}, {2, 1}},
    {"EmojiIsWide", "\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}, {2, 1}},
    // e + U+0301: one character, one cell.
    {"CombiningStaysWithItsLetter", "e\xCC\x81x", {"e\xCC\x81", "x"}, {1, 1}},
    {"SeveralMarks", "a\xCC\x81\xCC\xA7" "b", {"a\xCC\x81\xCC\xA7", "b"}, {1, 1}},
    {"MarkOnAWideCharacter", "\xE4\xB8\xAD\xCC\x81", {"\xE4\xB8\xAD\xCC\x81"}, {2}},
    {"MarkAtTheStartStandsAlone", "\xCC\x81" "a", {"\xCC\x81", "a"}, {1, 1}},
    {"MarkAfterATabStandsAlone", "\t\xCC\x81", {"\t", "\xCC\x81"}, {4, 1}},
    {"InvalidByteIsACharacterOfTwoCells", "a\xFF" "b", {"a", "\xFF", "b"}, {1, 2, 1}},
    {"StrayContinuation", "\x80\x80", {"\x80", "\x80"}, {2, 2}},
    {"TruncatedSequence", "\xE2\x86" "a", {"\xE2", "\x86", "a"}, {2, 2, 1}},
    {"Overlong", "\xC0\xAF", {"\xC0", "\xAF"}, {2, 2}},
    {"Surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}, {2, 2, 2}},
    {"MarkAfterAnInvalidByteStandsAlone", "\xFF\xCC\x81", {"\xFF", "\xCC\x81"}, {2, 1}},
    {"ZeroWidthSpaceTakesACell", "a\xE2\x80\x8B" "b", {"a", "\xE2\x80\x8B", "b"}, {1, 1, 1}},
};
INSTANTIATE_TEST_SUITE_P(Text, Utf8Split, ::testing::ValuesIn(splitCases));

TEST(Utf8Model, CellsAndColumns) {
    // "中é→x": cells 0-1, 2, 3, 4; bytes 0-2, 3-4, 5-7, 8.
    const std::string s = "\xE4\xB8\xAD\xC3\xA9\xE2\x86\x92x";
    const TTabRule tabs(8);
    EXPECT_EQ(M.LineCells(s, tabs), 5);
    // Column 4 is byte 3, where é starts, and é sits at cell 3 because the wide character takes
    // cells 1 and 2.
    EXPECT_EQ(M.ColumnToCell(s, 4, tabs), 3);
    EXPECT_EQ(M.ColumnToCell(s, 9, tabs), 5);
    // Past the line's 5 cells, each further column is one cell. Byte 10 is therefore cell 7.
    EXPECT_EQ(M.ColumnToCell(s, 11, tabs), 7);  // virtual space
    // A cell inside a wide character maps back to its start. With ceil it maps to the next
    // character's column instead.
    EXPECT_EQ(M.CellToColumn(s, 2, tabs), 1);   // the wide character's second cell
    EXPECT_EQ(M.CellToColumn(s, 2, tabs, true), 4);
    EXPECT_EQ(M.CellToColumn(s, 4, tabs), 6);
    // A tab after a wide character reaches the stop counted in cells.
    EXPECT_EQ(M.LineCells("\xE4\xB8\xAD\t", TTabRule(4)), 4);
    EXPECT_FALSE(M.IsPlain("caf\xC3\xA9"));
    EXPECT_TRUE(M.IsPlain("cafe"));
}

TEST(Utf8Model, WordsAndCodePoints) {
    TWordBytes word{};
    // The word table marks only ASCII a to z. The code below still counts ж, é and the
    // Arabic-Indic digit as word characters, but not the arrow or the stray byte.
    for (int c = 'a'; c <= 'z'; ++c) word[static_cast<size_t>(c)] = true;
    const std::string s = "\xD0\xB6\xE2\x86\x92\xC3\xA9\xFF\xD9\xA3";  // ж → é 0xFF ٣
    EXPECT_TRUE(M.IsWordChar(s, 0, word));
    EXPECT_FALSE(M.IsWordChar(s, 2, word));
    EXPECT_TRUE(M.IsWordChar(s, 5, word));
    EXPECT_FALSE(M.IsWordChar(s, 7, word));
    EXPECT_TRUE(M.IsWordChar(s, 8, word));  // an Arabic-Indic digit
    EXPECT_EQ(M.CodePoint(s, 0), U'\u0436');
    EXPECT_EQ(M.CodePoint(s, 2), U'\u2192');
    // A byte that is not UTF-8 reports kInvalidBase plus its own value. Here that is 0xFF at byte
    // 7.
    EXPECT_EQ(M.CodePoint(s, 7), utf8::kInvalidBase + 0xFF);
}

}  // namespace

namespace {

// Random lines of valid characters of every length, marks, tabs and stray
// bytes: the walk forward, the steps back, the start of every byte and the
// cell mapping agree on any bytes.
TEST(Utf8Model, StepsAndCellsAgreeOnRandomBytes) {
    // Some pieces are cut-off or invalid sequences, so joined pieces can form characters not in
    // the list. For example, "\xE2\x86" followed by "\x80" makes one valid three-byte character.
    const char* pieces[] = {"a", "\t", "\xC3\xA9", "\xE2\x86\x92", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "\xCC\x81",
                            "\xFF", "\x80", "\xE2\x86", "\xF0\x9F", "\xC0\xAF", "\xED\xA0\x80", " "};
    uint32_t seed = 12345;
    // This is a linear congruential step that returns 15 bits of the new state.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const TTabRule tabs(4);
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        const int n = static_cast<int>(next() % 12);
        for (int k = 0; k < n; ++k) s += pieces[next() % (sizeof pieces / sizeof *pieces)];
        SCOPED_TRACE(::testing::PrintToString(s));
        size_t expected = 0;
        int64_t cell = 0;
        // Each span must begin where the last one ended and take at least one byte and one cell.
        // Its Cell must equal the running total of cells.
        M.ForEachChar(s, tabs, [&](const TCharSpan& c) {
            EXPECT_EQ(c.Byte, expected);
            EXPECT_GE(c.Length, 1u);
            EXPECT_GE(c.Cells, 1);
            EXPECT_EQ(c.Cell, cell);
            EXPECT_EQ(M.NextStart(s, c.Byte), c.Byte + c.Length);
            if (c.Byte > 0) EXPECT_TRUE(M.IsCharStart(s, M.PrevStart(s, c.Byte)));
            EXPECT_EQ(M.PrevStart(s, c.Byte + c.Length), c.Byte);
            for (size_t k = 0; k < c.Length; ++k) EXPECT_EQ(M.CharStart(s, c.Byte + k), c.Byte);
            // The column is the span's 1-based byte position. ColumnToCell and CellToColumn must
            // map it to the span's first cell and back.
            const int column = static_cast<int>(c.Byte) + 1;
            EXPECT_EQ(M.ColumnToCell(s, column, tabs), c.Cell + 1);
            EXPECT_EQ(M.CellToColumn(s, static_cast<int>(c.Cell) + 1, tabs), column);
            expected = c.Byte + c.Length;
            cell += c.Cells;
            return true;
        });
        // After the walk, the spans must cover every byte. Their cells must add up to LineCells.
        EXPECT_EQ(expected, s.size());
        EXPECT_EQ(M.LineCells(s, tabs), cell);
    }
}

}  // namespace
