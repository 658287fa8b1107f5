/*
 * Records each canvas call as one line of text in calls_, built from its coordinates and from the
 * colour, style and cell text that the static helpers write. It then passes the same call to the
 * target canvas when one is set. The line is stored before the call is passed on, so it stays
 * recorded even if the target throws.
 */
#include "core/render/TRecordingCanvas.h"

#include <algorithm>
#include <cstdio>

namespace pelm {

std::string TRecordingCanvas::ColorText(TColor color) {
    if (color == clNone) return "none";
    char buf[16];
    // A system colour keeps only its low 24 bits as the number after "sys"; any other colour
    // prints as six upper-case hex digits.
    if (IsSystemColor(color)) std::snprintf(buf, sizeof buf, "sys%u", static_cast<unsigned>(color & 0xFFFFFFu));
    else std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(color));
    return buf;
}

std::string TRecordingCanvas::StyleText(TFontStyles style) {
    std::string s;
    if (style & fsBold) s += 'B';
    if (style & fsItalic) s += 'I';
    if (style & fsUnderline) s += 'U';
    if (style & fsStrikeOut) s += 'S';
    // The letters come in the fixed order B, I, U, S, so bold with underline always reads BU; no
    // style reads "-".
    return s.empty() ? "-" : s;
}

std::string TRecordingCanvas::Text() const {
    std::string s;
    for (const std::string& c : calls_) {
        s += c;
        s += '\n';
    }
    return s;
}

void TRecordingCanvas::FillRect(int x, int y, int width, int height, TColor color) {
    calls_.push_back("fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                     std::to_string(height) + " " + ColorText(color));
    if (target_) target_->FillRect(x, y, width, height, color);
}

void TRecordingCanvas::TextRun(int x, int y, int cellWidth, const TCellText& text, TFontStyles style,
                               TColor foreground, TColor background) {
    std::string s = "text " + std::to_string(x) + "," + std::to_string(y) + " c" + std::to_string(cellWidth) + " \"";
    s += CellsText(text);
    s += "\" " + StyleText(style) + " " + ColorText(foreground) + " " + ColorText(background);
    calls_.push_back(std::move(s));
    if (target_) target_->TextRun(x, y, cellWidth, text, style, foreground, background);
}

std::string TRecordingCanvas::CellsText(const TCellText& text) {
    std::string s;
    const auto put = [&](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        // Control bytes, DEL, bytes above 126, the quote and the backslash are escaped, so the
        // quoted cells stay on one line and end only at the closing quote; a quote becomes \x22.
        if (b < 32 || b > 126 || b == '"' || b == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            s += buf;
        } else {
            s += ch;
        }
    };
    // A tab shows as the blanks of its cells, every other character as its bytes.
    text.Model->ForEachChar(
        text.Bytes, TTabRule(text.TabWidth),
        [&](const TCharSpan& c) {
            // Cells are counted from the run's first cell, and a character that starts at or past
            // the run's width ends the walk.
            const int64_t offset = c.Cell - text.FirstCell;
            if (offset >= text.Cells) return false;
            // A tab is cut to the cells left in the run: a tab of 4 cells with 2 left writes 2
            // blanks. Other characters are written whole.
            if (c.Tab) s.append(static_cast<size_t>(std::min<int64_t>(c.Cells, text.Cells - offset)), ' ');
            else
                for (const char ch : text.Bytes.substr(c.Byte, c.Length)) put(ch);
            return true;
        },
        text.FirstCell);
    return s;
}

void TRecordingCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
    calls_.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                     std::to_string(y2) + " " + ColorText(color));
    if (target_) target_->Line(x1, y1, x2, y2, color);
}

void TRecordingCanvas::WavyLine(int x, int y, int width, TColor color) {
    calls_.push_back("wavy " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + " " +
                     ColorText(color));
    if (target_) target_->WavyLine(x, y, width, color);
}

void TRecordingCanvas::BeginClip(int x, int y, int width, int height) {
    calls_.push_back("clip " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                     std::to_string(height));
    if (target_) target_->BeginClip(x, y, width, height);
}

void TRecordingCanvas::EndClip() {
    calls_.push_back("unclip");
    if (target_) target_->EndClip();
}

}  // namespace pelm
