// The word-wrap map built in parts: pending lines wrapped on demand and in
// slices, edits to pending and wrapped lines, and the editor keeping its view
// on its top line while the rest of a big document is wrapped.
#include <gtest/gtest.h>

#include <random>

#include "EditorTestUtil.h"

using namespace pelm;
using namespace editortest;

namespace {

// Marks every byte from 0 to 32 as a break character. The map under test and the reference map use
// the same set, so their rows can be compared.
TCodeEditWordWrap::BreakSet blanksBreak() {
    TCodeEditWordWrap::BreakSet b{};
    for (int c = 0; c <= 32; ++c) b[c] = true;
    return b;
}

// Builds a line of 0 to 39 pieces drawn from a fixed set. Lines therefore range from empty to far
// wider than the 12 columns used below, and they mix tabs, single and double blanks with unbroken
// runs.
std::string randomLine(std::mt19937& rng) {
    static const char pieces[][8] = {"word ", "ab", "\t", "x", "<p>", "  ", "long"};
    std::string s;
    const int n = static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) s += pieces[rng() % std::size(pieces)];
    return s;
}

// Every wrapped line's rows equal those of a map built whole.
void expectWrappedLinesMatch(const TCodeEditWordWrap& m, const TCodeEditStringList& lines, int width,
                             const std::string& trace) {
    // The reference is rebuilt with no budget, so every line is wrapped and none is pending.
    TCodeEditWordWrap fresh(lines);
    fresh.Rebuild(width, blanksBreak());
    ASSERT_EQ(m.LineCount(), fresh.LineCount()) << trace;
    for (int line = 1; line <= lines.Count(); ++line) {
        // A pending line stands in as a single row, so only its row count is checked, not its row
        // lengths.
        if (m.IsPending(line - 1)) {
            ASSERT_EQ(m.RowsOfLine(line), 1) << trace << " line " << line;
            continue;
        }
        ASSERT_EQ(m.RowsOfLine(line), fresh.RowsOfLine(line)) << trace << " line " << line;
        for (int r = 0; r < fresh.RowsOfLine(line); ++r)
            ASSERT_EQ(m.RowLength(m.RowOfLine(line) + r), fresh.RowLength(fresh.RowOfLine(line) + r))
                << trace << " line " << line;
    }
    // Total rows agree only once nothing is pending, because each pending line is counted as one
    // row however long it is.
    if (m.Complete()) ASSERT_EQ(m.RowCount(), fresh.RowCount()) << trace;
}

TEST(LazyWrap, PartsAndEditsAgreeWithAWholeMap) {
    constexpr int Width = 12;
    constexpr size_t Budget = 300;  // bytes of text wrapped at once
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        TCodeEditStringList lines;
        std::vector<std::string> text;
        for (int i = 0; i < 120; ++i) text.push_back(randomLine(rng));
        lines.AppendLines(text);
        TCodeEditWordWrap m(lines);
        // A 300-byte budget wraps only part of the 120 lines. The assert makes sure pending lines
        // exist for the edits and reads to land on.
        m.Rebuild(Width, blanksBreak(), Budget);
        ASSERT_FALSE(m.Complete());
        // The trace collects every step, so a failure reports the whole sequence that led to it.
        std::string trace = "seed " + std::to_string(seed) + ":";
        for (int step = 0; step < 30; ++step) {
            const int n = lines.Count();
            const int i = static_cast<int>(rng() % static_cast<unsigned>(n));
            switch (rng() % 6) {
            case 0:
                trace += " put " + std::to_string(i);
                lines.SetStrings(i, randomLine(rng));
                m.LinePut(i);
                break;
            case 1: {
                const int count = static_cast<int>(rng() % 30) + 1;
                trace += " insert " + std::to_string(i) + "+" + std::to_string(count);
                for (int k = 0; k < count; ++k) lines.Insert(i, randomLine(rng));
                // The map is told after the list has changed. The inserted lines may be wrapped
                // within the budget or left pending.
                m.LinesInserted(i, count, Budget);
                break;
            }
            case 2:
                // Deletion is skipped on a single line, so the list never becomes empty.
                if (n > 1) {
                    trace += " delete " + std::to_string(i);
                    lines.Delete(i);
                    m.LinesDeleted(i, 1);
                }
                break;
            case 3: {
                const int last = std::min(n - 1, i + static_cast<int>(rng() % 10));
                trace += " wrap " + std::to_string(i) + ".." + std::to_string(last);
                // WrapLines wraps the range on demand whatever the budget, so each line in it must
                // come out non-pending.
                m.WrapLines(i, last);
                for (int k = i; k <= last; ++k) ASSERT_FALSE(m.IsPending(k)) << trace;
                break;
            }
            default:
                trace += " slice";
                m.WrapSome(Budget);
                break;
            }
            expectWrappedLinesMatch(m, lines, Width, trace);
        }
        // WrapSome returns true once the map is complete; the loop drains it one slice at a time.
        while (!m.WrapSome(Budget)) {
        }
        expectWrappedLinesMatch(m, lines, Width, trace + " finished");
        ASSERT_TRUE(m.Complete());
    }
}

// A document bigger than what is wrapped at once: 200,000 lines of 30 and 60
// characters, the long ones two rows in a window of 40 columns.
TEST(LazyWrap, ViewAndCaretLinesFirstTheRestInSlices) {
    TCustomCodeEdit e;
    e.SetClientSize(e.GutterSpan() + 2 + 40 * e.CellPixelWidth(), 20 * e.RowPixelHeight());
    ASSERT_EQ(e.VisibleColumns(), 40);
    std::vector<std::string> text;
    // Line L is 60 characters when L is even and 30 when L is odd. In 40 columns the long lines
    // take two rows (40 + 20) and the short ones one.
    for (int i = 0; i < 200000; ++i) text.push_back(std::string(i % 2 ? 60 : 30, 'a' + i % 26));
    e.Lines().AppendLines(text);
    e.SetFirstRow(60001);
    ASSERT_EQ(e.TopLine(), 60001);

    e.SetWordWrap(true);
    ASSERT_FALSE(e.WrapComplete());
    const TCodeEditWordWrap* m = e.WrapMap();
    EXPECT_EQ(e.TopLine(), 60001);
    for (int line = 60001; line <= 60001 + e.VisibleRows(); ++line) EXPECT_FALSE(m->IsPending(line - 1)) << line;
    EXPECT_EQ(m->RowsOfLine(60002), 2);

    // The caret sent to a pending line far below: its line is wrapped as it comes into view.
    e.SetCaretPos({45, 90000});
    e.EnsureCaretVisible();
    EXPECT_FALSE(m->IsPending(90000 - 1));
    EXPECT_EQ(e.CaretDisplayPos().Column, 5);
    EXPECT_EQ(e.CaretDisplayPos().Row, e.RowOfLine(90000) + 1);
    const int top = e.TopLine();
    const int caretRowInView = e.CaretDisplayPos().Row - e.FirstRow();

    int slices = 0;
    // Rows added above the view during idle slices must not move the top line or the caret's row
    // within the view.
    while (!e.WrapIdleSlice()) {
        ++slices;
        ASSERT_EQ(e.TopLine(), top);
        ASSERT_EQ(e.CaretDisplayPos().Row - e.FirstRow(), caretRowInView);
    }
    EXPECT_GT(slices, 0);
    EXPECT_EQ(e.TopLine(), top);
    // 100000 one-row lines plus 100000 two-row lines give 300000 rows.
    EXPECT_EQ(e.RowCount(), 300000);
    EXPECT_EQ(e.RowOfLine(90000), 134999);
}

}  // namespace
