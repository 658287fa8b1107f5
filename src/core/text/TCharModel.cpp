/*
 * Implements the whole-line measures of the character model: plainness, width in cells, and
 * conversions between byte columns and cells, along with the one-byte-per-cell view and tab
 * expansion. Each method has two paths. The single-byte path finds tabs with memchr and counts the
 * stretches between them by arithmetic. The other path visits every character through ForEachChar
 * and the virtual primitives. Both paths take tab widths from the same TTabRule, so they agree.
 * CellToColumn is built on CharAtCell, and CellView on IsPlain and LineCells.
 */
#include "core/text/TCharModel.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace pelm {

namespace {

const char* findTab(const char* p, const char* end) {
    return static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
}

// Cells are counted in 64 bits; a result returned as int saturates at INT_MAX instead of wrapping.
int clampCell(int64_t cell) { return static_cast<int>(std::min<int64_t>(cell, INT_MAX)); }

}  // namespace

bool TCharModel::IsPlain(std::string_view s) const {
    if (s.empty()) return true;
    // With one cell per byte, a line is plain exactly when it holds no tab.
    if (singleByte_) return !findTab(s.data(), s.data() + s.size());
    bool plain = true;
    // The tab width does not matter here, since the walk stops at the first character that is a
    // tab or is not one byte and one cell.
    ForEachChar(s, TTabRule(1), [&](const TCharSpan& c) {
        plain = !c.Tab && c.Length == 1 && c.Cells == 1;
        return plain;
    });
    return plain;
}

int64_t TCharModel::LineCells(std::string_view s, const TTabRule& tabs) const {
    int64_t cells = 0;
    if (singleByte_) {
        // The stretches between tabs are counted whole.
        const char* p = s.data();
        const char* end = p + s.size();
        while (p < end) {
            const char* tab = findTab(p, end);
            if (!tab) return cells + (end - p);
            // For example, with width 4 and "ab\tc", the stretch "ab" gives 2 cells, the tab
            // reaches stop 4, and "c" then makes 5.
            cells = tabs.NextStop(cells + (tab - p));
            p = tab + 1;
        }
        return cells;
    }
    ForEachChar(s, tabs, [&](const TCharSpan& c) {
        cells = c.Cell + c.Cells;
        return true;
    });
    return cells;
}

int TCharModel::ColumnToCell(std::string_view s, int column, const TTabRule& tabs) const {
    // The length is capped so the int arithmetic below cannot overflow. target is the 0-based byte
    // index, clamped into the line.
    const int len = static_cast<int>(std::min<size_t>(s.size(), INT_MAX));
    const int target = std::clamp(column - 1, 0, len);
    int64_t cell = 0;
    if (singleByte_) {
        const char* p = s.data();
        const char* end = p + target;
        while (p < end) {
            const char* tab = findTab(p, end);
            if (!tab) {
                cell += end - p;
                break;
            }
            cell = tabs.NextStop(cell + (tab - p));
            p = tab + 1;
        }
    } else {
        ForEachChar(s, tabs, [&](const TCharSpan& c) {
            // The walk stops at the first character that starts at or after the target byte,
            // keeping the cell after the previous character.
            if (c.Byte >= static_cast<size_t>(target)) return false;
            if (c.Byte + c.Length > static_cast<size_t>(target)) {
                cell = c.Cell;  // inside this character
                return false;
            }
            cell = c.Cell + c.Cells;
            return true;
        });
    }
    // Virtual space adds one cell per byte past the end. For line "ab" and column 6: target is 2,
    // cell is 2, plus 6-1-2=3, plus 1 gives 6.
    return clampCell(cell + std::max(0, column - 1 - len) + 1);
}

TCharSpan TCharModel::CharAtCell(std::string_view s, int64_t cell, const TTabRule& tabs) const {
    int64_t covered = 0;  // cells of the characters passed
    if (singleByte_) {
        // The stretches between tabs are passed whole.
        const char* begin = s.data();
        const char* p = begin;
        const char* end = p + s.size();
        while (p < end) {
            const char* tab = findTab(p, end);
            const char* stop = tab ? tab : end;
            // The cell falls in this stretch, where byte offset and cell offset move together.
            if (cell < covered + (stop - p)) {
                const auto byte = static_cast<size_t>(p - begin) + static_cast<size_t>(cell - covered);
                return TCharSpan{byte, 1, cell, 1, false};
            }
            covered += stop - p;
            if (!tab) break;
            const int span = tabs.Span(covered);
            // A cell anywhere inside a tab's span maps to the tab, whose Cell is its first cell.
            if (cell < covered + span) return TCharSpan{static_cast<size_t>(tab - begin), 1, covered, span, true};
            covered += span;
            p = tab + 1;
        }
        return TCharSpan{s.size(), 0, covered, 0, false};
    }
    TCharSpan found{s.size(), 0, 0, 0, false};
    ForEachChar(s, tabs, [&](const TCharSpan& c) {
        covered = c.Cell + c.Cells;
        // The walk goes on while the cell lies beyond the character; found keeps the character
        // that covers it, if any.
        if (cell < covered) found = c;
        return cell >= covered;
    });
    // Nothing covered the cell, so it is past the end, and Cell reports the line's width.
    if (found.Length == 0) found.Cell = covered;
    return found;
}

int TCharModel::CellToColumn(std::string_view s, int cell, const TTabRule& tabs, bool ceil) const {
    const int64_t target = static_cast<int64_t>(cell) - 1;
    // A cell left of the line counts as the first character's.
    const TCharSpan c = CharAtCell(s, std::max<int64_t>(target, 0), tabs);
    // Past the end, the column grows by the distance from the width. For line "ab" and cell 5:
    // target 4, c.Cell 2, giving 2+1+2=5.
    if (c.Length == 0) return clampCell(static_cast<int64_t>(s.size()) + 1 + std::max<int64_t>(0, target - c.Cell));
    // ceil matters only when the cell is not the character's first one.
    const bool first = target == c.Cell || !ceil;
    return static_cast<int>(first ? c.Byte + 1 : c.Byte + c.Length + 1);
}

std::string_view TCharModel::CellView(std::string_view s, const TTabRule& tabs, std::string& scratch,
                                      std::vector<bool>* inner) const {
    if (inner) inner->clear();
    // A plain line comes back without touching scratch.
    if (IsPlain(s)) return s;
    const auto cells = static_cast<size_t>(LineCells(s, tabs));
    scratch.clear();
    scratch.reserve(cells);
    if (inner) inner->assign(cells, false);
    const char filler = tabs.Width() == 1 ? ' ' : '\t';
    // The cells after a character's first continue it.
    const auto continues = [&](size_t first, size_t end) {
        if (!inner) return;
        for (size_t k = first + 1; k < end; ++k) (*inner)[k] = true;
    };
    if (singleByte_) {
        for (const char c : s) {
            if (c != '\t') {
                scratch += c;
                continue;
            }
            const size_t at = scratch.size();
            // Each byte so far took one cell, so scratch's size is the current cell that the tab's
            // span is measured from.
            scratch.append(static_cast<size_t>(tabs.Span(static_cast<int64_t>(at))), filler);
            continues(at, scratch.size());
        }
        return scratch;
    }
    ForEachChar(s, tabs, [&](const TCharSpan& c) {
        const size_t at = scratch.size();
        // A character without a cell of its own marks the one before it.
        scratch.append(static_cast<size_t>(c.Cells), c.Tab ? filler : s[c.Byte]);
        continues(at, scratch.size());
        return true;
    });
    return scratch;
}

void TCharModel::AppendExpanded(std::string_view s, const TTabRule& tabs, std::string& out) const {
    if (singleByte_) {
        const size_t start = out.size();
        for (const char c : s) {
            // The tab is measured from where this line began in out, not from out's own start.
            if (c == '\t') out.append(static_cast<size_t>(tabs.Span(static_cast<int64_t>(out.size() - start))), ' ');
            else out += c;
        }
        return;
    }
    ForEachChar(s, tabs, [&](const TCharSpan& c) {
        if (c.Tab) out.append(static_cast<size_t>(c.Cells), ' ');
        else out.append(s.substr(c.Byte, c.Length));
        return true;
    });
}

}  // namespace pelm
