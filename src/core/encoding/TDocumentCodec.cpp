/*
 * Records which encoding the open document was loaded in and whether its buffer holds UTF-8 or
 * 1251 text, then encodes that text back on save. A load starts with detect, which saves the
 * current report, encoding and text mode for LoadAbandoned, uses up the one-shot LoadPlan, and
 * decides whether the bytes need decoding. Decode or DecodeBuffer then convert the bytes, and
 * noteDecoded adds the byte-order-mark result and any problem to the report before setText
 * installs the matching encoder. utf8Text_ selects which of the two encoders Identity, Prefix,
 * Encode and FindUnencodable use.
 */
#include "core/encoding/TDocumentCodec.h"

#include <cstring>
#include <utility>

#include "core/editor/TCodeEditStringList.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/text/TCp1251Model.h"
#include "core/text/TUtf8Model.h"

namespace pelm::encoding {

namespace {

// A remembered choice holds while the file is as it was: no byte-order mark
// has appeared, the bytes are valid in it, and a file since converted to UTF-8
// is not read as 8-bit text.
bool rememberedFits(std::string_view file, const TextEncoding& e) {
    // A byte-order mark in the file, or bytes that are invalid in the remembered encoding, rule
    // the choice out.
    if (BomEncoding(file) || !IsValidIn(file, e)) return false;
    // An 8-bit choice is dropped when the file's non-ASCII bytes form valid UTF-8. A pure-ASCII
    // file keeps the choice, because FirstNonAscii then returns the size.
    if (IsSingleByte(e) && FirstNonAscii(file) < file.size() && IsValidUtf8(file)) return false;
    return true;
}

// Encodings whose text the buffer holds as UTF-8.
bool heldAsUtf8(const TextEncoding& e) { return IsUtf8(e) || IsUtf16(e); }

}  // namespace

// The codec starts in 1251 mode. utf8Encoder_ is built for UTF-8 without a byte-order mark, so it
// is ready for later use.
TDocumentCodec::TDocumentCodec()
    : encodingBefore_(Windows1251()), encoding_(Windows1251()), encoder_(Windows1251()), utf8Encoder_(Utf8(false)) {
    report_.encoding = Windows1251();
}

void TDocumentCodec::setText(bool utf8, const TextEncoding& e) {
    // Returning early keeps the current encoder and its cache. Otherwise only the encoder of the
    // new mode is rebuilt, and the other keeps its old encoding.
    if (utf8 == utf8Text_ && e == encoding_) return;
    utf8Text_ = utf8;
    encoding_ = e;
    if (utf8) utf8Encoder_ = Utf8Encoder(e);
    else encoder_ = Encoder(e);
}

// Only the target encoding changes. The buffer's text mode stays, and no text is converted here.
void TDocumentCodec::SetEncoding(const TextEncoding& e) { setText(utf8Text_, e); }

void TDocumentCodec::TakeUtf8Text(const TextEncoding& e) {
    setText(true, e);
    // The report now describes UTF-8 text, and any earlier decode problem no longer applies to it.
    report_.utf8 = true;
    report_.problem.reset();
}

const TCharModel* TDocumentCodec::TextModel() const { return utf8Text_ ? &Utf8Model() : &Cp1251Model(); }

// Lines and columns are 1-based, and the column is the byte offset plus one. An identity encoding
// can hold any text, so no scan is needed.
std::optional<EncodeProblem> TDocumentCodec::FindUnencodable(const TCodeEditStringList& lines) const {
    if (Identity()) return std::nullopt;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.Line(i);
        if (utf8Text_) {
            const size_t at = utf8Encoder_.FirstUnencodable(line);
            if (at != std::string_view::npos) return Utf8ProblemAt(line, at, i + 1);
            continue;
        }
        const size_t at = encoder_.FirstUnencodable(line);
        if (at == std::string_view::npos) continue;
        // For 1251 text, the report carries the byte and its Unicode value.
        const unsigned char b = static_cast<unsigned char>(line[at]);
        return EncodeProblem{i + 1, static_cast<int>(at) + 1, b, UnicodeOf1251(b)};
    }
    return std::nullopt;
}

// Restores the snapshot that detect took and rebuilds the encoder for it.
void TDocumentCodec::LoadAbandoned() {
    report_ = reportBefore_;
    setText(utf8Before_, encodingBefore_);
}

bool TDocumentCodec::detect(std::string_view file) {
    // The snapshot is taken before anything changes. std::exchange empties plan_, so a plan
    // affects only one load.
    reportBefore_ = report_;
    encodingBefore_ = encoding_;
    utf8Before_ = utf8Text_;
    const LoadPlan plan = std::exchange(plan_, LoadPlan{});
    Detection found;
    if (plan.forced) {
        // The ascii flag is true when the file has no byte of 0x80 or above.
        found = {*plan.forced, DetectionSource::Chosen, FirstNonAscii(file) >= file.size()};
    } else if (plan.remembered && rememberedFits(file, *plan.remembered)) {
        // The choice names the characters, the file has the say on the
        // byte-order mark: it has none here (else the choice would not fit),
        // so a save must not add one.
        TextEncoding remembered = *plan.remembered;
        remembered.bom = false;
        found = {remembered, DetectionSource::Remembered, FirstNonAscii(file) >= file.size()};
    } else {
        // Templates pass guess = false here.
        found = DetectEncoding(file, DetectOptions{plan.guess});
    }
    const bool utf8 = heldAsUtf8(found.encoding);
    // A new load starts with no problem. UTF-8 and UTF-16 files are held as UTF-8.
    report_ = LoadReport{found.encoding, found.source, std::nullopt, utf8};
    // The bytes are the text already: 1251 itself, UTF-8 without a
    // byte-order mark, ASCII in an encoding that keeps it.
    const bool bomHere = BomEncoding(file).has_value();
    // Example: a BOM-less UTF-8 file returns true and is used unchanged. A UTF-8 file with a mark
    // goes on to have the mark stripped. setText is needed here because noteDecoded is skipped on
    // this path.
    if (found.encoding.name == "CP1251" || (IsUtf8(found.encoding) && !bomHere) ||
        (found.ascii && AsciiRunsSafe(found.encoding))) {
        setText(utf8, found.encoding);
        return true;
    }
    return false;
}

void TDocumentCodec::noteDecoded(bool hadBom, std::optional<DecodeProblem> problem) {
    // found aliases report_.encoding. For UTF-8, the bom flag is set only when a mark was seen,
    // and a UTF-16 flag from detection is kept. This lets the next save write the same mark.
    const TextEncoding& found = report_.encoding;
    if (hadBom && IsUtf8(found)) report_.encoding.bom = true;
    if (IsUtf16(found)) report_.encoding.bom = hadBom || found.bom;
    report_.problem = std::move(problem);
    setText(report_.utf8, report_.encoding);
}

bool TDocumentCodec::Decode(std::string_view file, std::string& text) {
    // false tells the caller to take the file's bytes as the text; text is not filled.
    if (detect(file)) return false;
    if (report_.utf8) {
        if (IsUtf8(report_.encoding)) {
            // The bytes after the byte-order mark.
            const size_t bom = BomLength(Utf8(true));
            // A file shorter than the mark gives a shorter view, which never compares equal.
            const bool hadBom = file.substr(0, bom) == "\xEF\xBB\xBF";
            text.assign(file.substr(hadBom ? bom : 0));
            noteDecoded(hadBom, std::nullopt);
            return true;
        }
        DecodedUtf8 d = DecodeToUtf8(file, report_.encoding);
        noteDecoded(d.hadBom, std::move(d.problem));
        text = std::move(d.text);
        return true;
    }
    // All remaining encodings are decoded into the buffer's 1251 text.
    Decoded d = DecodeTo1251(file, report_.encoding);
    noteDecoded(d.hadBom, std::move(d.problem));
    text = std::move(d.text);
    return true;
}

TTextFileCodec::DecodeWay TDocumentCodec::DecodeBuffer(char* data, size_t& size, std::string& text) {
    if (detect(std::string_view(data, size))) return DecodeWay::AsIs;
    if (report_.utf8 && IsUtf8(report_.encoding)) {
        // Only a byte-order mark to drop.
        const size_t bom = BomLength(Utf8(true));
        // The size check keeps memcmp within the buffer, and memmove handles the overlapping
        // shift.
        const bool hadBom = size >= bom && std::memcmp(data, "\xEF\xBB\xBF", bom) == 0;
        if (hadBom) {
            std::memmove(data, data + bom, size - bom);
            size -= bom;
        }
        noteDecoded(hadBom, std::nullopt);
        return DecodeWay::InPlace;
    }
    // A copy is needed for UTF-8 text, or when the 8-bit decoding cannot reuse the buffer.
    if (report_.utf8 || !DecodesInPlace(report_.encoding)) {
        if (report_.utf8) {
            DecodedUtf8 d = DecodeToUtf8(std::string_view(data, size), report_.encoding);
            noteDecoded(d.hadBom, std::move(d.problem));
            text = std::move(d.text);
        } else {
            Decoded d = DecodeTo1251(std::string_view(data, size), report_.encoding);
            noteDecoded(d.hadBom, std::move(d.problem));
            text = std::move(d.text);
        }
        return DecodeWay::Copied;
    }
    DecodedInPlace d = DecodeTo1251InPlace(data, size, report_.encoding);
    noteDecoded(d.hadBom, std::move(d.problem));
    // In-place decoding can shorten the text, so the caller's size is updated.
    size = d.size;
    return DecodeWay::InPlace;
}

void ConvertDocumentToUtf8(TCustomCodeEdit& editor, TDocumentCodec& codec) {
    // Conversion still runs when the codec reports UTF-8 but the editor's model is single-byte.
    // Afterwards the next save writes UTF-8 without a mark.
    if (codec.Utf8Text() && !editor.CharModel().SingleByte()) return;
    editor.ConvertText(Utf8Model(), [](std::string_view line) { return Utf8From1251(line); });
    codec.TakeUtf8Text(Utf8(false));
}

}  // namespace pelm::encoding
