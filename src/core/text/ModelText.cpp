/*
 * Converts Windows-1251 bytes to UTF-8 one byte at a time. ASCII passes straight through, and a
 * byte whose lookup gives U+FFFD is copied unchanged.
 */
#include "core/text/ModelText.h"

#include "core/platform/Cp1251.h"
#include "core/text/Utf8.h"

namespace pelm {

std::string Utf8From1251(std::string_view text) {
    std::string out;
    // Reserves for a mix of one- and two-byte output, so most Cyrillic text needs no further
    // growth.
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
            continue;
        }
        const char32_t cp = cp1251::ToUnicode(b);
        if (cp == 0xFFFD) out.push_back(c);
        else utf8::Append(out, cp);
    }
    return out;
}

}  // namespace pelm
