/*
 * Builds the text of attribute values and comments for inserted tags. A value is quoted when any
 * of its bytes is marked in a 256-entry table built at compile time.
 */
#include "core/authoring/TagText.h"

#include <array>

namespace pelm {

namespace {

constexpr std::array<bool, 256> MakeQuotingSet() {
    std::array<bool, 256> set{};
    for (unsigned char c : std::string_view(" `~!@#$%^&*()=';:][.,\\|/?><")) set[c] = true;
    for (int c = 0xC0; c <= 0xFF; ++c) set[static_cast<size_t>(c)] = true;  // А..Я, а..я
    set[0xA8] = true;                                                         // Ё
    set[0xB8] = true;                                                         // ё
    return set;
}

constexpr std::array<bool, 256> QuotingSet = MakeQuotingSet();

}  // namespace

bool InQuotingSet(unsigned char c) {
    // An unsigned char index always stays within the table's 256 entries.
    return QuotingSet[c];
}

std::string Kav(std::string_view value) {
    // A value the user quoted himself, wholly, keeps his quotes as the
    // attribute's own: class="menu", title="two words".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"' &&
        value.substr(1, value.size() - 2).find('"') == std::string_view::npos)
        return std::string(value);
    std::string text;
    text.reserve(value.size());
    for (char c : value) {
        if (c == '"')
            text += "&quot;";
        else
            text += c;
    }
    // The scan runs on the escaped text. Example: a"b becomes a&quot;b, whose "&" puts it in
    // quotes; menu has no marked byte and stays bare.
    for (unsigned char c : text)
        if (InQuotingSet(c)) return '"' + text + '"';
    return text;
}

std::string CommentText(std::string_view text) {
    return "<!-- " + std::string(text) + " -->";
}

}  // namespace pelm
