/*
 * Draws the editor's cell grid with a QPainter. TQtFaces builds one Face per bold and italic
 * combination from the base font on first use. Each Face caches the glyph index of each code
 * point: a flat table below TableEnd and a hash above it, both also remembering misses. TextRun
 * fills the background and walks the run's characters. Bytes that are not UTF-8 become boxed hex
 * markers. Clusters with combining marks and characters the face lacks go through drawText. All
 * other glyphs are gathered into one glyph run drawn at the end. Underline and strike-out are
 * filled rectangles, and the wavy line repeats a cached pixmap tile.
 */
#include "gui/editor/TQtCanvas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QImage>
#include <algorithm>

#include "core/text/Utf8.h"
#include "gui/editor/ColorConvert.h"

namespace pelm {

void TQtFaces::SetFont(const QFont& font) {
    font_ = font;
    // Glyph indexes belong to a font, so every face is dropped; Of rebuilds each one with its
    // caches empty.
    for (auto& f : faces_) f.reset();
}

quint32 TQtFaces::Face::lookUp(char32_t codePoint) const {
    if (!raw.isValid() || codePoint < 32) return 0;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    // A code point that maps to anything but exactly one glyph counts as missing and is drawn with
    // drawText instead.
    return glyphs.size() == 1 ? glyphs.front() : 0;
}

quint32 TQtFaces::Face::Glyph(char32_t codePoint) const {
    // Example: U+042F is below 0x500, so it uses the direct slot. Unknown marks a slot not yet
    // looked up, so a genuine 0 (no glyph) is cached as well.
    if (codePoint < TableEnd) {
        quint32& g = table_[codePoint];
        if (g == Unknown) g = lookUp(codePoint);
        return g;
    }
    auto it = others_.constFind(codePoint);
    if (it != others_.constEnd()) return *it;
    // Misses above the table are stored too, so lookUp runs once per code point.
    const quint32 g = lookUp(codePoint);
    others_.insert(codePoint, g);
    return g;
}

const TQtFaces::Face& TQtFaces::Of(TFontStyles style) {
    // The other style bits are masked off, so underlined or struck-out text shares the face of its
    // bold and italic combination.
    const int index = style & (fsBold | fsItalic);
    auto& slot = faces_[static_cast<size_t>(index)];
    if (!slot) {
        slot = std::make_unique<Face>();
        slot->font = font_;
        slot->font.setBold((index & fsBold) != 0);
        slot->font.setItalic((index & fsItalic) != 0);
        slot->raw = QRawFont::fromFont(slot->font);
        QFontMetrics fm(slot->font);
        slot->underlinePos = fm.underlinePos();
        slot->strikeOutPos = fm.strikeOutPos();
        // At least one pixel, so the rules stay visible with fonts that report a zero line width.
        slot->lineWidth = std::max(1, fm.lineWidth());
    }
    return *slot;
}

QColor TQtCanvas::ToQColor(TColor color) const {
    return ColorToQColor(color, palette_);
}

void TQtCanvas::FillRect(int x, int y, int width, int height, TColor color) {
    p_.fillRect(QRect(x, y, width, height), ToQColor(color));
}

void TQtCanvas::TextRun(int x, int y, int cellWidth, const TCellText& text, TFontStyles style, TColor foreground,
                        TColor background) {
    const int n = text.Cells;
    // clNone leaves whatever is already painted under the run.
    if (background != clNone) p_.fillRect(QRect(x, y, n * cellWidth, rowHeight_), ToQColor(background));
    const QColor fg = ToQColor(foreground);
    const int baseline = y + ascent_;
    const TQtFaces::Face& sf = faces_.Of(style);
    // Member lists are cleared and refilled on each run, keeping their storage between runs.
    glyphs_.clear();
    positions_.clear();
    p_.setPen(fg);
    ForEachGlyph(text, [&](const TCharSpan& c) {
        const char32_t u = text.Model->CodePoint(text.Bytes, c.Byte);
        const int gx = x + static_cast<int>(c.Cell) * cellWidth;
        if (utf8::IsInvalid(u)) {
            // The invalid code point carries the raw byte as its offset from kInvalidBase.
            invalidByteMarker(gx, y, c.Cells * cellWidth, static_cast<unsigned>(u - utf8::kInvalidBase), sf.font, fg);
            return;
        }
        // Example: "e" followed by U+0301 spans 3 bytes, but "e" alone encodes in 1. The cluster
        // is longer than its first character, so it is shaped by drawText. Single-byte models
        // never take this path.
        if (!text.Model->SingleByte() && c.Length > utf8::Encode(u).size()) {
            // A letter with its combining marks: shaped together, in its cells.
            p_.setFont(sf.font);
            p_.drawText(QPointF(gx, baseline),
                        QString::fromUtf8(text.Bytes.data() + c.Byte, static_cast<qsizetype>(c.Length)));
            return;
        }
        const quint32 g = sf.Glyph(u);
        if (g != 0) {
            glyphs_ << g;
            positions_ << QPointF(gx, baseline);
        } else {
            // A character the face lacks: drawn alone in its cell by a fallback face.
            p_.setFont(sf.font);
            p_.drawText(QPointF(gx, baseline), QString::fromUcs4(&u, 1));
        }
    });
    // Positions are absolute, so the run is drawn from the origin in one call.
    if (!glyphs_.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(sf.raw);
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        p_.drawGlyphRun(QPointF(0, 0), run);
    }
    if (style & (fsUnderline | fsStrikeOut)) {
        const int xb = x + n * cellWidth;
        // The underline sits underlinePos below the baseline and the strike-out strikeOutPos above
        // it; both span the run's n cells.
        if (style & fsUnderline) p_.fillRect(QRect(x, baseline + sf.underlinePos, xb - x, sf.lineWidth), fg);
        if (style & fsStrikeOut) p_.fillRect(QRect(x, baseline - sf.strikeOutPos, xb - x, sf.lineWidth), fg);
    }
}

void TQtCanvas::invalidByteMarker(int x, int y, int width, unsigned byte, const QFont& font, const QColor& color) {
    // The byte's value in hexadecimal in a box across the marker's cells.
    const QRect box(x + 1, y + 1, std::max(2, width - 2), std::max(2, rowHeight_ - 2));
    // save and restore keep the marker's font and pen from leaking into the rest of the run.
    p_.save();
    p_.setPen(color);
    p_.drawRect(box.adjusted(0, 0, -1, -1));
    QFont small = font;
    // Example: a 20-pixel row gives an 18-pixel box and a 10-pixel font; tiny rows still get 6
    // pixels.
    small.setPixelSize(std::max(6, box.height() * 3 / 5));
    small.setBold(false);
    small.setItalic(false);
    p_.setFont(small);
    p_.drawText(box, Qt::AlignCenter, QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
    p_.restore();
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
    p_.setPen(ToQColor(color));
    p_.drawLine(x1, y1, x2, y2);
}

const QPixmap& TQtFaces::WaveTile(const QColor& color) {
    // Only one tile is kept; a new colour rebuilds it.
    if (waveTile_.isNull() || waveColor_ != color.rgba()) {
        // Up and down by two pixels every two pixels.
        QImage image(4, TCanvas::WavyHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const QPoint pt : {QPoint(0, 2), QPoint(1, 1), QPoint(2, 0), QPoint(3, 1)}) image.setPixelColor(pt, color);
        waveTile_ = QPixmap::fromImage(image);
        waveColor_ = color.rgba();
    }
    return waveTile_;
}

// The tile offset keeps the wave's phase tied to the absolute x, so separate segments join up;
// adding 4 before the second modulo keeps a negative x in range 0 to 3.
void TQtCanvas::WavyLine(int x, int y, int width, TColor color) {
    // A blit of the tile rather than a path: a screen full of marked words
    // costs next to nothing.
    p_.drawTiledPixmap(QRect(x, y, width, WavyHeight), faces_.WaveTile(ToQColor(color)), QPoint((x % 4 + 4) % 4, 0));
}

void TQtCanvas::BeginClip(int x, int y, int width, int height) {
    // Each BeginClip must be matched by an EndClip, because the pair shares the painter's save and
    // restore stack.
    p_.save();
    p_.setClipRect(QRect(x, y, width, height));
}

void TQtCanvas::EndClip() {
    p_.restore();
}

}  // namespace pelm
