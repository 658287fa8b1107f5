#include "core/encoding/TDocumentCodec.h"

#include <utility>

#include "core/editor/TCodeEditStringList.h"

namespace pelm::encoding {

namespace {

// A remembered choice holds while the file is as it was: no byte-order mark
// has appeared, the bytes are valid in it, and a file since converted to UTF-8
// is not read as 8-bit text.
bool rememberedFits(std::string_view file, const TextEncoding& e) {
    if (BomEncoding(file) || !IsValidIn(file, e)) return false;
    if (IsSingleByte(e) && FirstNonAscii(file) < file.size() && IsValidUtf8(file)) return false;
    return true;
}

}  // namespace

TDocumentCodec::TDocumentCodec() : encodingBefore_(Windows1251()), encoder_(Windows1251()) {
    report_.encoding = Windows1251();
}

void TDocumentCodec::SetEncoding(const TextEncoding& e) {
    if (e == encoder_.Encoding()) return;
    encoder_ = Encoder(e);
}

std::optional<EncodeProblem> TDocumentCodec::FindUnencodable(const TCodeEditStringList& lines) const {
    if (encoder_.Identity()) return std::nullopt;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.Line(i);
        const size_t at = encoder_.FirstUnencodable(line);
        if (at == std::string_view::npos) continue;
        const unsigned char b = static_cast<unsigned char>(line[at]);
        return EncodeProblem{i + 1, static_cast<int>(at) + 1, b, UnicodeOf1251(b)};
    }
    return std::nullopt;
}

void TDocumentCodec::LoadAbandoned() {
    report_ = reportBefore_;
    SetEncoding(encodingBefore_);
}

bool TDocumentCodec::detect(std::string_view file) {
    reportBefore_ = report_;
    encodingBefore_ = encoder_.Encoding();
    const LoadPlan plan = std::exchange(plan_, LoadPlan{});
    Detection found;
    if (plan.forced) {
        found = {*plan.forced, DetectionSource::Chosen, FirstNonAscii(file) >= file.size()};
    } else if (plan.remembered && rememberedFits(file, *plan.remembered)) {
        // The choice names the characters, the file has the say on the
        // byte-order mark: it has none here (else the choice would not fit),
        // so a save must not add one.
        TextEncoding remembered = *plan.remembered;
        remembered.bom = false;
        found = {remembered, DetectionSource::Remembered, FirstNonAscii(file) >= file.size()};
    } else {
        found = DetectEncoding(file, DetectOptions{plan.guess});
    }
    report_ = LoadReport{found.encoding, found.source, std::nullopt};
    // The 1251 fast path: the bytes are the text already.
    if (found.encoding.name == "CP1251" || (found.ascii && AsciiRunsSafe(found.encoding))) {
        SetEncoding(found.encoding);
        return true;
    }
    return false;
}

void TDocumentCodec::noteDecoded(bool hadBom, std::optional<DecodeProblem> problem) {
    const TextEncoding& found = report_.encoding;
    if (hadBom && IsUtf8(found)) report_.encoding.bom = true;
    if (IsUtf16(found)) report_.encoding.bom = hadBom || found.bom;
    report_.problem = std::move(problem);
    SetEncoding(report_.encoding);
}

bool TDocumentCodec::Decode(std::string_view file, std::string& text) {
    if (detect(file)) return false;
    Decoded d = DecodeTo1251(file, report_.encoding);
    noteDecoded(d.hadBom, std::move(d.problem));
    text = std::move(d.text);
    return true;
}

TTextFileCodec::DecodeWay TDocumentCodec::DecodeBuffer(char* data, size_t& size, std::string& text) {
    if (detect(std::string_view(data, size))) return DecodeWay::AsIs;
    if (!DecodesInPlace(report_.encoding)) {
        Decoded d = DecodeTo1251(std::string_view(data, size), report_.encoding);
        noteDecoded(d.hadBom, std::move(d.problem));
        text = std::move(d.text);
        return DecodeWay::Copied;
    }
    DecodedInPlace d = DecodeTo1251InPlace(data, size, report_.encoding);
    noteDecoded(d.hadBom, std::move(d.problem));
    size = d.size;
    return DecodeWay::InPlace;
}

}  // namespace pelm::encoding
