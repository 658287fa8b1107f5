/*
 * Splits each line into display rows for word wrap and converts between 1-based line and row
 * numbers. rowLength_ holds each row's cell count. lineEnd_ holds, for each line, the running row
 * count up to and including that line. pending_ flags lines whose rows are not computed yet; each
 * such line holds one placeholder row of length 0. Rebuild and LinesInserted wrap as much as a
 * byte budget allows and leave the rest pending for WrapSome to finish in later slices, while
 * LinePut and LinesDeleted keep the three arrays in step with edits.
 */
#include "core/editor/TCodeEditWordWrap.h"

#include <algorithm>
#include <string>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

namespace {
// Row lengths are stored as uint8_t, so no row may exceed this; the wrap width is clamped to it
// too.
constexpr int MaxRowLength = 255;
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// While more than width cells remain, a row ends after the last break character among its cells
// shortest+1 to width-1, or else at width cells; a blank at the cut point makes the row absorb the
// whole blank run instead. Example: width 80 with shortest 54 gives break rows of 56 to 80 cells.
void TCodeEditWordWrap::WrapLine(const char* cells, int n, const std::vector<bool>* tabInner, int width,
                                 int shortest, const BreakSet& breakChars, std::vector<uint8_t>& out) {
    // tabInner[k]: cell k continues a tab that started in an earlier cell, so
    // no row may start there.
    auto splitsTab = [&](int k) { return tabInner && k < n && (*tabInner)[static_cast<size_t>(k)]; };
    int start = 0;
    bool any = false;
    while (start + width < n) {
        int p = start + width;
        int end = -1;
        if (isBlank(cells[p])) {
            // Blanks stay at the end of a row: the row runs over the whole blank run.
            end = p;
            while (end < n && isBlank(cells[end])) ++end;
        } else {
            for (int k = width - 1; k >= shortest + 1; --k)
                if (breakChars[static_cast<unsigned char>(cells[start + k])]) {
                    end = start + k + 1;
                    break;
                }
            if (end < 0) end = p;
        }
        // A long blank run can push a row past MaxRowLength, so the row is cut there.
        if (end - start > MaxRowLength) {
            end = start + MaxRowLength;
            while (end > start + 1 && splitsTab(end)) --end;
        }
        while (end > start + 1 && splitsTab(end)) --end;
        out.push_back(static_cast<uint8_t>(end - start));
        any = true;
        start = end;
    }
    // The rest of the line is its last row; an empty line has one empty row.
    if (start < n || !any) {
        while (n - start > MaxRowLength) {
            int end = start + MaxRowLength;
            while (end > start + 1 && splitsTab(end)) --end;
            out.push_back(static_cast<uint8_t>(end - start));
            start = end;
        }
        out.push_back(static_cast<uint8_t>(n - start));
    }
}

void TCodeEditWordWrap::wrapIndex(int index, std::vector<uint8_t>& out) const {
    // The line one byte per cell; cells that continue a character (a tab's
    // later cells) are marked, so that no row starts there.
    std::string scratch;
    std::vector<bool> inner;
    const std::string_view text =
        lines_.CharModel().CellView(lines_.Line(index), TTabRule(lines_.TabWidth()), scratch, &inner);
    // An empty inner means the line has no tab cells, so null is passed.
    WrapLine(text.data(), static_cast<int>(text.size()), inner.empty() ? nullptr : &inner, width_, shortest_, breaks_,
             out);
}

void TCodeEditWordWrap::Reset() {
    lineEnd_.clear();
    rowLength_.clear();
    pending_.clear();
    pendingCount_ = 0;
    nextPending_ = 0;
}

void TCodeEditWordWrap::Rebuild(int visibleColumns, const BreakSet& breakChars, size_t budget) {
    breaks_ = breakChars;
    // shortest_ confines the break search to roughly the last third of a row. Example: 30 columns
    // gives shortest 20, so cells 21 to 29 are searched.
    width_ = std::max(1, std::min(visibleColumns, MaxRowLength));
    shortest_ = std::max(1, width_ - width_ / 3);
    Reset();
    const int n = lines_.Count();
    if (n == 0) return;
    // Room for lines of a row or two, so that slices seldom move the rows.
    rowLength_.reserve(static_cast<size_t>(n) * 2);
    // Every line starts pending; only the lines from 0 that fit the budget are wrapped now, and
    // WrapSome handles the rest.
    insertPending(0, n);
    WrapLines(0, lastWithin(0, n - 1, budget));
}

void TCodeEditWordWrap::insertPending(int first, int count) {
    // Each new line gets one zero-length placeholder row where line first's rows begin. The ends
    // of the lines from first on are raised by count before the new entries go in front of them.
    // Example: base 7 and count 3 give ends 8, 9, 10.
    const int base = rowStart(first);
    rowLength_.insert(rowLength_.begin() + base, static_cast<size_t>(count), uint8_t{0});
    for (size_t k = static_cast<size_t>(first); k < lineEnd_.size(); ++k) lineEnd_[k] += count;
    lineEnd_.insert(lineEnd_.begin() + first, static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k) lineEnd_[static_cast<size_t>(first + k)] = base + k + 1;
    pending_.insert(pending_.begin() + first, static_cast<size_t>(count), uint8_t{1});
    pendingCount_ += count;
    // Moving nextPending_ back lets WrapSome reach the new lines on its next pass.
    if (first < nextPending_) nextPending_ = first;
}

// Returns the line where the running size (length plus one per line) reaches budget, or last, so
// at least line first is always included. Example: budget 100 and 60-byte lines stop at first + 1.
int TCodeEditWordWrap::lastWithin(int first, int last, size_t budget) const {
    size_t bytes = 0;
    int k = first;
    for (; k < last; ++k) {
        bytes += lines_.Line(k).size() + 1;
        if (bytes >= budget) break;
    }
    return k;
}

bool TCodeEditWordWrap::WrapLines(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, LineCount() - 1);
    while (first <= last && !pending_[static_cast<size_t>(first)]) ++first;
    while (last >= first && !pending_[static_cast<size_t>(last)]) --last;
    if (first > last) return false;
    // The new rows of first..last (a line already wrapped keeps its rows),
    // put in place of the old ones in one step.
    const int base = rowStart(first);
    const int oldEnd = lineEnd_[static_cast<size_t>(last)];
    std::vector<uint8_t> rows;
    // oldStart holds where line i's old rows begin; it is read from lineEnd_ before that entry is
    // overwritten with the new end.
    int oldStart = base;
    for (int i = first; i <= last; ++i) {
        int& end = lineEnd_[static_cast<size_t>(i)];
        uint8_t& pending = pending_[static_cast<size_t>(i)];
        if (pending) {
            wrapIndex(i, rows);
            pending = 0;
            --pendingCount_;
        } else {
            rows.insert(rows.end(), rowLength_.begin() + oldStart, rowLength_.begin() + end);
        }
        oldStart = end;
        end = base + static_cast<int>(rows.size());
    }
    const int oldCount = oldEnd - base;
    const int now = static_cast<int>(rows.size());
    // The block between base and oldEnd is grown or shrunk so the new rows fit exactly, and the
    // ends of all later lines move by the difference.
    if (now > oldCount) rowLength_.insert(rowLength_.begin() + oldEnd, static_cast<size_t>(now - oldCount), uint8_t{0});
    else if (now < oldCount) rowLength_.erase(rowLength_.begin() + base + now, rowLength_.begin() + oldEnd);
    std::copy(rows.begin(), rows.end(), rowLength_.begin() + base);
    if (now != oldCount)
        for (size_t k = static_cast<size_t>(last) + 1; k < lineEnd_.size(); ++k) lineEnd_[k] += now - oldCount;
    return true;
}

bool TCodeEditWordWrap::WrapSome(size_t budget) {
    if (pendingCount_ == 0) return true;
    const int n = LineCount();
    int first = std::clamp(nextPending_, 0, n);
    while (first < n && !pending_[static_cast<size_t>(first)]) ++first;
    if (first == n) {
        first = 0;
        while (!pending_[static_cast<size_t>(first)]) ++first;
    }
    const int last = lastWithin(first, n - 1, budget);
    WrapLines(first, last);
    // The next slice starts after this one, so repeated calls walk the lines in order.
    nextPending_ = last + 1;
    return pendingCount_ == 0;
}

void TCodeEditWordWrap::LinesInserted(int index, int count, size_t budget) {
    // index may equal LineCount(), which appends the lines at the end.
    if (index < 0 || index > LineCount() || count <= 0) return;
    insertPending(index, count);
    WrapLines(index, lastWithin(index, index + count - 1, budget));
}

void TCodeEditWordWrap::LinesDeleted(int index, int count) {
    if (index < 0 || index >= LineCount() || count <= 0) return;
    count = std::min(count, LineCount() - index);
    int base = rowStart(index);
    // last is the row just past the deleted lines' rows. Those rows and flags are removed,
    // pendingCount_ drops by the number of pending lines among them, and the ends of later lines
    // drop by the number of removed rows.
    int last = lineEnd_[static_cast<size_t>(index + count - 1)];
    rowLength_.erase(rowLength_.begin() + base, rowLength_.begin() + last);
    lineEnd_.erase(lineEnd_.begin() + index, lineEnd_.begin() + index + count);
    pendingCount_ -= static_cast<int>(std::count(pending_.begin() + index, pending_.begin() + index + count, uint8_t{1}));
    pending_.erase(pending_.begin() + index, pending_.begin() + index + count);
    int removed = last - base;
    for (size_t k = static_cast<size_t>(index); k < lineEnd_.size(); ++k) lineEnd_[k] -= removed;
    // nextPending_ moves back with the lines after the deleted ones, but never below index.
    if (nextPending_ > index) nextPending_ = std::max(index, nextPending_ - count);
}

// Rewraps one changed line at once, pending or not. Returns true when its row count changed,
// meaning the rows after it have moved.
bool TCodeEditWordWrap::LinePut(int index) {
    if (index < 0 || index >= LineCount()) return false;
    const int old = RowsOfLine(index + 1);
    uint8_t& pending = pending_[static_cast<size_t>(index)];
    if (!pending) {
        pending = 1;
        ++pendingCount_;
    }
    WrapLines(index, index);
    return RowsOfLine(index + 1) != old;
}

int TCodeEditWordWrap::RowOfLine(int line) const {
    if (line <= 1) return 1;
    if (line - 1 > LineCount()) return RowCount() + (line - 1 - LineCount()) + 1;
    return lineEnd_[static_cast<size_t>(line - 2)] + 1;
}

int TCodeEditWordWrap::RowsOfLine(int line) const {
    // A line out of range counts as a single row.
    if (line < 1 || line > LineCount()) return 1;
    return lineEnd_[static_cast<size_t>(line - 1)] - (line == 1 ? 0 : lineEnd_[static_cast<size_t>(line - 2)]);
}

int TCodeEditWordWrap::LineOfRow(int row) const {
    if (row <= 1) return 1;
    if (row > RowCount()) return LineCount() + (row - RowCount());
    // First line whose end index reaches the row.
    auto it = std::lower_bound(lineEnd_.begin(), lineEnd_.end(), row);
    return static_cast<int>(it - lineEnd_.begin()) + 1;
}

// A row out of range has length 0.
int TCodeEditWordWrap::RowLength(int row) const {
    if (row < 1 || row > RowCount()) return 0;
    return rowLength_[static_cast<size_t>(row - 1)];
}

}  // namespace pelm
