/*
 * Builds the Windows-1251 model. With answerInline, it hands the code page's byte table to the
 * base, so CodePoint needs no virtual call.
 */
#include "core/text/TCp1251Model.h"

#include "core/platform/Cp1251.h"

namespace pelm {

TCp1251Model::TCp1251Model(bool answerInline)
    : TCharModel(answerInline, answerInline ? cp1251::UnicodeTable() : nullptr) {}

char32_t TCp1251Model::codePoint(std::string_view s, size_t i) const {
    return cp1251::ToUnicode(static_cast<unsigned char>(s[i]));
}

const TCharModel& Cp1251Model() {
    // A function-local static is built once, on first use.
    static const TCp1251Model model;
    return model;
}

}  // namespace pelm
