/*
 * Draws the two status icons with QPainter and caches each one by pixel ratio and state, so a
 * panel refresh reuses the same pixmap. Both icons share the page outline. The modified one adds
 * an orange stroke and a red dot, the other a green tick.
 */
#include "gui/app/StatusIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pelm {

namespace {

constexpr int kSize = 16;

void DrawPage(QPainter& p) {
    QPainterPath page;
    // The half-pixel coordinates put 1-pixel lines on pixel centres, so they stay crisp at ratio
    // 1.
    page.moveTo(3.5, 1.5);
    page.lineTo(10.5, 1.5);
    page.lineTo(13.5, 4.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

QPixmap Draw(bool modified, qreal dpr) {
    // Drawn in logical units on a canvas of the device's pixels.
    QPixmap pixmap(qCeil(kSize * dpr), qCeil(kSize * dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPage(p);
    if (modified) {
        // A pencil stroke across the page and a red star: unsaved changes.
        p.setPen(QPen(QColor(230, 120, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 12), QPointF(12, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
    } else {
        p.setPen(QPen(QColor(20, 150, 40), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(5, 9);
        tick.lineTo(7.5, 11.5);
        tick.lineTo(12, 6);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.end();
    return pixmap;
}

}  // namespace

QPixmap StatusIcon(bool modified, qreal dpr) {
    static QHash<int, QPixmap> made;
    // The key holds the ratio in hundredths and the state in the low bit: dpr 1.5 gives 300 when
    // unmodified and 301 when modified. Ratios that round to the same hundredth share one pixmap.
    const int key = qRound(dpr * 100) * 2 + (modified ? 1 : 0);
    auto it = made.find(key);
    if (it == made.end()) it = made.insert(key, Draw(modified, dpr));
    return *it;
}

}  // namespace pelm
