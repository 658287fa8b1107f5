/*
 * Builds the "Разметка" group from a table of six switches. Each entry ties a checkbox member, a
 * TMarkupSwitches field, the control's name, its key in section Editor, its caption and its
 * tooltip. The constructor makes one checkbox per entry, then the colour list for matching tags.
 * Load reads everything through ReadAppOptions; Save writes each switch as 1 or 0 and the colour
 * as a number under Colors/MatchingTag.
 */
#include "gui/dialogs/TMarkupSettingsBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "core/config/AppOptions.h"
#include "core/config/TIniFile.h"
#include "gui/dialogs/TSetupControls.h"

namespace pelm {

namespace {

struct Switch {
    // Pointers to members let one loop create, load and save every box.
    QCheckBox* TMarkupSettingsBox::*box;
    bool TMarkupSwitches::*on;
    const char* name;  // the control's name
    const char* key;   // in section Editor
    const char* caption;
    const char* hint;
};

const Switch kSwitches[] = {
    {&TMarkupSettingsBox::chkCompletion, &TMarkupSwitches::Completion, "chkCompletion", "Completion", "&Подсказка тегов, атрибутов и значений",
     "Список подходящих тегов, атрибутов, значений, символов и свойств CSS при вводе (Ctrl+Space - в любой момент)"},
    {&TMarkupSettingsBox::chkAutoCloseTags, &TMarkupSwitches::AutoCloseTags, "chkAutoCloseTags", "AutoCloseTags", "Закрывать &теги",
     "После \">\" открывающего тега вставляется закрывающий; \"</\" дописывает незакрытый тег"},
    {&TMarkupSettingsBox::chkAutoCloseQuotes, &TMarkupSwitches::AutoCloseQuotes, "chkAutoCloseQuotes", "AutoCloseQuotes", "Закрывать &кавычки после \"=\"",
     "Кавычка после \"=\" в теге вставляется парой"},
    {&TMarkupSettingsBox::chkMatchingTags, &TMarkupSwitches::MatchingTags, "chkMatchingTags", "MatchingTags", "Подсвечивать па&рный тег",
     "Когда курсор в имени тега, он и его пара выделяются цветом"},
    {&TMarkupSettingsBox::chkPairedRename, &TMarkupSwitches::PairedRename, "chkPairedRename", "PairedRename", "Пере&именовывать парный тег",
     "Правка имени открывающего тега меняет и имя закрывающего"},
    {&TMarkupSettingsBox::chkAbbreviations, &TMarkupSwitches::Abbreviations, "chkAbbreviations", "Abbreviations", "Раз&ворачивать сокращения по Tab",
     "Например, ul>li*3 и Tab дают список из трёх пунктов"},
};

}  // namespace

TMarkupSettingsBox::TMarkupSettingsBox(QWidget* parent) : QGroupBox(QStringLiteral("Разметка"), parent) {
    setObjectName(QStringLiteral("grpMarkup"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const Switch& s : kSwitches) {
        auto* box = new QCheckBox(QString::fromUtf8(s.caption), this);
        box->setObjectName(QLatin1String(s.name));
        box->setToolTip(QString::fromUtf8(s.hint));
        // Stores the new box in its member, so chkMatchingTags is set before the connect below.
        this->*s.box = box;
        grid->addWidget(box, row++, 0, 1, 3);
    }
    cmbMatchingColor = new TColorList(this);
    cmbMatchingColor->setObjectName(QStringLiteral("cmbMatchingColor"));
    cmbMatchingColor->setToolTip(QStringLiteral("Этим цветом выделяются тег и его пара"));
    auto* label = new QLabel(QStringLiteral("&Цвет парного тега:"), this);
    label->setBuddy(cmbMatchingColor);
    grid->addWidget(label, row, 0);
    grid->addWidget(cmbMatchingColor, row, 1);
    grid->setColumnStretch(2, 1);
    // Keeps the colour list enabled only while matching tags are on.
    connect(chkMatchingTags, &QCheckBox::toggled, cmbMatchingColor, &QWidget::setEnabled);
}

void TMarkupSettingsBox::Load(const TIniFile& ini) {
    const TAppOptions o = ReadAppOptions(ini);
    for (const Switch& s : kSwitches) (this->*s.box)->setChecked(o.Markup.*s.on);
    cmbMatchingColor->Select(o.MatchingTagColor);
    // Set directly, because setChecked emits toggled only when the state changes.
    cmbMatchingColor->setEnabled(o.Markup.MatchingTags);
}

void TMarkupSettingsBox::Save(TIniFile& ini) const {
    // Every switch is written, on or off.
    for (const Switch& s : kSwitches) ini.IniWriteNumber("Editor", s.key, (this->*s.box)->isChecked() ? 1 : 0);
    ini.IniWriteNumber("Colors", "MatchingTag", static_cast<int>(cmbMatchingColor->Selected()));
}

}  // namespace pelm
