/*
 * Builds the modal find dialog at fixed pixel positions and gives the caller getter and setter
 * pairs for every option, with texts converted between QString and Windows-1251 strings. A box's
 * history is its item list, packed into one string by HistoryText and unpacked by HistoryItems. OK
 * calls accept, which runs the virtual CloseCheck before the dialog closes, so the updated
 * histories can be read once exec returns. F1 and the "?" button both emit helpRequested, and
 * every show centres the window on its screen.
 */
#include "gui/dialogs/TTextSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "core/document/SearchState.h"
#include "gui/app/GuiText.h"

namespace pelm {

TTextSearchDialog::TTextSearchDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TextSearchDialog"));
    setWindowTitle(QStringLiteral("Поиск текста"));
    // Only a title and a close button: no minimize, maximize or resize grip on the fixed-size
    // window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(321, 290);

    Label1 = new QLabel(QStringLiteral("&Искать:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 305, 16);
    cbSearchText = new QComboBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    cbSearchText->setEditable(true);
    // With NoInsert, Enter does not add typed text to the list; the list changes only through
    // SetHistoryOf and PushToTop.
    cbSearchText->setInsertPolicy(QComboBox::NoInsert);
    cbSearchText->setGeometry(8, 26, 305, 24);
    Label1->setBuddy(cbSearchText);

    gbSearchOptions = new QGroupBox(QStringLiteral("Параметры"), this);
    gbSearchOptions->setObjectName(QStringLiteral("gbSearchOptions"));
    gbSearchOptions->setGeometry(8, 60, 305, 132);
    // Rows are 21 pixels apart from y 22, so the fifth row (row 4) spans y 106 to 126, inside the
    // group's 132-pixel height.
    auto box = [&](const char* name, const QString& text, int row) {
        auto* c = new QCheckBox(text, gbSearchOptions);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(12, 22 + row * 21, 281, 20);
        return c;
    };
    // Top to bottom.
    cbSearchWholeWords = box("cbSearchWholeWords", QStringLiteral("Только &слова"), 0);
    cbSearchFromCursor = box("cbSearchFromCursor", QStringLiteral("Только с &курсора"), 1);
    cbSearchSelectedOnly = box("cbSearchSelectedOnly", QStringLiteral("Искать в &выделенном"), 2);
    cbRegularExpression = box("cbRegularExpression", QStringLiteral("Регулярное &выражение"), 3);
    cbSearchCaseSensitive = box("cbSearchCaseSensitive", QStringLiteral("Соблюдать &регистр"), 4);

    rgSearchDirection = new QGroupBox(QStringLiteral("Направление"), this);
    rgSearchDirection->setObjectName(QStringLiteral("rgSearchDirection"));
    rgSearchDirection->setGeometry(8, 198, 305, 50);
    rbForward = new QRadioButton(QStringLiteral("В&перёд"), rgSearchDirection);
    // The object names number the radio buttons by their position in the direction group.
    rbForward->setObjectName(QStringLiteral("rgSearchDirection0"));
    rbForward->setGeometry(12, 22, 130, 20);
    rbBackward = new QRadioButton(QStringLiteral("&Назад"), rgSearchDirection);
    rbBackward->setObjectName(QStringLiteral("rgSearchDirection1"));
    rbBackward->setGeometry(156, 22, 130, 20);
    // Forward is checked from the start, so one direction is always set.
    rbForward->setChecked(true);

    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(158, 256, 75, 26);
    // Enter in the search box presses OK; help has auto-default off, so focusing it does not take
    // that role.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(238, 256, 75, 26);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnHelp = new QPushButton(QStringLiteral("?"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setGeometry(8, 256, 26, 26);
    btnHelp->setAutoDefault(false);
    btnHelp->setToolTip(QStringLiteral("Справка: поиск и регулярные выражения (F1)"));
    connect(btnHelp, &QPushButton::clicked, this, &TTextSearchDialog::helpRequested);

    // Tab order: the top-level controls, and inside the group its own order.
    setTabOrder(cbSearchText, cbSearchWholeWords);
    setTabOrder(cbSearchWholeWords, cbSearchSelectedOnly);
    setTabOrder(cbSearchSelectedOnly, cbSearchFromCursor);
    setTabOrder(cbSearchFromCursor, cbSearchCaseSensitive);
    setTabOrder(cbSearchCaseSensitive, cbRegularExpression);
    setTabOrder(cbRegularExpression, rbForward);
    setTabOrder(rbForward, rbBackward);
    setTabOrder(rbBackward, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);
    cbSearchText->setFocus();
}

void TTextSearchDialog::MoveControlsBelowSearchText(int dy) {
    // Only these five move; the search label and box stay where they are.
    for (QWidget* w : {static_cast<QWidget*>(gbSearchOptions), static_cast<QWidget*>(rgSearchDirection),
                       static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(btnHelp)})
        w->move(w->x(), w->y() + dy);
}

void TTextSearchDialog::showEvent(QShowEvent* event) {
    // Centred on the screen.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

void TTextSearchDialog::keyPressEvent(QKeyEvent* event) {
    // Only F1 with no modifier asks for help; accepting the event keeps it from reaching the
    // parent, and every other key gets the dialog's usual handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        emit helpRequested();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TTextSearchDialog::SearchBackwards() const { return rbBackward->isChecked(); }
// The two buttons share one group and are auto-exclusive, so checking one unchecks the other;
// passing false selects Forward.
void TTextSearchDialog::SetSearchBackwards(bool value) { (value ? rbBackward : rbForward)->setChecked(true); }
bool TTextSearchDialog::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool value) { cbSearchCaseSensitive->setChecked(value); }
bool TTextSearchDialog::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool value) { cbSearchFromCursor->setChecked(value); }
bool TTextSearchDialog::SearchInSelection() const { return cbSearchSelectedOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelection(bool value) { cbSearchSelectedOnly->setChecked(value); }
bool TTextSearchDialog::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool value) { cbSearchWholeWords->setChecked(value); }
bool TTextSearchDialog::SearchRegularExpression() const { return cbRegularExpression->isChecked(); }
void TTextSearchDialog::SetSearchRegularExpression(bool value) { cbRegularExpression->setChecked(value); }

std::string TTextSearchDialog::SearchText() const { return ToCp1251(cbSearchText->currentText()); }
void TTextSearchDialog::SetSearchText(const std::string& value) { cbSearchText->setEditText(FromCp1251(value)); }
std::string TTextSearchDialog::SearchTextHistory() const { return HistoryOf(cbSearchText); }
void TTextSearchDialog::SetSearchTextHistory(const std::string& value) { SetHistoryOf(cbSearchText, value); }

std::string TTextSearchDialog::HistoryOf(const QComboBox* box) {
    std::vector<std::string> items;
    // Items are taken in list order, top first, and packed by HistoryText.
    for (int i = 0; i < box->count(); ++i) items.push_back(ToCp1251(box->itemText(i)));
    return HistoryText(items);
}

void TTextSearchDialog::SetHistoryOf(QComboBox* box, const std::string& history) {
    // Filling the list must not replace the text already in the box.
    const QString text = box->currentText();
    // clear() also empties the editable text, which is why the text is saved first and put back
    // afterwards; a box showing "abc" still shows "abc" after a new history is loaded.
    box->clear();
    for (const std::string& item : HistoryItems(history)) box->addItem(FromCp1251(item));
    box->setEditText(text);
}

// Non-empty text is merged into the list by PushHistory, then the box is refilled from the
// resulting vector and the text, wiped by clear(), is set again.
void TTextSearchDialog::PushToTop(QComboBox* box) {
    const std::string text = ToCp1251(box->currentText());
    // An empty box leaves its list unchanged.
    if (text.empty()) return;
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(ToCp1251(box->itemText(i)));
    PushHistory(items, text);
    box->clear();
    for (const std::string& item : items) box->addItem(FromCp1251(item));
    box->setEditText(FromCp1251(text));
}

// Called only from accept, so Cancel, Esc and the close button leave the histories as they were;
// the replace dialog overrides it to add its own box.
void TTextSearchDialog::CloseCheck() { PushToTop(cbSearchText); }

void TTextSearchDialog::accept() {
    // The lists must be updated before QDialog::accept ends the modal loop, so that the caller
    // reading the histories after exec sees them.
    CloseCheck();
    QDialog::accept();
}

}  // namespace pelm
