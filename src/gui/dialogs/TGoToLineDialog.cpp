/*
 * A line dialog: the field starts with the current line selected. Each text change reparses it
 * with ParseGoToTarget. textChanged enables OK only for a valid target, and accept refuses to
 * close without one.
 */
#include "gui/dialogs/TGoToLineDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelm {

TGoToLineDialog::TGoToLineDialog(int lineCount, int current, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GoToLineDialog"));
    setWindowTitle(QStringLiteral("Перейти к строке"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    edtLine = new QLineEdit(QString::number(current), this);
    edtLine->setObjectName(QStringLiteral("edtLine"));
    edtLine->selectAll();
    // At least 1, so an empty document still shows the range as "1–1".
    lblLine = new QLabel(QStringLiteral("&Строка (1–%1) или строка:столбец:").arg(std::max(1, lineCount)), this);
    lblLine->setBuddy(edtLine);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edtLine, &QLineEdit::textChanged, this, &TGoToLineDialog::textChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLine);
    layout->addWidget(edtLine);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Sets OK's state for the starting text, since setting it in the QLineEdit constructor emitted
    // nothing.
    textChanged();
}

std::optional<TGoToTarget> TGoToLineDialog::Target() const { return ParseGoToTarget(edtLine->text().toStdString()); }

void TGoToLineDialog::accept() {
    // Also guards any way of accepting other than the disabled OK button.
    if (Target()) QDialog::accept();
}

void TGoToLineDialog::textChanged() { btnOK->setEnabled(Target().has_value()); }

}  // namespace pelm
