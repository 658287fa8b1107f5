#pragma once
// How the text a search engine looks at encodes its characters: the document's
// character model, given to an engine when it is plugged into the editor.
#include <cstdint>

namespace pelm {

enum class SearchCharModel : uint8_t {
    Cp1251,  // one byte is one character, Windows-1251
    Utf8,    // UTF-8; a byte that begins no valid sequence is a character of its own
};

}  // namespace pelm
