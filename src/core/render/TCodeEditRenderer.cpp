/*
 * Paints editor rows. PaintRows groups rows by the line they belong to and hands each line to
 * paintLine. paintLine finds the tab-expanded cells in view, lays them out once through
 * layoutLine, then for each row clips, fills the row background and draws cell backgrounds, text
 * runs and wavy underlines. Lines of LongLineBytes or more take their tokens from longLineTokens,
 * which keeps one line's tokens keyed by line and start state; SetHighlighter, ForgetLines and
 * ForgetTokens clear that key. layout_, backgrounds_, texts_ and the wave vectors are scratch
 * reused from call to call.
 */
#include "core/render/TCodeEditRenderer.h"

#include <algorithm>

namespace pelm {

// Kept tokens belong to the old highlighter, so they are reset.
void TCodeEditRenderer::SetHighlighter(TCustomHighlighter* highlighter) {
    highlighter_ = highlighter;
    longLine_ = LongLineTokens();
}

// One line's tokens at most are kept; setting its line to 0 (none) drops them when it lies in the
// range.
void TCodeEditRenderer::ForgetLines(int firstLine, int lastLine) {
    if (longLine_.line >= firstLine && longLine_.line <= lastLine) longLine_.line = 0;
}

// Turns 1-based columns into 0-based cells through ColumnToCell; {0, 0} means nothing on this line
// is selected.
std::pair<int, int> TCodeEditRenderer::SelectedCells(const TCustomCodeEdit& editor, int line, int lineCells) {
    if (!editor.HasSelection()) return {0, 0};
    const TBufferCoord b = editor.SelBeginPos(), e = editor.SelEndPos();
    if (line < b.Line || line > e.Line) return {0, 0};
    switch (editor.SelectionMode()) {
        case smNormal: {
            const int s0 = line == b.Line ? editor.ColumnToCell(line, b.Column) - 1 : 0;
            // A line break inside the selection shows as one cell past the text.
            const int s1 = line == e.Line ? editor.ColumnToCell(line, e.Column) - 1 : lineCells + 1;
            return {s0, s1};
        }
        // Whole line: the end is INT_MAX, past any cell.
        case smLine:
            return {0, INT_MAX};
        // The same cell span on every line, taken from the anchor's and caret's own lines:
        // ColumnToCell giving 5 and 2 yields {1, 4}.
        case smColumn: {
            const TBufferCoord a = editor.AnchorPos(), c = editor.ActivePos();
            const int ca = editor.ColumnToCell(a.Line, a.Column) - 1;
            const int cc = editor.ColumnToCell(c.Line, c.Column) - 1;
            return {std::min(ca, cc), std::max(ca, cc)};
        }
    }
    return {0, 0};
}

void TCodeEditRenderer::PaintRows(TCanvas& canvas, const TCustomCodeEdit& editor, const TRenderStyle& style,
                                  int firstRow, int lastRow, int viewWidth) {
    const int rows = editor.RowCount();
    const int count = editor.Lines().Count();
    const int rowH = editor.RowPixelHeight();
    const int gs = editor.GutterSpan();
    int r = firstRow;
    while (r <= lastRow) {
        const int line = editor.LineOfRow(r);
        // Rows past the last row or line, or any row of an empty buffer, are filled with the
        // editor's colour one at a time; y counts from the first row shown.
        if (r > rows || line > count || count == 0) {
            const int y = (r - editor.FirstRow()) * rowH;
            canvas.FillRect(gs, y, viewWidth - gs, rowH, style.Color);
            ++r;
            continue;
        }
        // All rows of this line in view at once: a wrapped line is laid out once.
        const int lineLast = std::max(r, std::min(lastRow, editor.RowOfLine(line + 1) - 1));
        paintLine(canvas, editor, style, line, r, lineLast, viewWidth);
        r = lineLast + 1;
    }
}

void TCodeEditRenderer::layoutLine(const TCustomCodeEdit& editor, int line, int firstCell, int endCell) {
    const TCodeEditStringList& lines = editor.Lines();
    const std::string_view text = editor.LineText(line);
    const int len = static_cast<int>(text.size());
    // The string list is 0-based, so line - 1 indexes it while line is 1-based here.
    layout_.Map(text, editor.TabWidth(), lines.ExpandedWidth(line - 1), firstCell, endCell, lines.CharModel());

    const THighlighterAttributes* whitespace = nullptr;
    if (highlighter_ && line <= highlightedUpTo_) {
        // Tokens are only scanned when the cells in view hold bytes.
        if (layout_.FirstByte() < layout_.EndByte()) {
            const uint32_t startState = line == 1 ? 0 : static_cast<uint32_t>(lines.LineState(line - 2));
            if (len >= LongLineBytes) {
                const LongLineTokens& t = longLineTokens(line, text, startState);
                layout_.ApplyTokens(t.start, t.attr, len);
            } else {
                layout_.ScanTokens(*highlighter_, text, line - 1, startState);
            }
        }
    }
    // The whitespace look is taken whenever a highlighter is set, even on lines past
    // highlightedUpTo_.
    if (highlighter_) whitespace = highlighter_->RoleAttribute(hrWhitespace);
    const auto [s0, s1] = SelectedCells(editor, line, layout_.LineCells());
    layout_.SetSelection(s0, s1);
    layout_.SetLineLook(line == editor.CaretPos().Line, whitespace);
    for (const TextMark& m : marks_)
        if (m.Line == line) layout_.AddMark(m.FirstByte, m.EndByte, m.Colour);
}

void TCodeEditRenderer::paintLine(TCanvas& canvas, const TCustomCodeEdit& editor, const TRenderStyle& style, int line,
                                  int rowFrom, int rowTo, int viewWidth) {
    const int cellW = editor.CellPixelWidth();
    const int rowH = editor.RowPixelHeight();
    const int gs = editor.GutterSpan();
    const int firstRowOfLine = editor.RowOfLine(line);
    const TCodeEditWordWrap* map = editor.WordWrap() ? editor.WrapMap() : nullptr;

    // The cells of the line in view, 0-based in the tab-expanded line: each
    // painted row covers [rowStart, rowStart + its length).
    int u0, u1;
    int startOfFirst = 0;
    // With wrapping, u0 is the lengths of the line's rows above rowFrom and u1 adds the painted
    // rows: rows of 80, 80 and 30 painted from the second give u0 = 80, u1 = 190 plus the virtual
    // cells.
    if (map) {
        for (int r = firstRowOfLine; r < rowFrom; ++r) startOfFirst += map->RowLength(r);
        u0 = startOfFirst;
        u1 = u0;
        for (int r = rowFrom; r <= rowTo; ++r) u1 += map->RowLength(r);
        // Virtual cells after the last row's text (the caret may stand there).
        u1 += editor.VisibleColumns() + 1;
    } else {
        // Without wrapping, the cells from the first visible column across the view's width, with
        // two to spare.
        u0 = editor.FirstColumn() - 1;
        u1 = u0 + (viewWidth - gs) / cellW + 2;
    }
    layoutLine(editor, line, u0, u1);
    // Wave ranges are 0-based byte ranges [b0, b1); adding one makes the columns ColumnToCell
    // takes, and subtracting one makes 0-based cells.
    waveCells_.clear();
    if (decorations_) {
        waveBytes_.clear();
        decorations_->WavyRanges(line, waveBytes_);
        for (const auto& [b0, b1] : waveBytes_)
            waveCells_.emplace_back(editor.ColumnToCell(line, b0 + 1) - 1, editor.ColumnToCell(line, b1 + 1) - 1);
    }

    const int lastRowOfLine = editor.RowOfLine(line + 1) - 1;
    int rowStart = startOfFirst;
    for (int r = rowFrom; r <= rowTo; ++r) {
        const int y = (r - editor.FirstRow()) * rowH;
        // This row's cells, and where the line's cell 0 would stand.
        int c0, c1, x0;
        if (map) {
            c0 = rowStart;
            // Only the line's last row runs on to u1, so it includes the virtual cells after the
            // text; earlier rows end at their own length.
            c1 = r == lastRowOfLine ? u1 : rowStart + map->RowLength(r);
            // Places cell c0 two pixels right of the gutter, so each row starts drawing at its
            // first cell.
            x0 = gs + 2 - c0 * cellW;
            rowStart += map->RowLength(r);
        } else {
            c0 = u0;
            c1 = u1;
            x0 = gs + 2 - (editor.FirstColumn() - 1) * cellW;
        }
        // The clip keeps cells drawn from x0 off the gutter and inside this row.
        canvas.BeginClip(gs, y, viewWidth - gs, rowH);
        // The two pixels between the gutter and the text, and anything past the cells.
        canvas.FillRect(gs, y, viewWidth - gs, rowH, layout_.RowBackground(style));
        PaintCells(canvas, layout_, style, c0, c1, x0, y, cellW, rowH);
        paintWaves(canvas, c0, c1, x0, y, cellW, rowH);
        canvas.EndClip();
    }
}

// Cell backgrounds go first; text runs then draw with clNone, so their glyphs do not cover the run
// backgrounds.
void TCodeEditRenderer::PaintCells(TCanvas& canvas, const TLineLayout& layout, const TRenderStyle& style,
                                   int firstCell, int endCell, int x0, int y, int cellWidth, int rowHeight) {
    layout.BackgroundRuns(firstCell, endCell, style, backgrounds_);
    layout.TextRuns(firstCell, endCell, style, texts_);
    for (const auto& b : backgrounds_)
        canvas.FillRect(x0 + b.First * cellWidth, y, (b.End - b.First) * cellWidth, rowHeight, b.Color);
    for (const auto& t : texts_)
        canvas.TextRun(x0 + t.First * cellWidth, y, cellWidth, layout.CellText(t), t.Style, t.Foreground, clNone);
}

void TCodeEditRenderer::paintWaves(TCanvas& canvas, int c0, int c1, int x0, int y, int cellWidth, int rowHeight) {
    for (const auto& [w0, w1] : waveCells_) {
        // Clips each wave to this row's cells, so a wave across a wrap point is drawn as one piece
        // per row.
        const int a = std::max(w0, c0), b = std::min(w1, c1);
        if (a >= b) continue;
        // The wave sits at the bottom of the row, WavyHeight pixels high.
        canvas.WavyLine(x0 + a * cellWidth, y + rowHeight - TCanvas::WavyHeight, (b - a) * cellWidth,
                        decorations_->WavyColor());
    }
}

void TCodeEditRenderer::PaintRightEdge(TCanvas& canvas, const TCustomCodeEdit& editor, const TRenderStyle& style,
                                       int column, int height) {
    if (column <= 0) return;
    // The same x as a row's cell 0 without wrapping, moved by the column's cells, so the line
    // moves with horizontal scrolling.
    const int x = column * editor.CellPixelWidth() + editor.GutterSpan() + 2 -
                  (editor.FirstColumn() - 1) * editor.CellPixelWidth();
    // Scrolled left past the gutter: not drawn.
    if (x < editor.GutterSpan()) return;
    canvas.Line(x, 0, x, height, style.RightEdgeColor);
}

const TCodeEditRenderer::LongLineTokens& TCodeEditRenderer::longLineTokens(int line, std::string_view text,
                                                                           uint32_t startState) {
    LongLineTokens& t = longLine_;
    // A hit needs both the line and its start state, since the same text in another start state
    // gives other tokens.
    if (t.line == line && t.startState == startState) return t;
    t.line = line;
    t.startState = startState;
    t.start.clear();
    t.attr.clear();
    TCustomHighlighter& hl = *highlighter_;
    if (line == 1) hl.ResetState();
    else hl.SetState(startState);
    hl.StartLine(text, line - 1);
    // Tokens follow one another without gaps; empty ones paint nothing.
    while (!hl.AtLineEnd()) {
        if (hl.ScanPosition() > hl.TokenStart()) {
            // Starts and attributes are kept in parallel, one pair per non-empty token, as
            // ApplyTokens takes them.
            t.start.push_back(hl.TokenStart());
            t.attr.push_back(hl.TokenAttribute());
        }
        hl.NextToken();
    }
    return t;
}

}  // namespace pelm
