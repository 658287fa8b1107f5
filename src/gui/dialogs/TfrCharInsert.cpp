#include "gui/dialogs/TfrCharInsert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/editor/TCustomCodeEdit.h"
#include "core/text/ModelText.h"
#include "gui/app/GuiText.h"
#include "gui/ui/Icons.h"

namespace pelm {

TfrCharInsert::TfrCharInsert(const TIniFile* settings, TCustomCodeEdit* editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("frCharInsert"));
    setWindowTitle(QStringLiteral("Вставка символа"));
    setFixedSize(kWidth, kHeight);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pageLayout = new QVBoxLayout(page);
    edtChar = new QTableWidget(page);
    edtChar->setObjectName(QStringLiteral("edtChar"));
    edtChar->setColumnCount(3);
    edtChar->horizontalHeader()->hide();
    edtChar->verticalHeader()->hide();
    edtChar->verticalHeader()->setDefaultSectionSize(16);
    edtChar->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    edtChar->setColumnWidth(0, kDescriptionWidth);
    // The code, then the character it stands for.
    edtChar->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    edtChar->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    edtChar->setColumnWidth(2, kCharacterWidth);
    // A description too long even for the widened column keeps both its ends.
    edtChar->setTextElideMode(Qt::ElideMiddle);
    edtChar->setSelectionBehavior(QAbstractItemView::SelectRows);
    edtChar->setSelectionMode(QAbstractItemView::SingleSelection);
    edtChar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edtChar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtChar->setToolTip(QStringLiteral("Выберите подходящий символ в этом списке"));
    pageLayout->addWidget(edtChar);
    tabs->addTab(page, PelmIcon(QStringLiteral("character-set")),
                 QStringLiteral("Вставка символа"));
    // The keys go to the list from the start (showEvent): Down, Up and Enter
    // choose and insert.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs->setFocusPolicy(Qt::NoFocus);
    // A double click inserts the row, as OK would.
    connect(edtChar, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        edtChar->selectRow(row);
        btnOKClick();
    });

    btnOK = new QPushButton(QStringLiteral("ОК"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TfrCharInsert::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate(settings);
    fitDescriptions();
}

void TfrCharInsert::FormCreate(const TIniFile* settings) {
    list_ = settings ? ReadCharList(*settings) : std::vector<TCharEntry>();
    edtChar->setRowCount(static_cast<int>(list_.size()));
    for (int row = 0; row < static_cast<int>(list_.size()); ++row) {
        const TCharEntry& entry = list_[static_cast<size_t>(row)];
        edtChar->setItem(row, 0, new QTableWidgetItem(FromCp1251(entry.Description)));
        edtChar->setItem(row, 1, new QTableWidgetItem(FromCp1251(entry.Code)));
        auto* character = new QTableWidgetItem(CharacterOf(FromCp1251(entry.Code)));
        character->setTextAlignment(Qt::AlignCenter);
        QFont big = edtChar->font();
        if (big.pointSizeF() > 0) big.setPointSizeF(big.pointSizeF() * 1.25);
        else big.setPixelSize(big.pixelSize() * 5 / 4);
        character->setFont(big);
        character->setToolTip(FromCp1251(entry.Code));
        edtChar->setItem(row, 2, character);
    }
    if (!list_.empty()) edtChar->selectRow(0);
}

QString TfrCharInsert::CharacterOf(const QString& code) {
    // One or more character references (&ne; &#8800; &#x2260;) read as a page
    // would read them; plain text stands for itself; markup shows nothing.
    static const QRegularExpression references(QStringLiteral("^(&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);)+$"));
    if (references.match(code).hasMatch()) {
        const QString text = QTextDocumentFragment::fromHtml(code).toRawText();
        // A reference the reader does not know comes back as written.
        return text == code ? QString() : text;
    }
    return code.contains(QLatin1Char('<')) ? QString() : code;
}

void TfrCharInsert::fitDescriptions() {
    // The description column grows to its longest text (within reason), so
    // that rows that differ only at their end can be told apart; the window
    // grows with it.
    const QFontMetrics metrics(edtChar->font());
    int widest = 0;
    for (int row = 0; row < edtChar->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(edtChar->item(row, 0)->text()) + 2 * kCellPadding);
    const int width = std::clamp(widest, kDescriptionWidth, kMaxDescriptionWidth);
    if (width == kDescriptionWidth) return;
    edtChar->setColumnWidth(0, width);
    setFixedSize(kWidth + width - kDescriptionWidth, kHeight);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrCharInsert::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edtChar->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrCharInsert::btnOKClick() {
    const int row = edtChar->currentRow() < 0 ? 0 : edtChar->currentRow();
    if (editor_) editor_->SetSelectedText(ModelText(CharCodeOf(list_, row), editor_->CharModel()));
    accept();
}

}  // namespace pelm
