// The last steps of ApplyOptions, from the program's own sections of
// pelm.ini: what Ctrl+Y does (and the keys the Edit menu names for Undo and
// Redo), the editor's font and the highlighters' colours and font styles.
// Printing takes the editor's font and highlighter, so it follows all of it.
#include <QAction>
#include <cmath>

#include "core/config/TIniFile.h"
#include "core/editor/KeyMap.h"
#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

void TfrMain::ApplyLook() {
    const TLookOptions look = ReadLookOptions(*settingsFile_);

    // 15: Ctrl+Y, and the Edit menu's Undo and Redo named with their keys
    // (shown only: the editor's own key table carries them).
    TCodeEditKeyStrokes& keys = snEditor->Model().Keystrokes();
    ApplyCtrlYKey(keys, look.CtrlY);
    auto withKey = [&keys](const char* caption, TCodeEditorCommand command) {
        const std::string key = ShortCutText(MenuShortCut(keys, command));
        return QString::fromUtf8(caption) + (key.empty() ? QString() : QLatin1Char('\t') + QString::fromLatin1(key));
    };
    pnkEditUndo->setText(withKey("Отме&нить", ecUndo));
    pnkEditRedo->setText(withKey("&Повторить", ecRedo));

    // 16: the font.
    SetEditorFonts(look.FontName.empty() ? QString::fromLatin1(kBuiltInFontName) : FromCp1251(look.FontName),
                   look.FontSize > 0 ? look.FontSize : kBuiltInFontSize);

    // 17: every highlighter's attributes, read over its built-in look.
    for (int k = 0; k < kDocumentKindCount; ++k) {
        const auto kind = static_cast<DocumentKind>(k);
        if (TCustomHighlighter* hl = HighlighterOf(kind))
            SetAttributeLooks(*hl, ReadAttributeLooks(*settingsFile_, kind, *hl, BuiltInLooks(kind)));
    }
}

void TfrMain::SetEditorFonts(const QString& family, int pixelSize) {
    QFont editorFont(family);
    editorFont.setStyleHint(QFont::TypeWriter);
    editorFont.setPixelSize(pixelSize);
    if (editorFont != snEditor->EditorFont()) snEditor->SetEditorFont(editorFont);
    QFont gutterFont(family);
    gutterFont.setStyleHint(QFont::TypeWriter);
    gutterFont.setPixelSize(std::max(kMinFontSize,
                                     static_cast<int>(std::lround(pixelSize * double(kBuiltInGutterFontSize) /
                                                                  kBuiltInFontSize))));
    if (gutterFont != snEditor->GutterFont()) snEditor->SetGutterFont(gutterFont);
}

}  // namespace pelm
