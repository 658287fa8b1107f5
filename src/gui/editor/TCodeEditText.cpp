// Text that comes into the editor from outside: typed keys and input methods,
// pastes and drops. Each goes into the document's model; a character a
// Windows-1251 document has no byte for is asked about first.
#include "core/highlight/TCustomHighlighter.h"
#include "core/platform/Cp1251.h"
#include "core/text/Utf8.h"
#include "gui/app/GuiText.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

TScanEncoding TCodeEdit::scanEncoding() const {
    return model_->CharModel().SingleByte() ? TScanEncoding::Cp1251 : TScanEncoding::Utf8;
}

void TCodeEdit::CharModelChanged() {
    if (highlighter_) highlighter_->SetScanEncoding(scanEncoding());
    viewport()->update();
}

bool TCodeEdit::PrepareInsert(const QString& text) {
    const char32_t missing = FirstCharacterNotHeld(text, *model_);
    if (missing == 0) return true;
    if (!OnCharacterNotHeld || !OnCharacterNotHeld(missing)) return false;
    CharModelChanged();
    return FirstCharacterNotHeld(text, *model_) == 0;
}

void TCodeEdit::insertTypedText(const QString& text) {
    if (!PrepareInsert(text)) return;
    run([&] {
        std::string character;
        for (char32_t c : text.toUcs4()) {
            if (c < 32 || c == 127) continue;
            if (model_->CharModel().SingleByte()) {
                const int b = cp1251::FromUnicode(c);
                if (b >= 0) model_->KeyPress(static_cast<char>(b));
                continue;
            }
            character.clear();
            utf8::Append(character, c);
            model_->KeyPressText(character);
        }
    });
}

bool TCodeEdit::PreparePaste() {
    const std::optional<QString> text = clipboard_.UnicodeText();
    return !text || PrepareInsert(*text);
}

void TCodeEdit::watchPastes() {
    model_->RegisterCommandHandler(
        [this](bool after, bool& handled, TCodeEditorCommand& command, char&, void*, void*) {
            if (after || handled || command != ecPaste || model_->ReadOnly()) return;
            // The question comes before the paste starts its edit.
            if (!PreparePaste()) handled = true;
        },
        nullptr);
}

}  // namespace pelm
