// The character model's contract: columns and cells inside and beyond a line,
// tabs at every cell position, the one-byte-per-cell view, and the character
// steps. The Windows-1251 model answers inline; the same table is asked of it
// through the character primitives a multi-byte model supplies, so that the
// general whole-line code is held to the same answers. A small two-byte model
// shows the general code with characters of several bytes and two cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/TCp1251Model.h"
#include "unit/text/PairModel.h"

using namespace pelm;

namespace {

// Windows-1251 asked through the primitives, as a multi-byte model is.
class GenericCp1251 : public TCp1251Model {
public:
    GenericCp1251() : TCp1251Model(false) {}
};

std::vector<const TCharModel*> SingleByteModels() {
    static const GenericCp1251 generic;
    return {&Cp1251Model(), &generic};
}

const char* NameOf(const TCharModel* m) { return m->SingleByte() ? "inline" : "generic"; }

struct LineCase {
    std::string text;
    int tabWidth;
    int lineCells;
    std::vector<int> cellOfColumn;  // columns 1, 2, ... (past the end too)
    std::vector<int> columnOfCell;  // cells 1, 2, ...
    std::vector<int> columnOfCellCeil;
};

void CheckLine(const TCharModel& m, const LineCase& c) {
    const TTabRule tabs(c.tabWidth);
    SCOPED_TRACE(::testing::Message() << NameOf(&m) << " \"" << c.text << "\" tab " << c.tabWidth);
    EXPECT_EQ(m.LineCells(c.text, tabs), c.lineCells);
    for (size_t k = 0; k < c.cellOfColumn.size(); ++k)
        EXPECT_EQ(m.ColumnToCell(c.text, static_cast<int>(k) + 1, tabs), c.cellOfColumn[k]) << "column " << k + 1;
    for (size_t k = 0; k < c.columnOfCell.size(); ++k) {
        EXPECT_EQ(m.CellToColumn(c.text, static_cast<int>(k) + 1, tabs), c.columnOfCell[k]) << "cell " << k + 1;
        EXPECT_EQ(m.CellToColumn(c.text, static_cast<int>(k) + 1, tabs, true), c.columnOfCellCeil[k])
            << "ceil, cell " << k + 1;
    }
}

TEST(CharModel, ColumnsAndCellsInsideAndBeyondTheLine) {
    const LineCase cases[] = {
        {"abc", 8, 3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"", 8, 0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        // The tab spans cells 2-4; a cell inside it rounds up past it with ceil.
        {"a\tb", 4, 5, {1, 2, 5, 6, 7}, {1, 2, 2, 2, 3, 4, 5}, {1, 2, 3, 3, 3, 4, 5}},
        {"a\tb", 1, 3, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"ab\t", 8, 8, {1, 2, 3, 9, 10}, {1, 2, 3, 3, 3, 3, 3, 3, 4, 5}, {1, 2, 3, 4, 4, 4, 4, 4, 4, 5}},
        // A line of only tabs.
        {"\t\t", 8, 16, {1, 9, 17, 18},
         {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4},
         {1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4}},
        {"\t\t\t", 4, 12, {1, 5, 9, 13, 14}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 5},
         {1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5}},
    };
    for (const TCharModel* m : SingleByteModels())
        for (const LineCase& c : cases) CheckLine(*m, c);
}

// A tab after c cells, for every c up to two stops on, reaches the first
// multiple of the width above c.
TEST(CharModel, TabAtEveryCellPosition) {
    for (const TCharModel* m : SingleByteModels()) {
        for (const int tw : {1, 4, 8}) {
            const TTabRule tabs(tw);
            for (int c = 0; c <= 2 * tw + 1; ++c) {
                int stop = 0;
                while (stop <= c) stop += tw;
                const std::string s = std::string(static_cast<size_t>(c), 'x') + "\ty";
                SCOPED_TRACE(::testing::Message() << NameOf(m) << " tab " << tw << " after " << c);
                EXPECT_EQ(tabs.Span(c), stop - c);
                EXPECT_EQ(m->CellsAt(s, static_cast<size_t>(c), c, tabs), stop - c);
                EXPECT_EQ(m->LineCells(s, tabs), stop + 1);
                EXPECT_EQ(m->ColumnToCell(s, c + 1, tabs), c + 1);
                EXPECT_EQ(m->ColumnToCell(s, c + 2, tabs), stop + 1);
                for (int cell = c + 1; cell <= stop; ++cell) {
                    EXPECT_EQ(m->CellToColumn(s, cell, tabs), c + 1) << cell;
                    EXPECT_EQ(m->CellToColumn(s, cell, tabs, true), cell == c + 1 ? c + 1 : c + 2) << cell;
                }
                EXPECT_EQ(m->CellToColumn(s, stop + 1, tabs), c + 2);
            }
        }
    }
}

TEST(TabRule, SpanAndStopBeforeForAnyWidth) {
    for (const int tw : {1, 2, 3, 4, 5, 7, 8, 16, 100, 256}) {
        const TTabRule tabs(tw);
        for (int cell = 0; cell < 3 * tw + 2; ++cell) {
            int next = 0;
            while (next <= cell) next += tw;
            EXPECT_EQ(tabs.NextStop(cell), next) << tw << " " << cell;
            if (cell == 0) continue;
            int before = 0;
            while (before + tw < cell) before += tw;
            EXPECT_EQ(tabs.StopBefore(cell), before) << tw << " " << cell;
        }
    }
    EXPECT_EQ(TTabRule(0).Width(), 1);
}

TEST(CharModel, OneBytePerCellViewAndExpansion) {
    for (const TCharModel* m : SingleByteModels()) {
        SCOPED_TRACE(NameOf(m));
        std::string scratch, out;
        std::vector<bool> inner;
        // A tab's cells are tab bytes, a later cell of it continues it.
        EXPECT_EQ(m->CellView("a\tb", TTabRule(4), scratch, &inner), "a\t\t\tb");
        EXPECT_EQ(inner, (std::vector<bool>{false, false, true, true, false}));
        // One cell wide, a tab shows as a space.
        EXPECT_EQ(m->CellView("a\tb", TTabRule(1), scratch, &inner), "a b");
        EXPECT_EQ(inner, (std::vector<bool>{false, false, false}));
        // A plain line is its own view.
        const std::string_view plain = "plain";
        EXPECT_EQ(m->CellView(plain, TTabRule(4), scratch, &inner).data(), plain.data());
        EXPECT_TRUE(inner.empty());
        EXPECT_TRUE(m->IsPlain(plain));
        EXPECT_FALSE(m->IsPlain("a\tb"));

        m->AppendExpanded("a\tb\t", TTabRule(4), out);
        EXPECT_EQ(out, "a   b   ");
        out = "xx";  // counted from the appended text's own start
        m->AppendExpanded("\t", TTabRule(4), out);
        EXPECT_EQ(out, "xx    ");
    }
}

TEST(CharModel, SingleByteStepsAndClasses) {
    TWordBytes word{};
    word['a'] = word[0xE0] = true;
    const std::string s = "a\xE0.";
    for (const TCharModel* m : SingleByteModels()) {
        SCOPED_TRACE(NameOf(m));
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(m->NextStart(s, i), i + 1);
            EXPECT_TRUE(m->IsCharStart(s, i));
            EXPECT_EQ(m->CellsAt(s, i, 7, TTabRule(8)), 1);
            if (i > 0) {
                EXPECT_EQ(m->PrevStart(s, i), i - 1);
            }
        }
        EXPECT_TRUE(m->IsWordChar(s, 0, word));
        EXPECT_TRUE(m->IsWordChar(s, 1, word));
        EXPECT_FALSE(m->IsWordChar(s, 2, word));
        EXPECT_FALSE(m->IsWordChar(s, 3, word));  // virtual space
        EXPECT_EQ(m->CodePoint(s, 1), U'\u0430');  // Cyrillic small a
    }
}

TEST(CharModel, FiveMegabyteLine) {
    std::string body;
    body.reserve(5u << 20);
    while (body.size() < (5u << 20)) body += "word ";
    const int len = static_cast<int>(body.size());
    const std::string line = body + "\tend";
    const int stop = (len / 8 + 1) * 8;
    for (const TCharModel* m : SingleByteModels()) {
        SCOPED_TRACE(NameOf(m));
        const TTabRule tabs(8);
        EXPECT_TRUE(m->IsPlain(body));
        EXPECT_EQ(m->LineCells(body, tabs), len);
        EXPECT_EQ(m->LineCells(line, tabs), stop + 3);
        EXPECT_EQ(m->ColumnToCell(line, len + 2, tabs), stop + 1);
        EXPECT_EQ(m->ColumnToCell(line, len + 10, tabs), stop + 9);  // beyond the end
        EXPECT_EQ(m->CellToColumn(line, stop, tabs), len + 1);
        EXPECT_EQ(m->CellToColumn(line, stop, tabs, true), len + 2);
        EXPECT_EQ(m->CellToColumn(line, stop + 4, tabs), len + 5);
        std::string scratch;
        const std::string_view view = m->CellView(line, tabs, scratch);
        ASSERT_EQ(static_cast<int>(view.size()), stop + 3);
        EXPECT_EQ(view.substr(view.size() - 4), "\tend");
    }
}

// Characters of one and two bytes, one and two cells, and a tab after them:
// bytes a | C1 81 | E2 82 | TAB | b  take cells 1 | 2 | 3-4 | 5-8 | 9.
TEST(CharModel, MultiByteCharactersThroughTheSameOperations) {
    const test::TPairModel m;
    const std::string s = "a\xC1\x81\xE2\x82\tb";
    CheckLine(m, LineCase{s, 4, 9,
                          {1, 2, 2, 3, 3, 5, 9, 10, 11},
                          {1, 2, 4, 4, 6, 6, 6, 6, 7, 8, 9},
                          {1, 2, 4, 6, 6, 7, 7, 7, 7, 8, 9}});
    const size_t next[] = {1, 3, 3, 5, 5, 6, 7, 8, 9};
    const size_t prev[] = {0, 0, 1, 1, 3, 3, 5, 6, 7};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(m.NextStart(s, i), next[i]) << i;
        if (i > 0) {
            EXPECT_EQ(m.PrevStart(s, i), prev[i]) << i;
        }
        EXPECT_EQ(m.IsCharStart(s, i), i != 2 && i != 4) << i;
    }
    EXPECT_EQ(m.CellsAt(s, 3, 2, TTabRule(4)), 2);
    EXPECT_FALSE(m.IsPlain(s));
    EXPECT_FALSE(m.IsPlain("a\xC1\x81"));
    EXPECT_TRUE(m.IsPlain("a\xC1"));  // a lead without its continuation is one byte

    std::string scratch, out;
    std::vector<bool> inner;
    EXPECT_EQ(m.CellView(s, TTabRule(4), scratch, &inner), "a\xC1\xE2\xE2\t\t\t\tb");
    EXPECT_EQ(inner, (std::vector<bool>{false, false, false, true, false, true, true, true, false}));
    m.AppendExpanded(s, TTabRule(4), out);
    EXPECT_EQ(out, "a\xC1\x81\xE2\x82    b");

    TWordBytes word{};
    EXPECT_TRUE(m.IsWordChar(s, 1, word));
    EXPECT_FALSE(m.IsWordChar(s, 0, word));
}

}  // namespace
