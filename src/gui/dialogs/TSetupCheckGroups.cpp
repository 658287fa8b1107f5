/*
 * Shows the check settings as two stacked group boxes, spelling and HTML checking, with no margin
 * of their own. Load copies a TCheckOptions into the controls and Options builds a new one from
 * them, so the widget holds no state beyond its controls. The doctype list is matched by position:
 * the caption at index i stands for TidyDoctypes()[i] in both directions. The accessibility level
 * is simply the list index 0 to 3. The master spelling switch enables or disables both language
 * switches.
 */
#include "gui/dialogs/TSetupCheckGroups.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace pelm {

namespace {

// The doctype list's captions, in the order of TidyDoctypes().
const char* const kDoctypeCaptions[] = {"определить по документу", "HTML5", "HTML 4 Strict", "HTML 4 Transitional",
                                        "не выводить"};

}  // namespace

TSetupCheckGroups::TSetupCheckGroups(QWidget* parent) : QWidget(parent) {
    auto* spelling = new QGroupBox(QStringLiteral("Орфография"), this);
    chkSpelling = new QCheckBox(QStringLiteral("&Проверять орфографию"), spelling);
    chkSpelling->setObjectName(QStringLiteral("chkSpelling"));
    chkSpelling->setToolTip(QStringLiteral("Подчёркивать слова с ошибками волнистой линией"));
    chkSpellRussian = new QCheckBox(QStringLiteral("&Русский язык"), spelling);
    chkSpellRussian->setObjectName(QStringLiteral("chkSpellRussian"));
    chkSpellEnglish = new QCheckBox(QStringLiteral("&Английский язык"), spelling);
    chkSpellEnglish->setObjectName(QStringLiteral("chkSpellEnglish"));
    auto* sl = new QVBoxLayout(spelling);
    sl->addWidget(chkSpelling);
    sl->addWidget(chkSpellRussian);
    sl->addWidget(chkSpellEnglish);
    // toggled fires only when the state actually changes, so Load also sets the enabled state
    // itself rather than relying on this handler.
    connect(chkSpelling, &QCheckBox::toggled, this, [this](bool on) {
        chkSpellRussian->setEnabled(on);
        chkSpellEnglish->setEnabled(on);
    });

    auto* tidy = new QGroupBox(QStringLiteral("Проверка HTML"), this);
    cmbTidyDoctype = new QComboBox(tidy);
    cmbTidyDoctype->setObjectName(QStringLiteral("cmbTidyDoctype"));
    for (const char* caption : kDoctypeCaptions) cmbTidyDoctype->addItem(QString::fromUtf8(caption));
    cmbTidyAccess = new QComboBox(tidy);
    cmbTidyAccess->setObjectName(QStringLiteral("cmbTidyAccess"));
    // Each caption's position equals the level it names, so the index is stored as the
    // accessibility level unchanged.
    cmbTidyAccess->addItems({QStringLiteral("0 — не проверять"), QStringLiteral("1 — приоритет 1"),
                             QStringLiteral("2 — приоритеты 1 и 2"), QStringLiteral("3 — все приоритеты")});
    chkTidyWarnings = new QCheckBox(QStringLiteral("Показывать &предупреждения"), tidy);
    chkTidyWarnings->setObjectName(QStringLiteral("chkTidyWarnings"));
    auto* tl = new QFormLayout(tidy);
    tl->addRow(QStringLiteral("&Тип документа:"), cmbTidyDoctype);
    tl->addRow(QStringLiteral("&Доступность:"), cmbTidyAccess);
    tl->addRow(chkTidyWarnings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spelling);
    layout->addWidget(tidy);
}

void TSetupCheckGroups::Load(const TCheckOptions& o) {
    chkSpelling->setChecked(o.spelling);
    chkSpellRussian->setChecked(o.russian);
    chkSpellEnglish->setChecked(o.english);
    // setChecked with the value the box already has emits no toggled, so without these two lines
    // an unchecked box loaded as unchecked would leave the language switches enabled.
    chkSpellRussian->setEnabled(o.spelling);
    chkSpellEnglish->setEnabled(o.spelling);
    const auto& doctypes = TidyDoctypes();
    // A doctype missing from TidyDoctypes() shows as index 0, the first caption; any other value
    // selects the caption at the same position.
    const auto it = std::find(doctypes.begin(), doctypes.end(), o.tidy.doctype);
    cmbTidyDoctype->setCurrentIndex(it == doctypes.end() ? 0 : static_cast<int>(it - doctypes.begin()));
    cmbTidyAccess->setCurrentIndex(o.tidy.accessibility);
    chkTidyWarnings->setChecked(o.tidy.showWarnings);
}

TCheckOptions TSetupCheckGroups::Options() const {
    TCheckOptions o;
    o.spelling = chkSpelling->isChecked();
    o.russian = chkSpellRussian->isChecked();
    o.english = chkSpellEnglish->isChecked();
    // currentIndex() is -1 when nothing is selected; std::max turns that into 0, so the first
    // doctype and level 0 are the fallbacks.
    o.tidy.doctype = TidyDoctypes()[static_cast<size_t>(std::max(cmbTidyDoctype->currentIndex(), 0))];
    o.tidy.accessibility = std::max(cmbTidyAccess->currentIndex(), 0);
    o.tidy.showWarnings = chkTidyWarnings->isChecked();
    return o;
}

}  // namespace pelm
