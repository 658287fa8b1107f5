#include "gui/editor/EditorGlyphs.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>

namespace pelm {

namespace {

// A picture of `size` logical pixels drawn for the device pixel ratio `dpr`:
// the painter draws in logical units, the pixels are the device's.
QImage Canvas(int size, qreal dpr) {
    const int pixels = qCeil(size * dpr);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QPixmap MakeBookmarkImage(int n, qreal dpr) {
    QImage image = Canvas(16, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A small tag: dark blue with a light border, the digit in white.
    p.setPen(QPen(QColor(0xE0, 0xE8, 0xFF), 1));
    p.setBrush(QColor(0x10, 0x30, 0x90));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString::number(n));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap MakeWrapGlyph(qreal dpr) {
    // A return arrow: down from the top right, then left, with the head at the left.
    QImage image = Canvas(10, dpr);
    QPainter p(&image);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.drawLine(7, 1, 7, 6);
    p.drawLine(2, 6, 7, 6);
    p.drawLine(2, 6, 4, 4);
    p.drawLine(2, 6, 4, 8);
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace

namespace {

// Pictures are kept per ratio; a screen change brings a second set.
int RatioKey(qreal dpr) { return qRound(dpr * 100); }

}  // namespace

QPixmap BookmarkImage(int n, qreal dpr) {
    if (n < 0 || n > 9) return {};
    static QHash<int, std::array<QPixmap, 10>> sets;
    auto it = sets.find(RatioKey(dpr));
    if (it == sets.end()) {
        std::array<QPixmap, 10> a;
        for (int i = 0; i < 10; ++i) a[static_cast<size_t>(i)] = MakeBookmarkImage(i, dpr);
        it = sets.insert(RatioKey(dpr), a);
    }
    return (*it)[static_cast<size_t>(n)];
}

QPixmap WrapGlyph(qreal dpr) {
    static QHash<int, QPixmap> glyphs;
    auto it = glyphs.find(RatioKey(dpr));
    if (it == glyphs.end()) it = glyphs.insert(RatioKey(dpr), MakeWrapGlyph(dpr));
    return *it;
}

}  // namespace pelm
