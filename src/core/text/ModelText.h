#pragma once
// The program's own texts (tag files, settings, templates' markers, which are
// Windows-1251) put into a document: as they are in a Windows-1251 document,
// as UTF-8 in a UTF-8 one.
#include <string>
#include <string_view>

#include "core/text/TCharModel.h"

namespace pelm {

// Each byte's character in UTF-8. The one byte 1251 leaves undefined (0x98)
// stays as it is, a byte that is not UTF-8, so that every byte is kept.
std::string Utf8From1251(std::string_view text);

// The text for a document of the model.
inline std::string ModelText(std::string_view cp1251, const TCharModel& model) {
    return model.SingleByte() ? std::string(cp1251) : Utf8From1251(cp1251);
}

}  // namespace pelm
