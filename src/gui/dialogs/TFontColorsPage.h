#pragma once
// The settings page "Шрифт и цвета": the editor's font (monospaced families
// first) and size in pixels, and for each highlighter the foreground,
// background, bold and italic of each of its attributes, with a sample that
// shows the choice at once. Nothing reaches the program before Apply, which
// writes the page into pelm.ini (EditorLook.h) for ApplyOptions; "Сбросить"
// brings the whole page back to the built-in look.
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/EditorLook.h"
#include "core/document/DocumentKind.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace pelm {

class TCodeEdit;
class TIniFile;
class TLanguageHighlighter;
class TfrMain;

// The Russian caption of a highlighter attribute ("Reserved Word" →
// "Зарезервированное слово"); an attribute the table does not know keeps its
// own name.
QString AttributeCaption(const std::string& name);

class TFontColorsPage : public QWidget {
    Q_OBJECT
public:
    // Shows the font and the colours pelm.ini holds now, over the built-in ones.
    TFontColorsPage(TfrMain& main, QWidget* parent = nullptr);
    ~TFontColorsPage() override;

    // The font as stored: empty and 0 for the built-in face and size.
    std::string FontName() const;
    int FontSize() const;
    // Each highlighter's section rewritten with what differs from its built-in look.
    void WriteColors(TIniFile& ini) const;
    // The attributes' looks as the page holds them, by attribute index.
    const std::vector<TAttributeLook>& Looks(DocumentKind kind) const {
        return looks_[static_cast<size_t>(kind)];
    }

    // Chooses a highlighter and, in it, the attribute of that name.
    void SelectAttribute(DocumentKind kind, const std::string& name);
    void btnResetClick();

    // The colour dialog (tests answer it): the colour it opens on and its
    // title; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& start, const QString& title)> pickColor;

    QComboBox* cmbFont = nullptr;
    QSpinBox* edtFontSize = nullptr;
    QComboBox* cmbHighlighter = nullptr;
    QListWidget* lstAttributes = nullptr;
    QCheckBox* chkForeground = nullptr;
    QToolButton* btnForeground = nullptr;
    QCheckBox* chkBackground = nullptr;
    QToolButton* btnBackground = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    TCodeEdit* edtSample = nullptr;
    QPushButton* btnReset = nullptr;

private:
    void fillFonts(const QString& chosen);
    DocumentKind kind() const;
    // The chosen attribute's look, or nullptr when none is chosen.
    TAttributeLook* attribute();
    void showKind();
    void showAttribute();
    // A control of the attribute changed: the look follows, and the sample.
    void attributeEdited();
    void chooseColor(bool foreground);
    void showSampleFont();
    void showSampleColors();

    TfrMain& main_;
    // By DocumentKind.
    std::vector<std::vector<TAttributeLook>> looks_ = std::vector<std::vector<TAttributeLook>>(KindCount());
    std::vector<std::unique_ptr<TLanguageHighlighter>> samples_ = std::vector<std::unique_ptr<TLanguageHighlighter>>(KindCount());
    // The controls are being filled from the looks, not edited.
    bool filling_ = false;
};

}  // namespace pelm
