#include "core/text/TCp1251Model.h"

#include "core/platform/Cp1251.h"

namespace pelm {

char32_t TCp1251Model::codePoint(std::string_view s, size_t i) const {
    return i < s.size() ? cp1251::ToUnicode(static_cast<unsigned char>(s[i])) : U' ';
}

const TCharModel& Cp1251Model() {
    static const TCp1251Model model;
    return model;
}

}  // namespace pelm
