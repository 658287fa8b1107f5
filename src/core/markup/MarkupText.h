#pragma once
// Small text rules the markup aids share: what a tag or attribute name is made
// of, names compared without regard to case, and a name written in the case
// the user chose for tags.
#include <string>
#include <string_view>

namespace pelm {

// A character of an element or attribute name: ASCII letters and digits, "-",
// "_", ":", "." and every byte from 0x80 on (letters of other scripts, in any
// character model).
inline bool IsNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.' || c >= 0x80;
}
// A character a name may start with: a letter (or a byte from 0x80 on).
inline bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }
inline bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Equal without regard to the case of ASCII letters (markup names).
bool SameName(std::string_view a, std::string_view b);
// The name in upper case or lower case (ASCII letters only).
std::string InCase(std::string_view name, bool upper);
// The length of the name that starts at pos of text (0 when none).
int NameLength(std::string_view text, int pos);

}  // namespace pelm
