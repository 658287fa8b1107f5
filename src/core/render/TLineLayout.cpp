/*
 * Maps a window of one line's tab-expanded cells to the bytes and characters they show. It then
 * gives those cells token attributes and turns them into background runs and text runs for a
 * canvas. Map starts each line: it resets tokens, selection, caret-line look and marks, and it
 * sets FirstByte and EndByte, which ScanTokens and ApplyTokens use to skip tokens that never reach
 * the window. AssignToken walks the cells with a cursor that only moves forward, so tokens come in
 * byte order after each Map. BackgroundRuns and TextRuns only read the per-cell arrays.
 */
#include "core/render/TLineLayout.h"

#include <algorithm>

namespace pelm {

void TLineLayout::Map(std::string_view text, int tabWidth, int expandedWidth, int firstCell, int endCell,
                      const TCharModel& model) {
    text_ = text;
    model_ = &model;
    tabWidth_ = tabWidth;
    u0_ = firstCell;
    u1_ = std::max(firstCell, endCell);
    const auto n = static_cast<size_t>(u1_ - u0_);
    cellByte_.assign(n, -1);
    cellChar_.assign(n, ' ');
    cellAttr_.assign(n, nullptr);
    tokenCursor_ = 0;
    s0_ = s1_ = 0;
    caretLine_ = false;
    whitespace_ = nullptr;
    marks_.clear();

    const int len = static_cast<int>(text.size());
    // This fast path holds when each byte is one character of one cell, which needs a single-byte
    // model with no tab widening. Example: a 10-byte line in the window [4, 20) maps cells 4..9 to
    // bytes 4..9, leaves cells 10..19 virtual, and gives the bytes [4, 10).
    if (model.SingleByte() && expandedWidth == len) {
        // Cells are bytes: cell c shows byte c.
        lineCells_ = len;
        for (int c = u0_; c < std::min(u1_, len); ++c) {
            cellByte_[static_cast<size_t>(c - u0_)] = c;
            cellChar_[static_cast<size_t>(c - u0_)] = static_cast<unsigned char>(text[static_cast<size_t>(c)]);
        }
        b0_ = std::min(u0_, len);
        b1_ = std::min(u1_, len);
        return;
    }
    // The characters from the one at the window's first cell to the window's
    // end, each over its cells.
    lineCells_ = expandedWidth;
    // The byte range starts empty (FirstByte above EndByte), so a window past the text leaves no
    // bytes, and ScanTokens and ApplyTokens then return at once.
    b0_ = len;
    b1_ = 0;
    const TTabRule tabs(tabWidth);
    // The character covering the window's first cell may begin to the left of it, as a tab
    // spanning cells 6..8 does for a window from cell 7; its cells before the window are not
    // written.
    const TCharSpan first = model.CharAtCell(text, u0_, tabs);
    // A zero length means the window lies past the text, so every cell stays virtual.
    if (first.Length == 0) return;
    model.ForEachChar(
        text.substr(first.Byte), tabs,
        [&](const TCharSpan& ch) {
            if (ch.Cell >= u1_) return false;
            // ForEachChar reports bytes relative to the substring, so first.Byte is added back to
            // get line offsets.
            const int i = static_cast<int>(first.Byte + ch.Byte);
            b0_ = std::min(b0_, i);
            b1_ = i + static_cast<int>(ch.Length);
            const auto shown = static_cast<unsigned char>(ch.Tab ? ' ' : text[static_cast<size_t>(i)]);
            // A character that crosses the window's end, such as a tab, is cut at the window's
            // last cell.
            const int to = static_cast<int>(std::min<int64_t>(ch.Cell + ch.Cells, u1_));
            for (int k = std::max(static_cast<int>(ch.Cell), u0_); k < to; ++k) {
                cellByte_[static_cast<size_t>(k - u0_)] = i;
                cellChar_[static_cast<size_t>(k - u0_)] = shown;
            }
            return true;
        },
        first.Cell);
}

void TLineLayout::AssignToken(int start, int end, THighlighterAttributes* attribute) {
    // Window cells map to non-decreasing bytes; virtual cells (-1) come last.
    const int n = u1_ - u0_;
    // The scan resumes where the previous token's skipping stopped, so with tokens in line order
    // the cells are not rescanned from the start for each token; a virtual cell (-1) ends the
    // scan.
    int k = tokenCursor_;
    while (k < n && cellByte_[static_cast<size_t>(k)] >= 0 && cellByte_[static_cast<size_t>(k)] < start) ++k;
    tokenCursor_ = k;
    for (int j = k; j < n && cellByte_[static_cast<size_t>(j)] >= 0 && cellByte_[static_cast<size_t>(j)] < end; ++j)
        cellAttr_[static_cast<size_t>(j)] = attribute;
}

void TLineLayout::ScanTokens(TCustomHighlighter& hl, std::string_view text, int lineIndex, uint32_t startState) {
    if (b0_ >= b1_) return;
    if (lineIndex == 0) hl.ResetState();
    else hl.SetState(startState);
    hl.StartLine(text, lineIndex);
    while (!hl.AtLineEnd()) {
        const int ts = hl.TokenStart();
        // A token starting at or past EndByte cannot reach the window, and one ending at or before
        // FirstByte is scanned but not assigned.
        if (ts >= b1_) break;
        const int te = hl.ScanPosition();
        if (te > b0_) AssignToken(ts, te, hl.TokenAttribute());
        hl.NextToken();
    }
}

void TLineLayout::ApplyTokens(const std::vector<int32_t>& starts, const std::vector<THighlighterAttributes*>& attributes,
                              int lineLength) {
    if (b0_ >= b1_) return;
    const auto count = static_cast<int>(starts.size());
    // upper_bound minus one finds the token holding FirstByte. With starts {0, 5, 12} and
    // FirstByte 7 it gives index 1, the token [5, 12); a FirstByte before the first start gives
    // -1, which is clamped to 0.
    int i = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), b0_) - starts.begin()) - 1;
    for (i = std::max(i, 0); i < count && starts[static_cast<size_t>(i)] < b1_; ++i) {
        const int te = i + 1 < count ? starts[static_cast<size_t>(i + 1)] : lineLength;
        AssignToken(starts[static_cast<size_t>(i)], te, attributes[static_cast<size_t>(i)]);
    }
}

TColor TLineLayout::lineBackground(const TRenderStyle& style) const {
    if (caretLine_ && style.ActiveLineColor != clNone) return style.ActiveLineColor;
    if (whitespace_ && style.TokenColours) return whitespace_->Background();
    return style.Color;
}

TColor TLineLayout::RowBackground(const TRenderStyle& style) const {
    return WholeRowSelected() ? style.SelectedBackground : lineBackground(style);
}

TColor TLineLayout::cellBackground(int cell, const TRenderStyle& style, TColor lineBg) const {
    // The order of precedence is the selection, then the marks in the order they were added (the
    // first holding the cell's byte wins), then the caret line, then the token's own background,
    // then the line's background.
    if (Selected(cell)) return style.SelectedBackground;
    if (!marks_.empty() && cell >= u0_ && cell < u1_) {
        const int byte = cellByte_[static_cast<size_t>(cell - u0_)];
        for (const Mark& m : marks_)
            if (byte >= m.first && byte < m.end) return m.colour;
    }
    // The caret line's colour covers the tokens' own backgrounds.
    if (caretLine_ && style.ActiveLineColor != clNone) return lineBg;
    const THighlighterAttributes* a = CellAttribute(cell);
    if (a && style.TokenColours && a->Background() != clNone) return a->Background();
    return lineBg;
}

void TLineLayout::BackgroundRuns(int first, int end, const TRenderStyle& style, std::vector<BackgroundRun>& out) const {
    out.clear();
    const TColor lineBg = lineBackground(style);
    int k = first;
    while (k < end) {
        const TColor bg = cellBackground(k, style, lineBg);
        // Adjacent cells of one colour merge: cells 0..9 with cells 3..4 selected give the runs
        // [0,3), [3,5) and [5,10).
        int j = k + 1;
        while (j < end && cellBackground(j, style, lineBg) == bg) ++j;
        out.push_back(BackgroundRun{k, j, bg});
        k = j;
    }
}

void TLineLayout::TextRuns(int first, int end, const TRenderStyle& style, std::vector<TextRun>& out) const {
    out.clear();
    int k = first;
    while (k < end) {
        // Bytes up to 32 (blanks, tabs and virtual cells) never start a run; they are drawn only
        // inside a run.
        if (CellByte(k) <= 32) {
            ++k;
            continue;
        }
        // A run goes on while the token and the selection stay the same.
        THighlighterAttributes* a = CellAttribute(k);
        const bool sel = Selected(k);
        int j = k + 1;
        while (j < end && CellAttribute(j) == a && Selected(j) == sel) ++j;
        const TFontStyles fontStyle = a ? a->Style() : 0;
        TColor fg = style.FontColor;
        if (sel) fg = style.SelectedForeground;
        else if (a && style.TokenColours && a->Foreground() != clNone) fg = a->Foreground();
        // Blanks at the end show nothing unless a line runs under or through
        // them; virtual cells have no characters to draw.
        int last = j;
        if (!(fontStyle & (fsUnderline | fsStrikeOut)))
            while (last > k && CellByte(last - 1) <= 32) --last;
        while (last > k && cellByte_[static_cast<size_t>(last - 1 - u0_)] < 0) --last;
        // Cell k shows a glyph, so it is not virtual and the trims above leave at least one cell.
        // The bytes end after the whole character of the last kept cell.
        const auto from = static_cast<size_t>(cellByte_[static_cast<size_t>(k - u0_)]);
        const size_t to = model_->NextStart(text_, static_cast<size_t>(cellByte_[static_cast<size_t>(last - 1 - u0_)]));
        out.push_back(TextRun{k, last, text_.substr(from, to - from), fontStyle, fg});
        k = j;
    }
}

}  // namespace pelm
