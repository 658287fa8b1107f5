#pragma once
// The word-wrap map: how each line of the buffer is cut into display rows. Kept
// only while word wrap is on. Rows and lines are 1-based in the interface.
//
// A big document is not cut all at once: a line may be pending, standing for
// one row (of length 0) until it is wrapped. Whoever shows rows wraps the lines
// it needs (WrapLines) and the rest in slices of idle time (WrapSome). The
// hooks that follow the buffer wrap what they touch.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelm {

class TCodeEditStringList;

class TCodeEditWordWrap {
public:
    using BreakSet = std::array<bool, 256>;

    TCodeEditWordWrap(const TCodeEditStringList& lines) : lines_(lines) {}

    // Rebuilds the whole map for a row width of `visibleColumns` cells (at most
    // 255): at most about `budget` bytes of text are wrapped now, from the first
    // line on; the lines after stay pending.
    void Rebuild(int visibleColumns, const BreakSet& breakChars, size_t budget = SIZE_MAX);
    void Reset();

    // Following the buffer (0-based indexes, as the buffer's hooks give them).
    // Inserted lines past `budget` bytes of text stay pending.
    void LinesInserted(int index, int count, size_t budget = SIZE_MAX);
    void LinesDeleted(int index, int count);
    // Re-wraps one line; true when its number of rows changed.
    bool LinePut(int index);

    // Wraps the pending lines among the 0-based lines first..last; true when
    // there were any.
    bool WrapLines(int first, int last);
    // Wraps pending lines from where the last slice stopped, about `budget`
    // bytes of text; true when none is left pending.
    bool WrapSome(size_t budget);
    bool Complete() const { return pendingCount_ == 0; }
    bool IsPending(int index) const { return pending_[static_cast<size_t>(index)] != 0; }

    int RowWidth() const { return width_; }
    int ShortestRow() const { return shortest_; }
    int LineCount() const { return static_cast<int>(lineEnd_.size()); }
    int RowCount() const { return lineEnd_.empty() ? 0 : lineEnd_.back(); }
    // First row of a line; for a line past the end, the row after the last.
    int RowOfLine(int line) const;
    int RowsOfLine(int line) const;
    // The line holding a row; rows past the end give the last line + the excess.
    int LineOfRow(int row) const;
    // Length in cells of a row (0..255).
    int RowLength(int row) const;

    // Cuts an expanded line into row lengths with the break rules. Exposed for tests.
    static void WrapLine(const char* cells, int n, const std::vector<bool>* tabInner, int width,
                         int shortest, const BreakSet& breakChars, std::vector<uint8_t>& out);

private:
    void wrapIndex(int index, std::vector<uint8_t>& out) const;
    int rowStart(int index) const { return index == 0 ? 0 : lineEnd_[static_cast<size_t>(index - 1)]; }
    // Lines first..last as pending lines of one row each, inserted before first.
    void insertPending(int first, int count);
    // The last line from first on whose text, with the lines before it, stays
    // within budget bytes (at least first).
    int lastWithin(int first, int last, size_t budget) const;

    const TCodeEditStringList& lines_;
    BreakSet breaks_{};
    int width_ = 1;
    int shortest_ = 1;
    std::vector<int> lineEnd_;       // per line: index just past its last row
    std::vector<uint8_t> rowLength_; // per row: length in cells
    std::vector<uint8_t> pending_;   // per line: 1 while not wrapped yet
    int pendingCount_ = 0;
    int nextPending_ = 0;            // where the next slice looks first
};

}  // namespace pelm
