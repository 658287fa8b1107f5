#pragma once
// The surface the renderer draws on: the editor widget's painter, a printer
// page, or a recording for tests. Coordinates are device pixels with y growing
// downwards; colours are the program's colour values (0x00BBGGRR, system
// colours 0xFF0000nn, clNone), which the canvas turns into its own.
#include <cstdint>
#include <string_view>

#include "core/highlight/THighlighterAttributes.h"
#include "core/text/TCharModel.h"

namespace pelm {

// A stretch of a line's characters laid on the cell grid: whole characters,
// where they begin in the line's cells, and how many cells are drawn. The
// model says how the bytes make characters and cells.
struct TCellText {
    std::string_view Bytes;  // whole characters of one line
    const TCharModel* Model = nullptr;
    int TabWidth = 8;
    // The line's cell where Bytes begins: a tab in Bytes reaches its stop
    // counted from the line's start.
    int64_t FirstCell = 0;
    // The cells drawn from FirstCell on; a tab at the end may be cut short.
    int Cells = 0;
};

// Calls glyph(const TCharSpan&) for each character of the text that shows a
// glyph: not a tab, not a space or control byte. The span's Cell counts from
// the text's first cell; characters past its cells are left out.
template <class Glyph>
void ForEachGlyph(const TCellText& t, Glyph&& glyph) {
    t.Model->ForEachChar(
        t.Bytes, TTabRule(t.TabWidth),
        [&](const TCharSpan& c) {
            const int64_t offset = c.Cell - t.FirstCell;
            if (offset >= t.Cells) return false;
            if (!c.Tab && static_cast<unsigned char>(t.Bytes[c.Byte]) > 32)
                glyph(TCharSpan{c.Byte, c.Length, offset, c.Cells, false});
            return true;
        },
        t.FirstCell);
}

class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Fills the rectangle (left, top, width, height) with a colour.
    virtual void FillRect(int x, int y, int width, int height, TColor color) = 0;

    // Draws characters in fixed cells: the text's first cell starts at x, and
    // each character stands in its own cells, whatever its glyph's own width,
    // in a row whose top is y (the canvas places the baseline by its font's
    // ascent). Tabs, spaces and control bytes are blank cells: no glyph. The
    // style picks the face (bold, italic) and the lines drawn under or through
    // all the text's cells (underline, strike-out). With a background other
    // than clNone the cells are filled first; with clNone they are left as
    // they are.
    virtual void TextRun(int x, int y, int cellWidth, const TCellText& text, TFontStyles style, TColor foreground,
                         TColor background) = 0;

    // A one-pixel line from (x1, y1) to (x2, y2), both ends included.
    virtual void Line(int x1, int y1, int x2, int y2, TColor color) = 0;

    // A wavy line WavyHeight pixels high whose top is at y, from x over width
    // pixels: the underline of a misspelt word. Drawn from Line segments
    // unless the canvas has a better way.
    static constexpr int WavyHeight = 3;
    virtual void WavyLine(int x, int y, int width, TColor color) {
        // Up and down by two pixels every two pixels.
        for (int i = 0; i + 2 <= width; i += 2) {
            const bool up = (i / 2) % 2 == 0;
            Line(x + i, y + (up ? 2 : 0), x + i + 2, y + (up ? 0 : 2), color);
        }
    }

    // Drawing between BeginClip and EndClip stays inside the rectangle.
    // Clips do not nest.
    virtual void BeginClip(int x, int y, int width, int height) = 0;
    virtual void EndClip() = 0;
};

}  // namespace pelm
