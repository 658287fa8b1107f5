/*
 * Builds and draws the header or footer band of a printed page. Items carry a font, an alignment
 * and a 1-based band line. InitPrint must run before Print to set the page count, the title and
 * the date and time texts. Print sizes each band line by its tallest font, places the band against
 * the text, draws the frame, then writes each item once ExpandMacros has filled its $NAME$ fields.
 */
#include "core/print/THeaderFooter.h"

#include <algorithm>
#include <ctime>

namespace pelm {

// Greedy subtraction of the largest value that fits: 1994 gives M (994 left), then CM (94 left),
// then XC (4 left), then IV, so the result is "MCMXCIV". Zero and negatives come back as decimal
// digits.
std::string RomanNumeral(int n) {
    if (n < 1) return std::to_string(n);
    static const struct {
        int value;
        const char* text;
    } table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                 {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string s;
    for (const auto& t : table)
        while (n >= t.value) {
            s += t.text;
            n -= t.value;
        }
    return s;
}

void THeaderFooter::Add(std::string text, const TPrintFont* font, THeaderFooterAlign alignment, int lineNumber) {
    items_.push_back(THeaderFooterItem{std::move(text), font ? *font : DefaultFont, std::max(1, lineNumber), alignment});
}

void THeaderFooter::InitPrint(int pageCount, const std::string& title) {
    pageCount_ = pageCount;
    title_ = title;
    // Only empty texts are filled, so texts the caller set, or that an earlier job filled, stay as
    // they are. A failed strftime leaves its text empty.
    if (DateText.empty() || TimeText.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char buf[32];
        if (DateText.empty() && std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm)) DateText = buf;
        if (TimeText.empty() && std::strftime(buf, sizeof buf, "%H:%M:%S", &tm)) TimeText = buf;
    }
}

namespace {
// Folds ASCII case in a only, so b must be upper case. "PageNum" matches "PAGENUM", but "PAGE"
// does not, because the lengths must agree.
bool sameName(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return i == a.size() && !b[i];
}
}  // namespace

// Pairs "$" signs from left to right: "Page $PAGENUM$ of $PAGECOUNT$" on page 3 of 10 gives "Page
// 3 of 10". An unknown pair still uses up its closing "$". A last "$" with no partner ends the
// scan and is copied as text.
std::string THeaderFooter::ExpandMacros(const std::string& text, int pageNumber) const {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('$', i);
        if (open == std::string::npos) break;
        const size_t close = text.find('$', open + 1);
        if (close == std::string::npos) break;
        out.append(text, i, open - i);
        const std::string_view name(text.data() + open + 1, close - open - 1);
        std::string value;
        bool known = true;
        if (sameName(name, "PAGENUM")) value = number(pageNumber);
        else if (sameName(name, "PAGECOUNT")) value = number(pageCount_);
        else if (sameName(name, "TITLE")) value = title_;
        else if (sameName(name, "DATE")) value = DateText;
        else if (sameName(name, "TIME")) value = TimeText;
        else if (sameName(name, "DATETIME")) value = DateText + " " + TimeText;
        else if (sameName(name, "TIMEDATE")) value = TimeText + " " + DateText;
        else known = false;
        if (known) {
            out += value;
        } else {
            // Any other text between two "$" is printed as written, both "$" included.
            out.append(text, open, close - open + 1);
        }
        i = close + 1;
    }
    out.append(text, std::min(i, text.size()), std::string::npos);
    return out;
}

void THeaderFooter::Print(TPrintCanvas& canvas, const TPageGeometry& page, int pageNumber) {
    if (items_.empty()) return;
    const TPrintFont saved = canvas.Font();
    int lines = 0;
    for (const auto& it : items_) lines = std::max(lines, it.LineNumber);
    // Each line is as tall as its tallest font.
    std::vector<int> heights(static_cast<size_t>(lines), 0);
    // A band line with no items still takes the height of DefaultFont, so a gap in the line
    // numbers leaves a blank row.
    for (int l = 1; l <= lines; ++l) {
        int h = 0;
        bool any = false;
        for (const auto& it : items_)
            if (it.LineNumber == l) {
                canvas.SetFont(it.Font);
                h = std::max(h, canvas.TextHeight("W"));
                any = true;
            }
        if (!any) {
            canvas.SetFont(DefaultFont);
            h = canvas.TextHeight("W");
        }
        heights[static_cast<size_t>(l - 1)] = h;
    }
    // The band height is the sum of the line heights plus the inner space above and below. A
    // header grows upward from HeaderEdge, and a footer grows downward from FooterEdge.
    int bandHeight = 2 * page.BandInnerSpace;
    for (int h : heights) bandHeight += h;
    const int top = isHeader_ ? page.HeaderEdge - bandHeight : page.FooterEdge;
    const int bottom = top + bandHeight;
    const int width = page.TextRight - page.TextLeft;
    switch (FrameType) {
        case ftLine: {
            // The rule sits on the side that faces the text: under a header, over a footer.
            const int y = isHeader_ ? bottom : top;
            canvas.Line(page.TextLeft, y, page.TextRight, y, LineColor);
            break;
        }
        // Fills the band, then falls through so the box outline is drawn over the fill.
        case ftShaded: canvas.FillRect(page.TextLeft, top, width, bandHeight, ShadedColor); [[fallthrough]];
        case ftBox: canvas.FrameRect(page.TextLeft, top, width, bandHeight, LineColor); break;
    }
    // With MirrorPosition, left and right items trade sides on even pages, and centred items stay
    // where they are.
    const bool swap = MirrorPosition && pageNumber % 2 == 0;
    int y = top + page.BandInnerSpace;
    for (int l = 1; l <= lines; ++l) {
        for (const auto& it : items_) {
            if (it.LineNumber != l) continue;
            canvas.SetFont(it.Font);
            const std::string s = ExpandMacros(it.Text, pageNumber);
            THeaderFooterAlign a = it.Alignment;
            if (swap && a != hfaCenter) a = a == hfaLeft ? hfaRight : hfaLeft;
            const int w = canvas.TextWidth(s);
            int x = page.BandTextLeft;
            if (a == hfaRight) x = page.BandTextRight - w;
            else if (a == hfaCenter) x = (page.BandTextLeft + page.BandTextRight - w) / 2;
            canvas.TextOut(x, y, s);
        }
        // All items on one band line share the same top y. The next line starts below this line's
        // tallest font.
        y += heights[static_cast<size_t>(l - 1)];
    }
    canvas.SetFont(saved);
}

}  // namespace pelm
