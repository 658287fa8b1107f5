// The settings of pelm.ini pushed into the window, in a fixed order
// (TOptionsController.h). The values and their defaults and "on" tests are read
// by the core (ReadAppOptions, ReadLookOptions); this file only hands them to
// the controls. The last steps come from the program's own sections: what
// Ctrl+Y does (and the keys the Edit menu names for Undo and Redo), the
// editor's font and the highlighters' colours and font styles. Printing takes
// the editor's font and highlighter, so it follows all of it.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <cmath>

#include "core/check/CheckOptions.h"
#include "core/config/TIniFile.h"
#include "core/editor/KeyMap.h"
#include "core/platform/Cp1251.h"
#include "gui/app/GuiText.h"
#include "gui/app/THtmlCheckController.h"
#include "gui/app/TMarkupController.h"
#include "gui/app/TOptionsController.h"
#include "gui/app/TSpellController.h"
#include "gui/app/TTagController.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/Themes.h"

namespace pelm {

void TOptionsController::ApplyOptions() {
    // 1: the template paths (the window's TemplatePath reads them from its options).
    main_.options_ = ReadAppOptions(*main_.settingsFile_);

    // 2-6: the editor's display; the editor keeps the tab width within 1..256.
    main_.snEditor->SetRightEdge(main_.options_.RightEdge);
    main_.snEditor->SetActiveLineColor(main_.options_.ActiveLineColor);
    main_.snEditor->SetShowLineNumbers(main_.options_.ShowLineNumbers);
    main_.snEditor->SetTabWidth(main_.options_.TabWidth);
    main_.snEditor->SetWordWrap(main_.options_.WordWrap);

    // 7: the recent-files maximum; entries beyond it drop off at once.
    main_.mruOpenRecent_.SetMaxItems(main_.options_.OpenHistory);

    // 8: a theme name that is not registered keeps the current theme.
    SetTheme(main_.options_.Theme);
    main_.snEditor->setPalette(DocumentPalette());

    // 9-11: the external browsers' items; exactly "Undefined" means none.
    main_.pnkFilePreview1st->setText(FromCp1251(main_.options_.Browser1Name));
    main_.pnkFilePreview2nd->setText(FromCp1251(main_.options_.Browser2Name));
    for (QAction* item : {main_.pnkFilePreview1st, main_.pnkFilePreview2nd}) {
        const bool named = BrowserNamed(ToCp1251(item->text()));
        item->setEnabled(named);
        item->setVisible(named);
    }

    // 12-13: the autocorrect pairs (the list replaced as a whole) and its switch.
    main_.snAutoCorrect.Items = main_.options_.Autocorrect;
    main_.snAutoCorrect.Enabled = main_.options_.AutocorrectEnabled;

    // 14: the tag list in one case, headers included.
    main_.tags_->ApplyCase(main_.options_.UpperCaseTags);

    // Spell checking and the HTML problem list.
    const TCheckOptions check = ReadCheckOptions(*main_.settingsFile_);
    main_.spell_->ApplyOptions(check);
    main_.htmlCheck_->ApplyOptions(check);
    // 15-17, from the program's own sections: the key map, the font, the colours.
    ApplyLook();
    // Then the markup aids of the editor (their switches, the case of the
    // tags they write, the colour of the tag pair).
    main_.markup_->ApplyOptions(main_.options_, main_.programDir_);
}

void TOptionsController::ApplyLook() {
    const TLookOptions look = ReadLookOptions(*main_.settingsFile_);

    // 15: Ctrl+Y, and the Edit menu's Undo and Redo named with their keys
    // (shown only: the editor's own key table carries them).
    TCodeEditKeyStrokes& keys = main_.snEditor->Model().Keystrokes();
    ApplyCtrlYKey(keys, look.CtrlY);
    auto withKey = [&keys](const char* caption, TCodeEditorCommand command) {
        const std::string key = ShortCutText(MenuShortCut(keys, command));
        return QString::fromUtf8(caption) + (key.empty() ? QString() : QLatin1Char('\t') + QString::fromLatin1(key));
    };
    main_.pnkEditUndo->setText(withKey("Отме&нить", ecUndo));
    main_.pnkEditRedo->setText(withKey("&Повторить", ecRedo));

    // 16: the font.
    SetEditorFonts(look.FontName.empty() ? QString::fromLatin1(kBuiltInFontName) : FromCp1251(look.FontName),
                   look.FontSize > 0 ? look.FontSize : kBuiltInFontSize);

    // 17: every highlighter's attributes, read over its built-in look.
    for (int k = 0; k < KindCount(); ++k) {
        const auto kind = static_cast<DocumentKind>(k);
        if (TCustomHighlighter* hl = main_.HighlighterOf(kind))
            SetAttributeLooks(*hl, ReadAttributeLooks(*main_.settingsFile_, kind, *hl, main_.BuiltInLooks(kind)));
    }
}

void TOptionsController::SetEditorFonts(const QString& family, int pixelSize) {
    QFont editorFont(family);
    editorFont.setStyleHint(QFont::TypeWriter);
    editorFont.setPixelSize(pixelSize);
    if (editorFont != main_.snEditor->EditorFont()) main_.snEditor->SetEditorFont(editorFont);
    QFont gutterFont(family);
    gutterFont.setStyleHint(QFont::TypeWriter);
    gutterFont.setPixelSize(std::max(kMinFontSize,
                                     static_cast<int>(std::lround(pixelSize * double(kBuiltInGutterFontSize) /
                                                                  kBuiltInFontSize))));
    if (gutterFont != main_.snEditor->GutterFont()) main_.snEditor->SetGutterFont(gutterFont);
}

}  // namespace pelm
