/*
 * Moves editor text between the document's bytes and the system clipboard. A document counts as
 * UTF-8 only when an editor is set and its character model is not single-byte; otherwise
 * Windows-1251 conversions apply. SetContent always writes Unicode plain text. For a block, it
 * also writes the UTF-8 block format, plus the 1251 block under both its MIME type and registered
 * name when the text fits 1251. BlockData and UnicodeText read back by preferring a block form,
 * then falling back to the other block form or to plain text.
 */
#include "gui/editor/TQtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/check/CheckText.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/encoding/Utf8Text.h"
#include "core/platform/Cp1251.h"
#include "gui/app/GuiText.h"

namespace pelm {

const QString CodeEditBlockMimeType = QStringLiteral("application/x-codeedit-control-block-type");
const QString CodeEditBlockFormatName = QStringLiteral("CodeEdit Control Block Type");
const QString CodeEditUtf8BlockMimeType = QStringLiteral("application/x-pelm-block-utf8");

namespace {

// The same data under the registered name, for platforms whose clipboard
// formats are registered by name.
QString RegisteredFormat() {
    // Qt maps a MIME type of this form onto a native clipboard format registered under the quoted
    // name.
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + CodeEditBlockFormatName + QLatin1Char('"');
}

QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Null when there is no clipboard object.
const QMimeData* current() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// The UTF-8 block as mode and text; nothing when there is none.
std::optional<std::pair<int, std::string>> utf8Block(const QMimeData* data) {
    // A block that fails to parse counts as no block.
    if (!data || !data->hasFormat(CodeEditUtf8BlockMimeType)) return std::nullopt;
    const QByteArray bytes = data->data(CodeEditUtf8BlockMimeType);
    int mode = 0;
    std::string text;
    if (!ParseBlockData(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), mode, text))
        return std::nullopt;
    return std::make_pair(mode, std::move(text));
}

}  // namespace

// With no editor this is false, so the clipboard works in 1251.
bool TQtClipboard::utf8() const { return editor_ && !editor_->CharModel().SingleByte(); }

bool TQtClipboard::SetContent(const std::string& text, const std::string* blockData) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    // A 1251 document's bytes are decoded from 1251; a UTF-8 document's text goes through
    // TextToUtf8 first.
    const QString unicode = utf8() ? QString::fromStdString(TextToUtf8(text, TTextModel::Utf8)) : FromCp1251(text);
    data->setText(unicode);
    bool blockOut = false;
    if (blockData) {
        int mode = 0;
        std::string blockText;
        ParseBlockData(*blockData, mode, blockText);
        // The UTF-8 form always; the 1251 one when 1251 holds the text.
        const std::string asUtf8 = utf8() ? blockText : Utf8From1251(blockText);
        data->setData(CodeEditUtf8BlockMimeType, bytesOf(MakeBlockData(mode, asUtf8)));
        std::string as1251 = blockText;
        // A 1251 document always fits. A UTF-8 document fits only when the conversion to 1251
        // succeeds, and only then is the 1251 block written.
        const bool fits = !utf8() || TextFromUtf8(asUtf8, TTextModel::Cp1251, as1251);
        if (fits) {
            // A 1251 document reuses the caller's block bytes unchanged.
            const QByteArray bytes = bytesOf(utf8() ? MakeBlockData(mode, as1251) : *blockData);
            data->setData(CodeEditBlockMimeType, bytes);
            data->setData(RegisteredFormat(), bytes);
        }
        blockOut = true;
    }
    clipboard->setMimeData(data);
    // A clipboard that refused the data does not hand it back.
    const QMimeData* now = clipboard->mimeData();
    if (!now || !now->hasText()) return false;
    // With a block, success also needs the UTF-8 block format to have come back.
    return !blockOut || now->hasFormat(CodeEditUtf8BlockMimeType);
}

std::optional<std::string> TQtClipboard::Text() const {
    const QMimeData* data = current();
    if (!data || !data->hasText()) return std::nullopt;
    // A 1251 document gets the text encoded to 1251 by ToCp1251.
    return utf8() ? data->text().toStdString() : ToCp1251(data->text());
}

std::optional<std::string> TQtClipboard::BlockData() const {
    const QMimeData* data = current();
    const bool has1251 = data && data->hasFormat(CodeEditBlockMimeType);
    // A 1251 document takes the 1251 block as it is, byte for byte.
    if (has1251 && !utf8()) {
        const QByteArray bytes = data->data(CodeEditBlockMimeType);
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // For a UTF-8 document this is the first choice, even when a 1251 block is also present.
    if (auto block = utf8Block(data)) {
        if (utf8()) return MakeBlockData(block->first, block->second);
        // Into a 1251 document: the characters it has bytes for (a paste
        // asked about the others first).
        return MakeBlockData(block->first, cp1251::FromUtf8(block->second));
    }
    if (!has1251) return std::nullopt;
    const QByteArray bytes = data->data(CodeEditBlockMimeType);
    std::string block(bytes.constData(), static_cast<size_t>(bytes.size()));
    int mode = 0;
    std::string text;
    // A 1251 block that does not parse is handed over raw.
    if (!ParseBlockData(block, mode, text)) return block;
    return MakeBlockData(mode, Utf8From1251(text));
}

std::optional<QString> TQtClipboard::UnicodeText() const {
    const QMimeData* data = current();
    // The UTF-8 block is preferred, then the 1251 block, then plain text.
    if (auto block = utf8Block(data)) return QString::fromStdString(TextToUtf8(block->second, TTextModel::Utf8));
    if (data && data->hasFormat(CodeEditBlockMimeType)) {
        const QByteArray bytes = data->data(CodeEditBlockMimeType);
        int mode = 0;
        std::string text;
        if (ParseBlockData(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), mode, text))
            return FromCp1251(text);
    }
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

}  // namespace pelm
