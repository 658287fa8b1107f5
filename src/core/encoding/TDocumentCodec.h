#pragma once
// The encoding of the open document, attached to its line buffer: loading
// detects (or takes the chosen) encoding and picks the document's character
// model with it. A UTF-8 file is held as its own bytes (a byte-order mark
// aside) and a UTF-16 one as UTF-8, both in the UTF-8 model; every other file
// is converted to the buffer's 1251 text. Saving writes the text back in the
// same encoding, byte-order mark included, so that a file opened and saved
// unchanged keeps its bytes.
#include <optional>
#include <string>
#include <string_view>

#include "core/editor/TTextFileCodec.h"
#include "core/encoding/Conversion.h"
#include "core/encoding/EncodingDetector.h"
#include "core/encoding/TextEncoding.h"
#include "core/encoding/Utf8Text.h"

namespace pelm {

class TCodeEditStringList;
class TCustomCodeEdit;

namespace encoding {

// How the next load finds its encoding; used once.
struct LoadPlan {
    std::optional<TextEncoding> forced;      // reopened in a chosen encoding
    std::optional<TextEncoding> remembered;  // chosen earlier; taken when the bytes are valid in it
    bool guess = true;                       // false for templates: undeclared 8-bit text is 1251
};

// What the last load found.
struct LoadReport {
    TextEncoding encoding;
    DetectionSource source = DetectionSource::Default;
    // Set when the text is not the file's whole content: a character with no
    // 1251 byte, or bytes that are not text in the encoding (UTF-16 or an 8-bit
    // one; bytes that are not UTF-8 are kept in a UTF-8 document). Such a
    // document must not be saved.
    std::optional<DecodeProblem> problem;
    // The text is held as UTF-8.
    bool utf8 = false;
};

class TDocumentCodec : public TTextFileCodec {
public:
    TDocumentCodec();

    void PlanNextLoad(const LoadPlan& plan) { plan_ = plan; }
    const LoadReport& LastLoad() const { return report_; }

    // The encoding the next save writes.
    const TextEncoding& Encoding() const { return encoding_; }
    void SetEncoding(const TextEncoding& e);

    // The buffer's text is UTF-8 (the UTF-8 model), not Windows-1251.
    bool Utf8Text() const { return utf8Text_; }
    // Takes the text as UTF-8 from now on: the buffer's text was converted to
    // UTF-8 (see ConvertToUtf8 of TCustomCodeEdit's users); the encoding of the
    // next save becomes e.
    void TakeUtf8Text(const TextEncoding& e);
    const TCharModel* TextModel() const override;

    // The first character of the buffer the encoding cannot hold. For UTF-8
    // text, codePoint is utf8::kInvalidBase + the byte for a byte that is not
    // UTF-8.
    std::optional<EncodeProblem> FindUnencodable(const TCodeEditStringList& lines) const;

    bool Decode(std::string_view file, std::string& text) override;
    DecodeWay DecodeBuffer(char* data, size_t& size, std::string& text) override;
    void LoadAbandoned() override;
    bool Identity() const override { return utf8Text_ ? utf8Encoder_.Identity() : encoder_.Identity(); }
    std::string_view Prefix() const override { return utf8Text_ ? utf8Encoder_.Bom() : encoder_.Bom(); }
    bool Encode(std::string_view text, std::string& bytes) const override {
        return utf8Text_ ? utf8Encoder_.Append(text, bytes) : encoder_.Append(text, bytes);
    }

private:
    // Detects the encoding of the bytes and records it; true when the bytes
    // are the text already.
    bool detect(std::string_view file);
    void noteDecoded(bool hadBom, std::optional<DecodeProblem> problem);
    void setText(bool utf8, const TextEncoding& e);

    LoadPlan plan_;
    LoadReport report_;
    // What the last decode replaced, for LoadAbandoned.
    LoadReport reportBefore_;
    TextEncoding encodingBefore_;
    bool utf8Before_ = false;
    TextEncoding encoding_;
    bool utf8Text_ = false;
    // The encoder of the text's model (the other one is left as it was).
    Encoder encoder_;
    Utf8Encoder utf8Encoder_;
};

// Makes a Windows-1251 document a UTF-8 one: the text becomes the same
// characters in UTF-8 (see TCustomCodeEdit::ConvertText), and the next save
// writes UTF-8 without a byte-order mark. A UTF-8 document stays as it is.
void ConvertDocumentToUtf8(TCustomCodeEdit& editor, TDocumentCodec& codec);

}  // namespace encoding
}  // namespace pelm
