/*
 * Implements the recording page device. Each call becomes one text line in calls_, or with
 * Recording off only a count. Render-layer calls are formatted by an inner TRecordingCanvas, so
 * every call shares one format. Text calls add their byte count in both modes. Font metrics are
 * fixed per style, so every position the engine computes can be predicted.
 */
#include "core/print/TRecordingPrintCanvas.h"

#include "core/platform/Errors.h"

namespace pelm {

namespace {
// Bytes outside printable ASCII, plus the quote and the backslash, become \xHH; for example, a tab
// byte (9) gives \x09. This keeps each recorded call on one line.
std::string quoted(std::string_view bytes) {
    std::string s = "\"";
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b > 126 || b == '"' || b == '\\') {
            static const char hex[] = "0123456789ABCDEF";
            s += "\\x";
            s += hex[b >> 4];
            s += hex[b & 15];
        } else {
            s += ch;
        }
    }
    return s + "\"";
}
std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

// The caps work out as 4960 - 2 x 118 = 4724 printable across and 7016 - 236 = 6780 down, with the
// strip as both offsets.
TRecordingPrintCanvas::TRecordingPrintCanvas() {
    // A4 at 600 dpi with a 5 mm unprintable strip on every side.
    PageCaps = TPrinterCaps{4960, 7016, 4724, 6780, 118, 118, 600, 600};
}

std::string TRecordingPrintCanvas::Text() const {
    std::string s;
    for (const std::string& c : calls_) s += c + "\n";
    return s;
}

void TRecordingPrintCanvas::SetFont(const TPrintFont& font) {
    font_ = font;
    note("font " + quoted(font.Name) + " " + Format("%g", font.Size) + " " + TRecordingCanvas::StyleText(font.Style) +
         " " + TRecordingCanvas::ColorText(font.Color));
}

TPrintFontMetrics TRecordingPrintCanvas::Metrics() {
    // Only fsBold changes the width. The other styles and the size leave every metric as it is.
    return TPrintFontMetrics{(font_.Style & fsBold) ? BoldCharWidth : CharWidth, Height, Leading};
}

// Width counts bytes, not characters: "abc" in bold is 3 x 12 = 36 with the default widths.
int TRecordingPrintCanvas::TextWidth(std::string_view bytes) {
    return static_cast<int>(bytes.size()) * ((font_.Style & fsBold) ? BoldCharWidth : CharWidth);
}

int TRecordingPrintCanvas::TextHeight(std::string_view) { return Height; }

void TRecordingPrintCanvas::TextOut(int x, int y, std::string_view bytes) {
    // Bytes are counted in both modes, so TextBytes covers runs with recording off.
    textBytes_ += static_cast<long long>(bytes.size());
    if (Recording) note("textout " + xy(x, y) + " " + quoted(bytes));
    else ++count_;
}

void TRecordingPrintCanvas::FrameRect(int x, int y, int width, int height, TColor color) {
    note("frame " + xy(x, y) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
         TRecordingCanvas::ColorText(color));
}

void TRecordingPrintCanvas::BeginJob(const std::string& title) {
    // Counts from 1 because a job opens on its first page, and each NewPage adds one.
    pages_ = 1;
    note("job " + quoted(title));
}
void TRecordingPrintCanvas::NewPage() {
    ++pages_;
    note("newpage");
}
void TRecordingPrintCanvas::EndJob() { note("endjob"); }
void TRecordingPrintCanvas::AbortJob() { note("abortjob"); }

// Takes the one line the inner canvas just formatted, then clears it, so format_ never holds more
// than one call.
void TRecordingPrintCanvas::noteFormatted() {
    ++count_;
    calls_.push_back(format_.Calls().back());
    format_.Clear();
}

void TRecordingPrintCanvas::FillRect(int x, int y, int width, int height, TColor color) {
    if (!Recording) {
        ++count_;
        return;
    }
    format_.FillRect(x, y, width, height, color);
    noteFormatted();
}

void TRecordingPrintCanvas::TextRun(int x, int y, int cellWidth, const TCellText& text, TFontStyles style,
                                    TColor foreground, TColor background) {
    // As in TextOut, the bytes are counted before the Recording check.
    textBytes_ += static_cast<long long>(text.Bytes.size());
    if (!Recording) {
        ++count_;
        return;
    }
    format_.TextRun(x, y, cellWidth, text, style, foreground, background);
    noteFormatted();
}

void TRecordingPrintCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
    if (!Recording) {
        ++count_;
        return;
    }
    format_.Line(x1, y1, x2, y2, color);
    noteFormatted();
}

void TRecordingPrintCanvas::BeginClip(int x, int y, int width, int height) {
    if (!Recording) {
        ++count_;
        return;
    }
    format_.BeginClip(x, y, width, height);
    noteFormatted();
}

void TRecordingPrintCanvas::EndClip() {
    if (!Recording) {
        ++count_;
        return;
    }
    format_.EndClip();
    noteFormatted();
}

}  // namespace pelm
