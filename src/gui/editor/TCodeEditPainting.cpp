// The editor widget's painting: the gutter of the visible rows, then their
// text through the core's renderer on a QPainter canvas, the gutter separator,
// the right edge and the caret.
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QVariant>
#include <algorithm>
#include <climits>

#include "gui/editor/EditorGlyphs.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

// A paint scans at most this much text for the states of the rows in view
// (some tens of milliseconds); an idle slice runs this long.
constexpr size_t PaintScanBytes = size_t{12} << 20;
// Each idle slice keeps scanning in 64 KiB steps until the states are complete or this many
// milliseconds have passed.
constexpr int IdleScanMs = 4;

// Bookmarks are drawn at this x; each other mark drawn on the same line goes BookmarkXoffset
// further right (x = 14, 26, ...).
constexpr int BookmarkLeftMargin = 2;
constexpr int BookmarkXoffset = 12;

}  // namespace

// Turns the clip rectangle into display rows: with rowH 16 and a clip from y 40 to 99, the rows in
// view are 2 to 6 (40/16, 99/16), offset by FirstRow.
void TCodeEdit::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const int rowH = model_->RowPixelHeight();
    const QRect clip = event->rect();
    const int firstVisible = std::max(0, clip.top() / rowH);
    const int lastVisible = std::max(firstVisible, clip.bottom() / rowH);
    const int firstRow = model_->FirstRow() + firstVisible;
    const int lastRow = model_->FirstRow() + lastVisible;
    paintGutter(p, firstRow, lastRow);

    // With a recorder set, the renderer draws into it and it passes every call on to the screen
    // canvas.
    TQtCanvas screen(p, faces_, ascent_, rowH, palette());
    TCanvas* canvas = &screen;
    if (recorder_) {
        recorder_->SetTarget(&screen);
        canvas = recorder_;
    }
    // The states the rows in view start from, as far as a short scan gets.
    const TCodeEditStringList& lines = model_->Lines();
    // The last row may lie past the document, so its line is clamped to the line count before the
    // states are scanned.
    const int lastLine = std::min(lines.Count(), model_->LineOfRow(lastRow));
    if (highlighter_ && !lines.EnsureLineStates(lastLine - 2, PaintScanBytes)) {
        plainFromLine_ = lines.StatesValidTo() + 2;
        renderer_.SetHighlightedUpTo(plainFromLine_ - 1);
    } else {
        renderer_.SetHighlightedUpTo(INT_MAX);
    }
    renderer_.PaintRows(*canvas, *model_, style_, firstRow, lastRow, viewport()->width());
    // Starts the idle scans only when work remains, so a complete document leaves no timers
    // running.
    if (highlighter_ && !lines.StatesComplete() && !stateScan_.isActive()) stateScan_.start();
    if (!model_->WrapComplete() && !wrapScan_.isActive()) wrapScan_.start();

    // The gutter's separator runs over the whole height.
    const int gs = model_->GutterSpan();
    if (gs > 0) {
        // gbsMiddle draws two one-pixel lines, the background colour at gs-2 and the gutter colour
        // at gs-1; gbsRight draws one background line at gs-1; gbsNone draws nothing.
        if (gutterBorder_ == gbsMiddle) {
            p.setPen(qcolor(style_.Color));
            p.drawLine(gs - 2, clip.top(), gs - 2, clip.bottom());
            p.setPen(qcolor(style_.GutterColor));
            p.drawLine(gs - 1, clip.top(), gs - 1, clip.bottom());
        } else if (gutterBorder_ == gbsRight) {
            p.setPen(qcolor(style_.Color));
            p.drawLine(gs - 1, clip.top(), gs - 1, clip.bottom());
        }
    }
    renderer_.PaintRightEdge(*canvas, *model_, style_, rightEdge_, viewport()->height());
    // The recorder is detached before the preedit and the caret, so these go straight to the
    // painter and are not recorded.
    if (recorder_) recorder_->SetTarget(nullptr);
    paintPreedit(p);
    paintCaret(p);
}

void TCodeEdit::scanStatesSlice() {
    const TCodeEditStringList& lines = model_->Lines();
    if (!highlighter_ || lines.StatesComplete()) return;
    QElapsedTimer clock;
    clock.start();
    while (!lines.EnsureLineStates(lines.Count() - 1, size_t{64} << 10) && clock.elapsed() < IdleScanMs) {
    }
    // Once the scan has gone past the first line the last paint drew plain, the whole viewport is
    // repainted so those rows get their colours.
    if (plainFromLine_ > 0 && lines.StatesValidTo() + 2 > plainFromLine_) {
        plainFromLine_ = 0;
        viewport()->update();
    }
    if (!lines.StatesComplete()) stateScan_.start();
}

void TCodeEdit::wrapSlice() {
    const int firstRow = model_->FirstRow();
    // WrapIdleSlice returns false while work remains, and the timer is started again for the next
    // slice.
    if (!model_->WrapIdleSlice()) wrapScan_.start();
    // The rows in view stay the same lines; only their numbers may move.
    if (model_->FirstRow() != firstRow) viewport()->update();
}

void TCodeEdit::paintGutter(QPainter& p, int firstRow, int lastRow) {
    if (model_->GutterSpan() <= 0) return;
    const int rows = model_->RowCount();
    const int count = model_->Lines().Count();
    for (int r = firstRow; r <= lastRow; ++r) {
        const int line = model_->LineOfRow(r);
        if (r > rows || line > count || count == 0) paintGutterRow(p, r, 0, false);
        else paintGutterRow(p, r, line, r == model_->RowOfLine(line));
    }
}

void TCodeEdit::paintGutterRow(QPainter& p, int row, int line, bool firstRowOfLine) {
    const int gs = model_->GutterSpan();
    if (gs <= 0) return;
    const int rowH = model_->RowPixelHeight();
    // y is relative to the top row in view, so rows above FirstRow get a negative y.
    const int y = (row - model_->FirstRow()) * rowH;
    const TCodeGutter& g = model_->Gutter();
    p.fillRect(QRect(0, y, gs, rowH), qcolor(style_.GutterColor));
    if (line <= 0) return;
    if (g.ShowLineNumbers && firstRowOfLine) {
        QString number = QString::number(g.ZeroStart ? line - 1 : line);
        const int digits = model_->AutoSizeDigitCount();
        if (number.size() < digits) {
            const QChar fill = g.LeadingZeros ? QLatin1Char('0') : QLatin1Char(' ');
            number = QString(digits - number.size(), fill) + number;
        }
        p.setFont(gutterFont_);
        p.setPen(qcolor(style_.FontColor));
        const int right = gs - g.RightOffset - 2;
        p.drawText(QRect(0, y, right, rowH), Qt::AlignRight | Qt::AlignVCenter, number.trimmed());
    }
    // Only continuation rows of a wrapped line get the wrap glyph, centred vertically and clipped
    // to this row's gutter cell.
    if (model_->WordWrap() && !firstRowOfLine) {
        const QPixmap glyph = WrapGlyph(p.device()->devicePixelRatioF());
        const QSize size = glyph.deviceIndependentSize().toSize();
        const int x = gs - g.RightOffset - size.width() - 2;
        p.save();
        p.setClipRect(QRect(0, y, gs, rowH));
        p.drawPixmap(x, y + (rowH - size.height()) / 2, glyph);
        p.restore();
    }
    if (firstRowOfLine && model_->Marks().Count() > 0) {
        const std::vector<TCodeEditMark*> marks = model_->Marks().MarksOnLine(line);
        if (!marks.empty()) {
            p.save();
            p.setClipRect(QRect(0, y, gs, rowH));
            // Bookmarks first, on top of each other; then the other marks side by side.
            const qreal dpr = p.device()->devicePixelRatioF();
            // Every visible bookmark is drawn at the same x, so several on one line overlap.
            for (const TCodeEditMark* m : marks)
                if (m->Visible && m->IsBookmark()) p.drawPixmap(BookmarkLeftMargin, y, BookmarkImage(m->ImageIndex, dpr));
            int k = 1;
            // k grows only when a mark is actually drawn, so hidden marks and marks without an
            // image leave no gap.
            for (const TCodeEditMark* m : marks)
                if (m->Visible && !m->IsBookmark() && !BookmarkImage(m->ImageIndex, dpr).isNull())
                    p.drawPixmap(BookmarkLeftMargin + BookmarkXoffset * k++, y, BookmarkImage(m->ImageIndex, dpr));
            p.restore();
        }
    }
}

void TCodeEdit::paintCaret(QPainter& p) {
    // The caret is not drawn without the keyboard focus, during the off phase of its blink, or
    // when its cell lies left of the text area or outside the viewport's height.
    if (!hasFocus() || !caretShown_) return;
    const TDisplayCoord d = model_->CaretDisplayPos();
    const auto [x, y] = model_->CellToPixels(d);
    const int cellW = model_->CellPixelWidth();
    const int rowH = model_->RowPixelHeight();
    if (x < model_->GutterSpan() || y < 0 || y >= viewport()->height()) return;
    QRect r;
    switch (model_->ActiveCaretType()) {
        case ctVerticalLine: r = QRect(x, y, 2, rowH); break;
        case ctHorizontalLine: r = QRect(x, y + rowH - 2, cellW, 2); break;
        // The half block covers the lower part: rowH 15 gives y + 7 and a height of 8, so odd
        // heights are covered fully.
        case ctHalfBlock: r = QRect(x, y + rowH / 2, cellW, rowH - rowH / 2); break;
        case ctBlock: r = QRect(x, y, cellW, rowH); break;
    }
    p.save();
    // XOR with white inverts the pixels underneath, so the caret shows on any background colour.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(r, Qt::white);
    p.restore();
}

QRect TCodeEdit::caretCellRect() const {
    const auto [x, y] = model_->CellToPixels(model_->CaretDisplayPos());
    return QRect(x, y, model_->CellPixelWidth(), model_->RowPixelHeight());
}

void TCodeEdit::paintPreedit(QPainter& p) {
    if (preedit_.isEmpty()) return;
    const QRect cell = caretCellRect();
    QFont font = font_;
    font.setUnderline(true);
    const QFontMetrics metrics(font);
    // The box is two pixels wider than the composed text and filled with the background colour so
    // that it hides the text beneath it.
    const QRect box(cell.x(), cell.y(), metrics.horizontalAdvance(preedit_) + 2, cell.height());
    p.fillRect(box, qcolor(style_.Color));
    p.setFont(font);
    p.setPen(qcolor(style_.FontColor));
    p.drawText(box.x(), box.y() + ascent_, preedit_);
}

QVariant TCodeEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        // Input methods are turned off while the editor is read-only.
        case Qt::ImEnabled: return !model_->ReadOnly();
        case Qt::ImCursorRectangle: {
            // The candidate window opens under the composed text, or the caret.
            QRect r = caretCellRect();
            if (!preedit_.isEmpty()) r.setWidth(QFontMetrics(font_).horizontalAdvance(preedit_));
            // The rectangle is computed in viewport coordinates and mapped into the widget's, the
            // frame the query is answered in.
            return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
        }
        case Qt::ImFont: return font_;
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace pelm
