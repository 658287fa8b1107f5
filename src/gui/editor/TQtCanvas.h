#pragma once
// The renderer's canvas on a QPainter: the editor widget's viewport (and any
// other paint device). Text runs are placed on the cell grid glyph by glyph,
// without text shaping, from a face per font style that finds the glyph of
// each character's code point once and keeps it.
#include <QFont>
#include <QHash>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <memory>

#include "core/render/TCanvas.h"

class QPainter;

namespace pelm {

// The faces of one font in its four bold/italic styles, made when first asked for.
class TQtFaces {
public:
    struct Face {
        QFont font;
        QRawFont raw;
        int underlinePos = 0;
        int strikeOutPos = 0;
        int lineWidth = 1;
        // The glyph of a code point; 0 when the face has none (the character
        // is then drawn with drawText, which falls back on another face).
        quint32 Glyph(char32_t codePoint) const;

    private:
        static constexpr char32_t TableEnd = 0x500;  // Latin and Cyrillic: a direct table
        static constexpr quint32 Unknown = 0xFFFFFFFFu;
        quint32 lookUp(char32_t codePoint) const;
        mutable std::array<quint32, TableEnd> table_ = filled();
        mutable QHash<char32_t, quint32> others_;
        static std::array<quint32, TableEnd> filled() {
            std::array<quint32, TableEnd> t;
            t.fill(Unknown);
            return t;
        }
    };

    // The font every face derives from; forgets the faces made so far.
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }
    // The face of a style (only bold and italic count).
    const Face& Of(TFontStyles style);
    // One tile of the wavy underline in a colour, repeated along a line.
    const QPixmap& WaveTile(const QColor& color);

private:
    QFont font_;
    std::array<std::unique_ptr<Face>, 4> faces_;  // by bold | italic
    QPixmap waveTile_;
    QRgb waveColor_ = 0;
};

class TQtCanvas : public TCanvas {
public:
    // ascent: the baseline's offset below a row's top; rowHeight: the height
    // of a text run's cells. System colours are taken from the palette.
    TQtCanvas(QPainter& painter, TQtFaces& faces, int ascent, int rowHeight, const QPalette& palette)
        : p_(painter), faces_(faces), ascent_(ascent), rowHeight_(rowHeight), palette_(palette) {}

    QColor ToQColor(TColor color) const;

    void FillRect(int x, int y, int width, int height, TColor color) override;
    void TextRun(int x, int y, int cellWidth, const TCellText& text, TFontStyles style, TColor foreground,
                 TColor background) override;
    void Line(int x1, int y1, int x2, int y2, TColor color) override;
    void WavyLine(int x, int y, int width, TColor color) override;
    void BeginClip(int x, int y, int width, int height) override;
    void EndClip() override;

private:
    // The marker a byte that is not UTF-8 shows as.
    void invalidByteMarker(int x, int y, int width, unsigned byte, const QFont& font, const QColor& color);

    QPainter& p_;
    TQtFaces& faces_;
    int ascent_;
    int rowHeight_;
    const QPalette& palette_;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};

}  // namespace pelm
