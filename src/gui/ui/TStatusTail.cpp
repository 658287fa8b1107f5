/*
 * Places its panels by hand, left to right with kGap between them, rather than through a layout.
 * place runs after every AddPanel, SetPreferredWidth and resize, while sizeHint sums the preferred
 * widths for the status bar.
 */
#include "gui/ui/TStatusTail.h"

#include <algorithm>

namespace pelm {

namespace {
// The gap between two panels, as the status bar leaves between its own.
constexpr int kGap = 6;
}  // namespace

TStatusTail::TStatusTail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barTail"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TStatusTail::AddPanel(QWidget* panel, int preferredWidth) {
    panel->setParent(this);
    // The height is fixed once from the size hint; place keeps it.
    panel->setFixedHeight(panel->sizeHint().height());
    panels_.push_back({panel, preferredWidth});
    // Lets the status bar pick up the new sizeHint.
    updateGeometry();
    place();
}

void TStatusTail::SetPreferredWidth(QWidget* panel, int preferredWidth) {
    for (Panel& p : panels_)
        if (p.widget == panel) p.preferred = preferredWidth;
    updateGeometry();
    place();
}

QSize TStatusTail::sizeHint() const {
    int width = 0, height = 0;
    for (const Panel& p : panels_) {
        // No gap before the first panel: preferred widths 100 and 80 give 100 + 6 + 80 = 186.
        width += p.preferred + (width > 0 ? kGap : 0);
        height = std::max(height, p.widget->height());
    }
    return QSize(width, height);
}

void TStatusTail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void TStatusTail::place() {
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const Panel& p = panels_[i];
        const int room = std::max(0, width() - x);
        // The last panel takes all the room left, whatever it prefers: with width 150 and
        // preferences 100 and 80, the first gets 100 and the last 150 - 106 = 44.
        const int w = i + 1 == panels_.size() ? room : std::min(p.preferred, room);
        // Fixed in both directions: a new text changes nothing around it.
        p.widget->setFixedSize(w, p.widget->height());
        p.widget->move(x, (height() - p.widget->height()) / 2);
        x += w + kGap;
    }
}

}  // namespace pelm
