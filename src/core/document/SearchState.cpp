/*
 * Turns the search and replace histories between one CR LF joined string and a list of items.
 * Keeps the newest entry on top without case-insensitive duplicates. Places the replace prompt
 * beside a match, then moves it across the match line when the screen lacks room.
 */
#include "core/document/SearchState.h"

#include "core/platform/Cp1251.h"

namespace pelm {

std::vector<std::string> HistoryItems(const std::string& history) {
    std::vector<std::string> items;
    size_t pos = 0;
    while (pos < history.size()) {
        size_t stop = history.find_first_of("\r\n", pos);
        if (stop == std::string::npos) stop = history.size();
        items.push_back(history.substr(pos, stop - pos));
        pos = stop;
        // CR LF, a lone CR and a lone LF each end one item, so "a\r\n\r\nb" gives "a", "", "b"; an
        // empty history gives no items.
        if (pos < history.size() && history[pos] == '\r') ++pos;
        if (pos < history.size() && history[pos] == '\n') ++pos;
    }
    return items;
}

std::string HistoryText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kHistoryLimit); ++i) {
        if (i > 0) out += "\r\n";
        out += items[i];
    }
    return out;
}

void PushHistory(std::vector<std::string>& items, const std::string& text) {
    if (text.empty()) return;
    std::string want = cp1251::LowerCase(text);
    for (size_t i = 0; i < items.size(); ++i) {
        // Only the first entry that is equal ignoring case is dropped, and the new text goes on
        // top in its own case.
        if (cp1251::LowerCase(items[i]) == want) {
            items.erase(items.begin() + static_cast<long>(i));
            break;
        }
    }
    items.insert(items.begin(), text);
}

void PlaceNearPosition(const TRect& area, int x, int top, int bottom, int dialogWidth, int dialogHeight,
                       int& left, int& dialogTop) {
    // A prompt at least as wide as the area is centred on it; a narrower one starts at the match's
    // x and is pulled left to stay inside.
    if (dialogWidth >= area.width) {
        left = area.left - (dialogWidth - area.width) / 2;
    } else {
        left = x;
        if (left + dialogWidth > area.left + area.width) left = area.left + area.width - dialogWidth;
    }
    // A match below two thirds of the area puts the prompt 4 pixels above it, otherwise 4 below:
    // with top 0 and height 900, a bottom of 700 passes 600.
    if (bottom > area.top + area.height * 2 / 3) dialogTop = top - dialogHeight - 4;
    else dialogTop = bottom + 4;
}

int KeepOffMatchOnScreen(const TRect& screen, int top, int bottom, int dialogHeight, int dialogTop) {
    const int above = top - dialogHeight - 4, below = bottom + 4;
    const bool fitsAbove = above >= screen.top, fitsBelow = below + dialogHeight <= screen.top + screen.height;
    if (dialogTop == below && !fitsBelow && fitsAbove) return above;
    if (dialogTop == above && !fitsAbove && fitsBelow) return below;
    return dialogTop;
}

}  // namespace pelm
