/*
 * Adapts a QPrinter to the print engine's canvas, so pages can go to a printer or a file. Plain
 * text calls (TextOut, TextWidth, Metrics) use qfont_, a QFont scaled to the printer's dots per
 * inch, and map each input byte through the cp1251 table. Cell drawing (FillRect, TextRun, Line,
 * clipping) goes to a TQtCanvas built on each call over the same painter, plain face set, ascent
 * and row height. SetFont keeps all four in step. The painter is active only between BeginJob and
 * EndJob or AbortJob, and all drawing relies on that.
 */
#include "gui/print/TQtPrintCanvas.h"

#include <QFontMetrics>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/platform/Cp1251.h"
#include "core/platform/Errors.h"
#include "gui/editor/ColorConvert.h"

namespace pelm {

namespace {
// Each byte becomes exactly one UTF-16 unit, so the result has as many characters as the input has
// bytes; reserving that count up front avoids regrowth.
QString fromBytes(std::string_view bytes) {
    QString s;
    s.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) s += QChar(static_cast<char16_t>(cp1251::ToUnicode(static_cast<unsigned char>(ch))));
    return s;
}
// The name shown in error messages: the output file when printing to a file, otherwise the
// printer's name.
QString targetName(const QPrinter& printer) {
    return printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
}
}  // namespace

TQtPrintCanvas::TQtPrintCanvas(QPrinter& printer) : printer_(printer) {
    // A printed page is paper: system colours take their usual light scheme.
    palette_.setColor(QPalette::Window, Qt::white);
    palette_.setColor(QPalette::Base, Qt::white);
    palette_.setColor(QPalette::WindowText, Qt::black);
    palette_.setColor(QPalette::Text, Qt::black);
    // Fills qfont_, faces_, ascent_ and rowHeight_ from the default font_, so metrics and cell
    // drawing are valid even before the engine calls SetFont.
    SetFont(font_);
}

TQtPrintCanvas::~TQtPrintCanvas() {
    // Ends a painter left active when neither EndJob nor AbortJob ran.
    if (painter_.isActive()) painter_.end();
}

QFont TQtPrintCanvas::ToQFont(const TPrintFont& font, int dpi) {
    QFont f(QString::fromStdString(font.Name));
    // Only the family "Arial" gets a sans-serif hint; every other name falls back to a typewriter
    // face when it is not installed.
    f.setStyleHint(font.Name == "Arial" ? QFont::SansSerif : QFont::TypeWriter);
    // Points become device pixels as size × dpi / 72, rounded and kept at least 1: 10 pt at 600
    // dpi is 83.3, so 83 px.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Size * dpi / 72.0))));
    f.setBold((font.Style & fsBold) != 0);
    f.setItalic((font.Style & fsItalic) != 0);
    f.setUnderline((font.Style & fsUnderline) != 0);
    f.setStrikeOut((font.Style & fsStrikeOut) != 0);
    return f;
}

TPrintFont TQtPrintCanvas::FromQFont(const QFont& font) {
    TPrintFont f;
    f.Name = font.family().toStdString();
    // An editor font given in pixels is taken as a 96 dpi screen's: 13 px is 9.75 pt.
    f.Size = font.pointSizeF() > 0 ? font.pointSizeF() : std::max(1, font.pixelSize()) * 72.0 / 96.0;
    // The editor's font carries no colour or style the print uses, so these reset to black and
    // plain.
    f.Color = clBlack;
    f.Style = 0;
    return f;
}

TPrinterCaps TQtPrintCanvas::Caps() const {
    const int dpi = printer_.resolution();
    const QPageLayout layout = printer_.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    TPrinterCaps c;
    c.PhysicalWidth = full.width();
    c.PhysicalHeight = full.height();
    c.PrintableWidth = paint.width();
    c.PrintableHeight = paint.height();
    // The printable area's position inside the full page, in printer pixels: with a quarter-inch
    // margin at 300 dpi this is 75 − 0 = 75.
    c.OffsetLeft = paint.left() - full.left();
    c.OffsetTop = paint.top() - full.top();
    c.PixelsPerInchX = dpi;
    c.PixelsPerInchY = dpi;
    return c;
}

void TQtPrintCanvas::SetFont(const TPrintFont& font) {
    font_ = font;
    qfont_ = ToQFont(font, printer_.resolution());
    QFont plain = qfont_;
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    // faces_ holds only the plain face, since styles come with each TextRun; comparing first skips
    // rebuilding it when only bold, italic, underline or strike-out changed.
    if (plain != faces_.Font()) faces_.SetFont(plain);
    const QFontMetrics fm(qfont_);
    ascent_ = fm.ascent();
    // A negative leading counts as zero, so a row is never shorter than the font's height.
    rowHeight_ = fm.height() + std::max(0, fm.leading());
}

TPrintFontMetrics TQtPrintCanvas::Metrics() {
    const QFontMetrics fm(qfont_);
    return TPrintFontMetrics{fm.averageCharWidth(), fm.height(), std::max(0, fm.leading())};
}

int TQtPrintCanvas::TextWidth(std::string_view bytes) { return QFontMetrics(qfont_).horizontalAdvance(fromBytes(bytes)); }

// The height depends on the font alone, not on the text.
int TQtPrintCanvas::TextHeight(std::string_view) { return QFontMetrics(qfont_).height(); }

void TQtPrintCanvas::TextOut(int x, int y, std::string_view bytes) {
    painter_.setFont(qfont_);
    painter_.setPen(ColorToQColor(font_.Color, palette_));
    // Callers give the top of the text; adding ascent_ turns it into the baseline that drawText
    // expects.
    painter_.drawText(QPointF(x, y + ascent_), fromBytes(bytes));
}

void TQtPrintCanvas::FrameRect(int x, int y, int width, int height, TColor color) {
    painter_.setPen(ColorToQColor(color, palette_));
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel past the rectangle's edges, so shrinking by one keeps the
    // frame inside width: x 10, width 5 draws columns 10 through 14.
    painter_.drawRect(x, y, width - 1, height - 1);
}

void TQtPrintCanvas::BeginJob(const std::string& title) {
    printer_.setDocName(QString::fromStdString(title));
    // Opening the painter on the printer starts the job; drawing before this has no active
    // painter.
    if (!painter_.begin(&printer_))
        throw EError("Cannot start printing on \"" + targetName(printer_).toStdString() + "\".");
}

void TQtPrintCanvas::NewPage() {
    if (!printer_.newPage())
        throw EError("The printer \"" + targetName(printer_).toStdString() + "\" did not take a new page.");
}

void TQtPrintCanvas::EndJob() {
    if (painter_.isActive()) painter_.end();
}

void TQtPrintCanvas::AbortJob() {
    // Cancels the print run, then releases the painter if it is still active.
    printer_.abort();
    if (painter_.isActive()) painter_.end();
}

// Built anew for each call from the current painter, faces, ascent, row height and palette, so
// cell drawing always uses the font of the last SetFont.
TQtCanvas TQtPrintCanvas::cells() { return TQtCanvas(painter_, faces_, ascent_, rowHeight_, palette_); }

void TQtPrintCanvas::FillRect(int x, int y, int width, int height, TColor color) {
    cells().FillRect(x, y, width, height, color);
}

void TQtPrintCanvas::TextRun(int x, int y, int cellWidth, const TCellText& text, TFontStyles style,
                             TColor foreground, TColor background) {
    cells().TextRun(x, y, cellWidth, text, style, foreground, background);
}

void TQtPrintCanvas::Line(int x1, int y1, int x2, int y2, TColor color) { cells().Line(x1, y1, x2, y2, color); }

void TQtPrintCanvas::BeginClip(int x, int y, int width, int height) { cells().BeginClip(x, y, width, height); }

void TQtPrintCanvas::EndClip() { cells().EndClip(); }

}  // namespace pelm
