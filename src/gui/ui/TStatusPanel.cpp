/*
 * A label that either keeps a fixed width or sizes to its content, and, when an elide mode is set,
 * paints its own text cut with an ellipsis to fit a padded area. sizeHint, minimumSizeHint and
 * paintEvent all read width_ and elide_, and ShownText returns the very string paintEvent draws.
 */
#include "gui/ui/TStatusPanel.h"

#include <QPainter>
#include <QStyle>

namespace pelm {

TStatusPanel::TStatusPanel(const QString& hint, int width, Qt::TextElideMode elide, QWidget* parent)
    : QLabel(parent), width_(width), elide_(elide) {
    setToolTip(hint);
    setStatusTip(hint);
    setMargin(1);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // A width of 0 or less leaves the width to the layout and the size hints.
    if (width_ > 0) setFixedWidth(width_);
}

QSize TStatusPanel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    if (width_ > 0) size.setWidth(width_);
    else if (elide_ != Qt::ElideNone) size.rwidth() += 2 * TextPadding;
    return size;
}

QSize TStatusPanel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    if (width_ > 0) size.setWidth(width_);
    return size;
}

QRect TStatusPanel::textArea() const {
    return contentsRect().adjusted(margin() + TextPadding, 0, -margin() - TextPadding, 0);
}

QString TStatusPanel::ShownText() const {
    if (elide_ == Qt::ElideNone) return text();
    // Uses the same rectangle as paintEvent, so the result matches what is on screen.
    return fontMetrics().elidedText(text(), elide_, textArea().width());
}

void TStatusPanel::paintEvent(QPaintEvent* event) {
    // Empty text or no elide mode: QLabel paints as usual, pixmaps included.
    if (elide_ == Qt::ElideNone || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, textArea(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

}  // namespace pelm
