/*
 * Implements the ASCII-only case rules for markup names: comparison that ignores letter case,
 * conversion to one case, and measuring a run of name characters. Bytes from 0x80 on pass through
 * unchanged, so multibyte letters are compared and copied exactly.
 */
#include "core/markup/MarkupText.h"

namespace pelm {

namespace {
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string InCase(std::string_view name, bool upper) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(upper ? Upper(static_cast<unsigned char>(c)) : Lower(static_cast<unsigned char>(c)));
    return out;
}

// Counts forward from pos while IsNameChar holds, so a pos at or past the end of text gives 0.
int NameLength(std::string_view text, int pos) {
    int i = pos;
    while (i < static_cast<int>(text.size()) && IsNameChar(static_cast<unsigned char>(text[static_cast<size_t>(i)]))) ++i;
    return i - pos;
}

}  // namespace pelm
