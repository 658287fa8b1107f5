#pragma once
// Conversions for documents whose text is held as UTF-8: a UTF-16 file read
// into UTF-8, UTF-8 text written in any encoding a file may have, and a
// Windows-1251 text turned into UTF-8. As for 1251 text, nothing is replaced
// silently: what an encoding cannot hold is reported, never written lossy.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/encoding/Conversion.h"
#include "core/encoding/TextEncoding.h"
#include "core/text/ModelText.h"

namespace pelm::encoding {

// A file in a UTF-16 encoding (or any other iconv knows) as UTF-8 text; a
// byte-order mark at the start is dropped. Bytes that are not text in the
// encoding are reported in problem (their first place) and become U+FFFD.
struct DecodedUtf8 {
    std::string text;
    std::optional<DecodeProblem> problem;
    bool hadBom = false;
};
DecodedUtf8 DecodeToUtf8(std::string_view bytes, const TextEncoding& e);

// The UTF-8 form of Windows-1251 text: Utf8From1251 of core/text/ModelText.h.

// Writes UTF-8 text in an encoding.
class Utf8Encoder {
public:
    explicit Utf8Encoder(const TextEncoding& e);
    const TextEncoding& Encoding() const { return encoding_; }
    // The text is written as it is (UTF-8 without a byte-order mark).
    bool Identity() const { return IsUtf8(encoding_) && !encoding_.bom; }
    std::string_view Bom() const;
    // Appends the bytes of text; false at the first character that has none
    // (a byte that is not UTF-8 has none in any other encoding).
    bool Append(std::string_view text, std::string& out) const;
    // Byte index of the first character of text the encoding cannot hold, or npos.
    size_t FirstUnencodable(std::string_view text) const;

private:
    // The bytes of one character in an 8-bit or other iconv encoding; empty
    // when it has none.
    const std::string& bytesOf(char32_t cp) const;

    TextEncoding encoding_;
    enum class Kind { Utf8, Utf16Le, Utf16Be, Other } kind_;
    bool asciiSame_ = false;
    mutable std::unordered_map<char32_t, std::string> cache_;
};

// The character at a byte of UTF-8 text for a problem report: its code point,
// or utf8::kInvalidBase + the byte for a byte that is not UTF-8.
EncodeProblem Utf8ProblemAt(std::string_view line, size_t at, int lineNumber);

}  // namespace pelm::encoding
