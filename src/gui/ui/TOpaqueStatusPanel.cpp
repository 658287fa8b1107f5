/*
 * Paints a status panel over a cached picture of the status bar's background under it. When the
 * text fits and is left-aligned, it is drawn from a QStaticText laid out only when the text
 * changes; all other cases go to TStatusPanel's painting. The picture is retaken after a style or
 * palette change, a move within the bar, or a resize. The opaque-paint attribute tells Qt the
 * panel covers all its pixels, so a repaint stays inside it.
 */
#include "gui/ui/TOpaqueStatusPanel.h"

#include <QEvent>
#include <QPainter>
#include <QStatusBar>

namespace pelm {

TOpaqueStatusPanel::TOpaqueStatusPanel(const QString& hint, Qt::TextElideMode elide, QWidget* parent)
    : TStatusPanel(hint, 0, elide, parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TOpaqueStatusPanel::changeEvent(QEvent* event) {
    // A new theme or palette: the bar looks different.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) backgroundStale_ = true;
    TStatusPanel::changeEvent(event);
}

void TOpaqueStatusPanel::paintEvent(QPaintEvent* event) {
    QWidget* bar = parentWidget();
    while (bar && !qobject_cast<QStatusBar*>(bar) && bar->parentWidget()) bar = bar->parentWidget();
    if (bar) {
        const QPoint at = mapTo(bar, QPoint(0, 0));
        const qreal ratio = devicePixelRatioF();
        // Retaken when stale, moved or resized: a panel growing from 120 to 140 pixels wide needs
        // a new picture.
        if (backgroundStale_ || at != backgroundAt_ || background_.deviceIndependentSize() != QSizeF(size())) {
            // Sized in physical pixels: 100×20 at ratio 1.5 gives a 150×30 pixmap that still reads
            // as 100×20 logically.
            background_ = QPixmap(size() * ratio);
            background_.setDevicePixelRatio(ratio);
            background_.fill(Qt::transparent);
            // The bar alone, without its panels.
            bar->render(&background_, QPoint(), QRegion(QRect(at, size())), QWidget::DrawWindowBackground);
            backgroundAt_ = at;
            backgroundStale_ = false;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, background_);
        // A text that fits: drawn as laid out the last time it changed.
        const QRect area = contentsRect().adjusted(margin() + TextPadding, 0, -margin() - TextPadding, 0);
        // Relaid out only when the text differs from the last one shown.
        if (text() != shownText_) {
            shownText_ = text();
            shown_ = QStaticText(shownText_);
            shown_.setTextFormat(Qt::PlainText);
            shown_.prepare(QTransform(), font());
        }
        // Elided, too wide or non-left-aligned text falls through to the base class, which paints
        // after this block's painter is gone.
        if (shown_.size().width() <= area.width() && (alignment() & Qt::AlignLeft)) {
            painter.setFont(font());
            painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
            // Vertically centred: an area 20 high with text 14 high starts 3 pixels down.
            painter.drawStaticText(area.left(), area.top() + (area.height() - qRound(shown_.size().height())) / 2,
                                   shown_);
            return;
        }
    }
    TStatusPanel::paintEvent(event);
}

}  // namespace pelm
