#pragma once
// The character dialog: the entries of section "Chars" of the settings file
// (a description and the code to insert, such as "&nbsp;"); OK puts the chosen
// entry's code in place of the editor's selection.
#include <QDialog>
#include <vector>

#include "core/authoring/CharList.h"

class QPushButton;
class QTableWidget;

namespace pelm {

class TCustomCodeEdit;
class TIniFile;

class TfrCharInsert : public QDialog {
    Q_OBJECT
public:
    // settings may be nullptr (an empty list).
    TfrCharInsert(const TIniFile* settings, TCustomCodeEdit* editor, QWidget* parent = nullptr);

    void btnOKClick();

    // The character a code stands for, as the list shows it beside the code:
    // "≠" for "&ne;", the code itself when it is plain text, empty for markup.
    static QString CharacterOf(const QString& code);

    // Design size; the description column (and the window with it) widens to
    // the longest description, up to kMaxDescriptionWidth.
    static constexpr int kWidth = 392, kHeight = 306;
    static constexpr int kDescriptionWidth = 200, kMaxDescriptionWidth = 400;
    static constexpr int kCharacterWidth = 40;

    QTableWidget* edtChar = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const TIniFile* settings);
    void fitDescriptions();
    static constexpr int kCellPadding = 8;

    TCustomCodeEdit* editor_;
    std::vector<TCharEntry> list_;
};

}  // namespace pelm
