/*
 * Builds the replace dialog on top of the find dialog by pushing the inherited controls down and
 * placing a second editable box, "Заменить на", in the room made. The replacement text and its
 * history go in and out as Windows-1251 strings through the same helpers the search box uses.
 * Closing with OK runs the extended close check, which updates both histories.
 */
#include "gui/dialogs/TTextReplaceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "gui/app/GuiText.h"

namespace pelm {

TTextReplaceDialog::TTextReplaceDialog(QWidget* parent) : TTextSearchDialog(parent) {
    setObjectName(QStringLiteral("TextReplaceDialog"));
    setWindowTitle(QStringLiteral("Замена текста"));
    // 50 pixels taller than the find dialog's 290: the 48-pixel room plus the 2-pixel nudge of the
    // buttons.
    setFixedSize(323, 340);

    // The label (y 56, 16 high) and box (y 74, 24 high) end at y 98; the options group moves from
    // y 60 to 108, leaving a 10-pixel gap.
    constexpr int room = 48;
    MoveControlsBelowSearchText(room);
    // OK moves from x 158 to 160 and Cancel from 238 to 240, which keeps Cancel 8 pixels from the
    // right edge of the 323-wide window; all three buttons go from y 304 to 306.
    btnOk->move(btnOk->x() + 2, btnOk->y() + 2);
    btnCancel->move(btnCancel->x() + 2, btnCancel->y() + 2);
    btnHelp->move(btnHelp->x(), btnHelp->y() + 2);
    Label2 = new QLabel(QStringLiteral("Заменить на"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 56, 305, 16);
    cbReplaceText = new QComboBox(this);
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    cbReplaceText->setEditable(true);
    cbReplaceText->setInsertPolicy(QComboBox::NoInsert);
    cbReplaceText->setGeometry(8, 74, 305, 24);
    Label2->setBuddy(cbReplaceText);

    // The replacement box comes first, so it has the focus when the dialog opens.
    setTabOrder(cbReplaceText, btnCancel);
    setTabOrder(btnCancel, btnOk);
    setTabOrder(btnOk, cbSearchText);
    setTabOrder(cbSearchText, rbForward);
    setTabOrder(rbForward, rbBackward);
    setTabOrder(rbBackward, cbSearchWholeWords);
    setTabOrder(cbSearchWholeWords, cbSearchSelectedOnly);
    setTabOrder(cbSearchSelectedOnly, cbSearchFromCursor);
    setTabOrder(cbSearchFromCursor, cbSearchCaseSensitive);
    setTabOrder(cbSearchCaseSensitive, cbRegularExpression);
    cbReplaceText->setFocus();
}

std::string TTextReplaceDialog::ReplaceText() const { return ToCp1251(cbReplaceText->currentText()); }
void TTextReplaceDialog::SetReplaceText(const std::string& value) { cbReplaceText->setEditText(FromCp1251(value)); }
std::string TTextReplaceDialog::ReplaceTextHistory() const { return HistoryOf(cbReplaceText); }
void TTextReplaceDialog::SetReplaceTextHistory(const std::string& value) { SetHistoryOf(cbReplaceText, value); }

void TTextReplaceDialog::CloseCheck() {
    // The search text goes to the top of its list first, then the replacement text; each is
    // skipped on its own when empty.
    TTextSearchDialog::CloseCheck();
    PushToTop(cbReplaceText);
}

}  // namespace pelm
