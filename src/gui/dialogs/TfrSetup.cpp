/*
 * Builds the program's settings dialog, loads it from the main window's settings file and editor,
 * and writes it back. The constructor creates every page before FormCreate fills them, because
 * each loader writes straight into those controls. Apply first checks the three number fields and
 * every named row of the two pair lists, and writes nothing if any check fails. Only then does it
 * write section after section and ask the main window to apply the options. OK applies and closes
 * only when that succeeds, and Cancel closes without writing; the browser, template and history
 * buttons act at once through the main window and the prompts object.
 */
#include "gui/dialogs/TfrSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "core/check/CheckOptions.h"
#include <QToolButton>
#include <QVBoxLayout>

#include "core/check/CheckOptions.h"
#include "core/config/TIniFile.h"
#include "core/highlight/LanguageRegistry.h"
#include "core/platform/ProfileStore.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TfrMain.h"
#include "gui/dialogs/TFontColorsPage.h"
#include "gui/dialogs/TMarkupSettingsBox.h"
#include "gui/dialogs/TSetupCheckGroups.h"
#include "gui/dialogs/TSetupControls.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/Themes.h"

namespace pelm {

namespace {

// Browser name meaning "no browser". FormCreate unchecks a group whose name equals it, and
// enableBrowser puts it into the name when a group is switched off, so the off state survives a
// save and reload.
const QString kUndefined = QStringLiteral("Undefined");

// A label whose mnemonic (the & in the caption) moves focus to control; parent owns the label.
QLabel* Buddy(const QString& caption, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    return label;
}

// A tool button with an object name, so it can be found by name; an empty hint sets an empty
// tooltip.
QToolButton* SmallButton(const char* name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

// The two column labels over a grid, each over its 170-pixel column.
QHBoxLayout* ColumnLabels(const QString& name, const QString& value, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* first = new QLabel(name, parent);
    first->setFixedWidth(170);
    row->addWidget(first);
    row->addWidget(new QLabel(value, parent));
    // The trailing stretch keeps both labels at their natural place on the left instead of
    // spreading them across the row.
    row->addStretch(1);
    return row;
}

}  // namespace

// Keeps references to the main window and the prompts, so both must outlive the dialog. shellOpen
// defaults to ShellOpen with this dialog as parent, and btnTemplateClick calls through it.
// createPages must run before FormCreate, which fills the controls it creates.
TfrSetup::TfrSetup(TfrMain& main, Prompts& prompts, QWidget* parent)
    : QDialog(parent), main_(main), prompts_(prompts) {
    setObjectName(QStringLiteral("frSetup"));
    setWindowTitle(QStringLiteral("Настройка программы"));
    shellOpen = [this](const QString& target, const QString& parameters) { ShellOpen(this, target, parameters); };
    createPages();
    FormCreate();
}

// The tab order is fixed. btnApplyClick relies on the look page being tab 0 when it returns the
// user to a bad number field. Each page is created without a parent, and addTab reparents it to
// the tab widget.
void TfrSetup::createPages() {
    pcSetup = new QTabWidget(this);
    pcSetup->setObjectName(QStringLiteral("pcSetup"));
    // All six tabs in view: the dialog grows with the font rather than scroll them.
    pcSetup->tabBar()->setUsesScrollButtons(false);
    pcSetup->tabBar()->setExpanding(false);
    pcSetup->addTab(createLookPage(), QStringLiteral("Внешний &вид"));
    pcSetup->addTab(createBrowsersPage(), QStringLiteral("&Браузеры"));
    pcSetup->addTab(createAutocorrectPage(), QStringLiteral("Автозамена"));
    pcSetup->addTab(createCharsPage(), QStringLiteral("Си&мволы"));
    pcSetup->addTab(createTemplatesPage(), QStringLiteral("Шаблоны"));
    pcSetup->addTab(createOtherPage(), QStringLiteral("Прочее"));
    pgFontColors = new TFontColorsPage(main_);
    pcSetup->addTab(pgFontColors, QStringLiteral("Шрифт и цвета"));

    btnOK = new QPushButton(QStringLiteral("ОК"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(QStringLiteral("Применить"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    // OK goes through btnOKClick, which closes only after a successful apply. The Apply lambda
    // drops the bool result, so a failed apply simply leaves the dialog open.
    connect(btnOK, &QPushButton::clicked, this, &TfrSetup::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });

    // Minimum width is the caption's pixel width plus 24. For example, a caption 50 px wide gives
    // a 74 px button, so no caption is cut off at larger fonts.
    for (QPushButton* b : {btnOK, btnCancel, btnApply})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcSetup);
    layout->addLayout(buttons);
    // A fixed dialog border: the size is what the pages need, at least the
    // form's 466 x 382.
    setMinimumSize(466, 382);
    // SetFixedSize ties the dialog to its layout's size hint, so the user cannot resize it and it
    // grows only as the pages require.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TfrSetup::createLookPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabLook"));
    auto* bars = new QGroupBox(QStringLiteral("Панели инструментов"), page);
    cmbTheme = new QComboBox(bars);
    cmbTheme->setObjectName(QStringLiteral("cmbTheme"));
    // Up to 50 themes show before the drop-down list scrolls.
    cmbTheme->setMaxVisibleItems(50);
    cmbTheme->setToolTip(QStringLiteral("Выбор скина для оформления программы"));
    chkHidePanel = new QCheckBox(QStringLiteral("&Прятать &панель вставки тега после нажатия кнопки \"Вставить\""), bars);
    chkHidePanel->setObjectName(QStringLiteral("chkHidePanel"));
    chkHidePanel->setToolTip(QStringLiteral("После вставки тега соответствующая панель будет убираться с экрана"));
    auto* barsLayout = new QGridLayout(bars);
    barsLayout->addWidget(Buddy(QStringLiteral("&Тема:"), cmbTheme, bars), 0, 0);
    barsLayout->addWidget(cmbTheme, 0, 1);
    barsLayout->setColumnStretch(2, 1);
    barsLayout->addWidget(chkHidePanel, 1, 0, 1, 3);

    auto* editor = new QGroupBox(QStringLiteral("Редактор"), page);
    cmbActiveCol = new TColorList(editor);
    cmbActiveCol->setObjectName(QStringLiteral("cmbActiveCol"));
    cmbActiveCol->setToolTip(QStringLiteral("Активная строка в редакторе выделяется этим цветом"));
    edtTabWidth = new TNumberField(editor);
    edtTabWidth->setObjectName(QStringLiteral("edtTabWidth"));
    edtTabWidth->setToolTip(
        QStringLiteral("Укажите, на сколько позиций будет перемещаться курсор при нажатии на клавишу Tab"));
    chkLineNmb = new QCheckBox(QStringLiteral("Показывать &номера строк"), editor);
    chkLineNmb->setObjectName(QStringLiteral("chkLineNmb"));
    chkLineNmb->setToolTip(QStringLiteral("Отображать нумерацию строк с левой стороны от текста"));
    chkWordWrap = new QCheckBox(QStringLiteral("П&еренос строк"), editor);
    chkWordWrap->setObjectName(QStringLiteral("chkWordWrap"));
    chkWordWrap->setToolTip(
        QStringLiteral("Если строка не помещается на экране, она автоматически переносится на следущую"));
    edtLastHistory = new TNumberField(editor);
    edtLastHistory->setObjectName(QStringLiteral("edtLastHistory"));
    edtPolosa = new TNumberField(editor);
    edtPolosa->setObjectName(QStringLiteral("edtPolosa"));
    edtPolosa->setToolTip(QStringLiteral("Символ, после которого будет следовать полоска"));
    // A common minimum width keeps the three number fields aligned in their column.
    for (TNumberField* f : {edtTabWidth, edtLastHistory, edtPolosa}) f->setMinimumWidth(70);
    cmbCtrlY = new QComboBox(editor);
    cmbCtrlY->setObjectName(QStringLiteral("cmbCtrlY"));
    // Index 0 is "delete line" and 1 is "redo". FormCreate and btnApplyClick map TCtrlYKey::Redo
    // to 1 and anything else to 0, so this item order must stay.
    cmbCtrlY->addItems({QStringLiteral("Удалить строку (классическая раскладка)"), QStringLiteral("Повторить")});
    cmbCtrlY->setToolTip(QStringLiteral("«Повторить»: Ctrl+Y повторяет отменённое, Ctrl+Shift+Y удаляет строку"));

    auto* grid = new QGridLayout(editor);
    grid->addWidget(Buddy(QStringLiteral("Цвет &активной строки: "), cmbActiveCol, editor), 0, 0);
    grid->addWidget(cmbActiveCol, 0, 1, 1, 2);
    grid->addWidget(Buddy(QStringLiteral("Ширина &табуляции:"), edtTabWidth, editor), 1, 0);
    grid->addWidget(edtTabWidth, 1, 1);
    grid->addWidget(chkLineNmb, 2, 0, 1, 3);
    grid->addWidget(chkWordWrap, 3, 0, 1, 3);
    grid->addWidget(Buddy(QStringLiteral("История последних:"), edtLastHistory, editor), 4, 0);
    grid->addWidget(edtLastHistory, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("файлов"), editor), 4, 2);
    grid->addWidget(Buddy(QStringLiteral("Ограничивающая &полоса"), edtPolosa, editor), 5, 0);
    grid->addWidget(edtPolosa, 5, 1);
    grid->addWidget(Buddy(QStringLiteral("Ctrl+&Y:"), cmbCtrlY, editor), 6, 0);
    grid->addWidget(cmbCtrlY, 6, 1, 1, 3);
    // The empty column 3 takes the spare width, so the fields keep their size at the left.
    grid->setColumnStretch(3, 1);

    // The markup aids of the editor, a group of their own under it.
    grpMarkup = new TMarkupSettingsBox(page);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bars);
    layout->addWidget(editor);
    layout->addWidget(grpMarkup);
    layout->addStretch(1);
    return page;
}

// Two identical groups, indexed 0 and 1 in the control arrays. Object names and the browse/enable
// callbacks use the 1-based number instead.
QWidget* TfrSetup::createBrowsersPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabBrowsers"));
    auto* layout = new QVBoxLayout(page);
    const QString titles[2] = {QStringLiteral("Первый"), QStringLiteral("Второй")};
    const QString notes[2] = {QStringLiteral("Данная программа вызывается по Ctrl+F9"),
                              QStringLiteral("Данная программа вызывается по Ctrl+Shift+F9")};
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        auto* group = new QGroupBox(titles[i], page);
        chkEnable[i] = new QCheckBox(QStringLiteral("&Включить"), group);
        chkEnable[i]->setObjectName(QStringLiteral("chkEnable") + n);
        cmbExe[i] = new QComboBox(group);
        cmbExe[i]->setObjectName(QStringLiteral("cmbExe") + n);
        cmbExe[i]->setEditable(true);
        // NoInsert keeps typed text as edit text without adding it to the list; btnApplyClick
        // reads currentText, which includes that typed text.
        cmbExe[i]->setInsertPolicy(QComboBox::NoInsert);
        cmbExe[i]->addItems({QStringLiteral("iexplore.exe"), QStringLiteral("opera.exe")});
        cmbExe[i]->setToolTip(QStringLiteral("Укадите, где находится программа"));
        cmbExe[i]->setMinimumWidth(260);
        btnBrowse[i] = SmallButton(i == 0 ? "btnBrowse1" : "btnBrowse2", QStringLiteral("..."), QString(), group);
        cmbName[i] = new QComboBox(group);
        cmbName[i]->setObjectName(QStringLiteral("cmbName") + n);
        cmbName[i]->setEditable(true);
        cmbName[i]->setInsertPolicy(QComboBox::NoInsert);
        cmbName[i]->addItems({QStringLiteral("Internet &Explorer"), QStringLiteral("&Opera"), QStringLiteral("&Mozilla")});
        cmbName[i]->setToolTip(QStringLiteral("Название программы в Файл > Предварительный просмотр"));
        lblExe[i] = Buddy(QStringLiteral("Путь для &запуска:"), cmbExe[i], group);
        lblName[i] = Buddy(QStringLiteral("&Имя в меню"), cmbName[i], group);
        auto* grid = new QGridLayout(group);
        grid->addWidget(chkEnable[i], 0, 0, 1, 3);
        grid->addWidget(lblExe[i], 1, 0);
        grid->addWidget(cmbExe[i], 1, 1);
        grid->addWidget(btnBrowse[i], 1, 2);
        grid->addWidget(lblName[i], 2, 0);
        grid->addWidget(cmbName[i], 2, 1);
        grid->addWidget(new QLabel(notes[i], group), 3, 0, 1, 3);
        layout->addWidget(group);
        // i is captured by value so each group's button acts on its own index; browse takes the
        // 1-based number and subtracts 1.
        connect(btnBrowse[i], &QToolButton::clicked, this, [this, i] { browse(i + 1); });
        // toggled also fires on programmatic changes, so FormCreate blocks this box's signals
        // while loading. Otherwise loading an unchecked box would overwrite the name with
        // "Undefined".
        connect(chkEnable[i], &QCheckBox::toggled, this, [this, i] { enableBrowser(i + 1); });
    }
    layout->addStretch(1);
    return page;
}

QWidget* TfrSetup::createAutocorrectPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabAutocorrect"));
    chkEnableAC = new QCheckBox(QStringLiteral("В&ключить автозамену неправильно написанных слов"), page);
    chkEnableAC->setObjectName(QStringLiteral("chkEnableAC"));
    chkEnableAC->setToolTip(QStringLiteral(
        "Включает режим автозамены, когда неправильно написанные слова при вводе сиправляются на нужные"));
    edtAC = new TPairGrid(page);
    edtAC->setObjectName(QStringLiteral("edtAC"));
    btnAddAC = SmallButton("btnAddAC", QStringLiteral("+"), QStringLiteral("Добавить"), page);
    // The caption is a minus sign character, not a hyphen.
    btnDel = SmallButton("btnDel", QStringLiteral("−"), QStringLiteral("Удалить"), page);
    connect(btnAddAC, &QToolButton::clicked, this, &TfrSetup::btnAddACClick);
    connect(btnDel, &QToolButton::clicked, this, &TfrSetup::btnDelClick);
    auto* grid = new QGridLayout(page);
    grid->addWidget(chkEnableAC, 0, 0, 1, 3);
    grid->addLayout(ColumnLabels(QStringLiteral("Слово:"), QStringLiteral("Замена:"), page), 1, 0, 1, 2);
    grid->addWidget(edtAC, 2, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(btnAddAC);
    side->addWidget(btnDel);
    side->addStretch(1);
    grid->addLayout(side, 2, 2);
    // Row 2, which holds the grid, takes all spare height; the button column stays at the top
    // through its own stretch.
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TfrSetup::createCharsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabChars"));
    edtChars = new TPairGrid(page);
    edtChars->setObjectName(QStringLiteral("edtChars"));
    edtChars->setToolTip(QStringLiteral("Выберите подходящий символ в этом списке"));
    btnAddChr = SmallButton("btnAddChr", QStringLiteral("+"), QStringLiteral("Добавить"), page);
    btnDelChr = SmallButton("btnDelChr", QStringLiteral("−"), QStringLiteral("Удалить"), page);
    connect(btnAddChr, &QToolButton::clicked, this, &TfrSetup::btnAddChrClick);
    connect(btnDelChr, &QToolButton::clicked, this, &TfrSetup::btnDelChrClick);
    auto* grid = new QGridLayout(page);
    grid->addLayout(ColumnLabels(QStringLiteral("Описание:"), QStringLiteral("Код:"), page), 0, 0, 1, 2);
    grid->addWidget(edtChars, 1, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(btnAddChr);
    side->addWidget(btnDelChr);
    side->addStretch(1);
    grid->addLayout(side, 1, 2);
    grid->setRowStretch(1, 1);
    return page;
}

// One row per DocumentKind from 0 to KindCount()-1. Both vectors are sized before the loop, and
// FormCreate and btnApplyClick index them with the same kind numbers.
QWidget* TfrSetup::createTemplatesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabTemplates"));
    auto* group = new QGroupBox(QStringLiteral("Файлы"), page);
    auto* grid = new QGridLayout(group);
    // One row per language: its caption, its list and its button.
    edtTemplate.resize(static_cast<size_t>(KindCount()));
    btnTemplate.resize(static_cast<size_t>(KindCount()));
    for (int i = 0; i < KindCount(); ++i) {
        const TLanguageEntry& e = LanguageOf(static_cast<DocumentKind>(i));
        edtTemplate[i] = new QComboBox(group);
        // Object names come from the language registry entry, one pair per kind.
        edtTemplate[i]->setObjectName(QLatin1String(e.controls.templateList));
        edtTemplate[i]->setToolTip(QStringLiteral("Выберите шаблон из списка"));
        edtTemplate[i]->setMinimumWidth(220);
        btnTemplate[i] = SmallButton(e.controls.templateButton, QStringLiteral("..."), QStringLiteral("Редактировать шаблон"), group);
        grid->addWidget(Buddy(QString::fromUtf8(e.caption), edtTemplate[i], group), i, 0);
        grid->addWidget(edtTemplate[i], i, 1);
        grid->addWidget(btnTemplate[i], i, 2);
        // i selects which list's current file the button opens.
        connect(btnTemplate[i], &QToolButton::clicked, this, [this, i] { btnTemplateClick(i); });
    }
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TfrSetup::createOtherPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabOther"));
    auto* service = new QGroupBox(QStringLiteral("Обслуживание"), page);
    btnClear = new QPushButton(QStringLiteral("Очистить &историю"), service);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    connect(btnClear, &QPushButton::clicked, this, &TfrSetup::btnClearClick);
    auto* serviceLayout = new QHBoxLayout(service);
    serviceLayout->addWidget(btnClear);
    serviceLayout->addStretch(1);
    auto* tags = new QGroupBox(QStringLiteral("Теги"), page);
    cmbCase = new QComboBox(tags);
    cmbCase->setObjectName(QStringLiteral("cmbCase"));
    // Index 0 is lower case and 1 is upper case. btnApplyClick writes the index itself as
    // Editor/Case, so this order is the stored format.
    cmbCase->addItems({QStringLiteral("Нижний <tag>"), QStringLiteral("Верхний <TAG>")});
    auto* tagsLayout = new QHBoxLayout(tags);
    tagsLayout->addWidget(Buddy(QStringLiteral("&Регистр тегов:"), cmbCase, tags));
    tagsLayout->addWidget(cmbCase);
    tagsLayout->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(service);
    layout->addWidget(tags);
    pageCheck = new TSetupCheckGroups(page);
    layout->addWidget(pageCheck);
    layout->addStretch(1);
    return page;
}

void TfrSetup::FormCreate() {
    // Reads through the main window's settings object; the dialog holds no copy of the file.
    TIniFile& ini = *main_.SettingsFile();
    // 1: the number fields take digits only (TNumberField's validator).
    // 2: the registered themes, sorted, and the current one chosen.
    QStringList themes;
    // Themes are listed in sorted order. If the current theme name is not among them, findText
    // returns -1 and no item is chosen.
    for (const std::string& name : ThemeNames()) themes << QString::fromStdString(name);
    themes.sort();
    cmbTheme->addItems(themes);
    cmbTheme->setCurrentIndex(cmbTheme->findText(QString::fromStdString(CurrentThemeName())));
    // 3-9: the panel switch from the file, the editor's settings from the editor.
    chkHidePanel->setChecked(ini.IniReadNumber("Toolbars", "TagInsertHide", 0) == 1);
    TCodeEdit& editor = *main_.snEditor;
    cmbActiveCol->Select(editor.ActiveLineColor());
    edtTabWidth->SetValue(editor.Model().TabWidth());
    chkLineNmb->setChecked(editor.Model().Gutter().ShowLineNumbers);
    chkWordWrap->setChecked(editor.Model().WordWrap());
    edtPolosa->SetValue(editor.RightEdge());
    // The history length comes from the recent-files list in memory, not from the file.
    edtLastHistory->SetValue(main_.RecentFiles().MaxItems());
    // 10-11: every list holds every file of the templates folder; the kind's
    // template is chosen (case ignored), or none.
    for (int i = 0; i < KindCount(); ++i) {
        QStringList files;
        // The templates folder is scanned once per kind, so every list gets the same files. For
        // example, a stored "Html.tpl" selects "html.tpl" in that kind's list; the kind's default
        // file is used when the key is missing.
        ScanDir(main_.ProgramDir() + QStringLiteral("Library/Templates"), QStringLiteral("*.*"), files);
        files.sort(Qt::CaseInsensitive);
        edtTemplate[i]->addItems(files);
        const TKindTemplate& t = KindTemplate(static_cast<DocumentKind>(i));
        const QString chosen = FileNameFromBytes(ini.IniRead("Templates", t.key, t.defaultFile));
        int found = -1;
        for (int k = 0; k < files.size() && found < 0; ++k)
            if (files[k].compare(chosen, Qt::CaseInsensitive) == 0) found = k;
        // When nothing matches, the index is -1 and the list shows no selection.
        edtTemplate[i]->setCurrentIndex(found);
    }
    // 12-14: the browsers; a group's controls are enabled with its box.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        // A missing exe key gives "iexplore.exe". A missing name gives "Undefined", which leaves
        // the group switched off.
        cmbExe[i]->setEditText(FileNameFromBytes(ini.IniRead("Browsers", n + "_exe", "iexplore.exe")));
        cmbName[i]->setEditText(FromCp1251(ini.IniRead("Browsers", n + "_name", "Undefined")));
        // The blocker lasts for this loop iteration only. It keeps enableBrowser from firing, so
        // the controls are enabled by hand below, the same way enableBrowser does it but without
        // touching the name.
        const QSignalBlocker block(chkEnable[i]);
        chkEnable[i]->setChecked(cmbName[i]->currentText() != kUndefined);
        for (QWidget* w : std::initializer_list<QWidget*>{lblExe[i], lblName[i], cmbExe[i], cmbName[i], btnBrowse[i]})
            w->setEnabled(chkEnable[i]->isChecked());
    }
    // 15-17: autocorrect, the two lists and the tag case.
    chkEnableAC->setChecked(ini.IniReadNumber("Editor", "Autocorrect", 1) == 1);
    std::vector<std::string> pairs;
    ini.IniReadPairs("Autocorrect", pairs);
    // Each stored string is converted from CP1251 bytes and held as UTF-8 for the grid.
    for (std::string& p : pairs) p = FromCp1251(p).toStdString();
    edtAC->SetPairs(pairs);
    ini.IniReadPairs("Chars", pairs);
    for (std::string& p : pairs) p = FromCp1251(p).toStdString();
    edtChars->SetPairs(pairs);
    const int tagCase = ini.IniReadNumber("Editor", "Case", 1);
    // Only 0 or 1 selects an item. For example, a stored 2 leaves the index at -1, and
    // btnApplyClick would then write -1.
    cmbCase->setCurrentIndex(tagCase == 0 || tagCase == 1 ? tagCase : -1);
    // Spell checking and tidy.
    pageCheck->Load(ReadCheckOptions(ini));
    // The program's own settings: the key map (the font and colours fill their page).
    cmbCtrlY->setCurrentIndex(ReadLookOptions(ini).CtrlY == TCtrlYKey::Redo ? 1 : 0);
    // The markup aids of the editor.
    grpMarkup->Load(ini);

    for (TPairGrid* grid : {edtAC, edtChars})
        grid->OnError = [this](const QString& message) { showError(message); };
}

// Appends to list without clearing it. It adds only the non-directory entries directly inside
// folder and does not descend into subfolders.
void TfrSetup::ScanDir(QString folder, const QString& mask, QStringList& list) {
    // A "*.*" or empty mask becomes "*", so names without a dot match as well.
    const QString pattern = mask.isEmpty() || mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QDirIterator it(folder, {pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isDir()) list << it.fileName();
        // Events are processed once per entry, so a large folder does not freeze the interface
        // while it is listed.
        QCoreApplication::processEvents();
    }
}

void TfrSetup::showError(const QString& message) { prompts_.showError(this, message); }

namespace {

// Why a row of a list cannot be stored, in the user's words; empty when it can.
// what: where in the row the fault lies ("в слове", "в описании").
QString RowProblemText(profile::KeyProblem problem, const QString& what) {
    // Each KeyProblem reported by profile::CheckKey maps to one message; the final return covers
    // any other value.
    switch (problem) {
        case profile::KeyProblem::None: return {};
        case profile::KeyProblem::LineBreak: return QStringLiteral("в строке не может быть перевода строки");
        case profile::KeyProblem::EqualsInName:
            return what + QStringLiteral(" не может быть знака «=»: pelm.ini прочтёт его как конец имени");
        case profile::KeyProblem::NameReadsAsSection:
            return what + QStringLiteral(" не может быть «[» в начале и «]» после него: pelm.ini прочтёт такую "
                                         "строку как начало раздела");
        case profile::KeyProblem::ValueTooLong:
            // The limit shown is profile::kMaxValueLength, the same limit CheckKey applies.
            return QStringLiteral("значение длиннее %1 знаков").arg(profile::kMaxValueLength);
    }
    return {};
}

}  // namespace

// Returns true only after every write and main_.ApplyOptions have completed; any failure shows a
// message and returns false.
bool TfrSetup::btnApplyClick() {
    // Every number is checked before anything is written, so that a bad field
    // cannot leave the file half-written.
    int numbers[3] = {};
    // The field order fixes the meaning of numbers: 0 is Polosa, 1 is TabWidth, 2 is OpenHistory,
    // as the writes below use them.
    TNumberField* fields[3] = {edtPolosa, edtTabWidth, edtLastHistory};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // toInt fails on empty text or on a value outside int, such as "" or "99999999999". The
        // error then switches to tab 0, the look page, and focuses the field.
        numbers[i] = fields[i]->Text().toInt(&ok);
        if (!ok) {
            showError(QStringLiteral("'%1' is not a valid integer value").arg(fields[i]->Text()));
            pcSetup->setCurrentIndex(0);
            fields[i]->setFocus();
            return false;
        }
    }
    // So is every row of the two lists: a row the file cannot hold is named and
    // shown, and nothing at all is written.
    std::vector<std::pair<std::string, std::string>> lists[2];
    // Each grid is paired with the phrase that names where the fault lies in its rows.
    const std::pair<TPairGrid*, QString> grids[2] = {{edtAC, QStringLiteral("в слове")},
                                                     {edtChars, QStringLiteral("в описании")}};
    for (int g = 0; g < 2; ++g) {
        TPairGrid* grid = grids[g].first;
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString name = grid->Name(r);
            if (name.isEmpty()) continue;  // not stored
            // Name and value are converted to CP1251 before checking, so the check sees the same
            // bytes the file will store.
            const std::string key = ToCp1251(name), value = ToCp1251(grid->ValueOf(name));
            const QString problem = RowProblemText(profile::CheckKey(key, value), grids[g].second);
            if (problem.isEmpty()) {
                // Good rows are collected here. Both sections are written only after both grids
                // pass.
                lists[g].emplace_back(key, value);
                continue;
            }
            showError(QStringLiteral("Строка «%1»: %2.").arg(name, problem));
            // Climbs from the grid through its parents. indexOf gives -1 for anything that is not
            // a page, so only the grid's own page switches the tab.
            for (QWidget* page = grid; page; page = page->parentWidget())
                if (const int tab = pcSetup->indexOf(page); tab >= 0) pcSetup->setCurrentIndex(tab);
            // Puts the cursor on the offending row's first column, so the user lands on that row.
            grid->setCurrentCell(r, 0);
            grid->setFocus();
            return false;
        }
    }
    TIniFile& ini = *main_.SettingsFile();
    // An exception from any write stops the rest and returns false. Writes that already happened
    // stay in the file, and ApplyOptions is skipped.
    try {
        // Text settings are stored as CP1251 bytes, while program paths go through FileNameBytes.
        ini.IniWrite("Toolbars", "Theme", ToCp1251(cmbTheme->currentText()));
        ini.IniWriteNumber("Toolbars", "TagInsertHide", chkHidePanel->isChecked() ? 1 : 0);
        ini.IniWriteNumber("Editor", "Polosa", numbers[0]);
        // The colour is stored as its integer value.
        ini.IniWriteNumber("Colors", "ActiveLine", static_cast<int>(cmbActiveCol->Selected()));
        ini.IniWriteNumber("Editor", "TabWidth", numbers[1]);
        ini.IniWriteNumber("Editor", "ShowLineNumbers", chkLineNmb->isChecked() ? 1 : 0);
        ini.IniWriteNumber("Editor", "WordWrap", chkWordWrap->isChecked() ? 1 : 0);
        ini.IniWriteNumber("Editor", "OpenHistory", numbers[2]);
        ini.IniWrite("Browsers", "1_exe", FileNameBytes(cmbExe[0]->currentText()));
        ini.IniWrite("Browsers", "1_name", ToCp1251(cmbName[0]->currentText()));
        ini.IniWrite("Browsers", "2_exe", FileNameBytes(cmbExe[1]->currentText()));
        ini.IniWrite("Browsers", "2_name", ToCp1251(cmbName[1]->currentText()));
        ini.IniWriteNumber("Editor", "Autocorrect", chkEnableAC->isChecked() ? 1 : 0);
        // The lists replace their sections, each in one write: each row's name
        // with the value of the first row of that name. Rows without a name
        // are not stored.
        ini.IniWriteSection("Autocorrect", lists[0]);
        ini.IniWriteSection("Chars", lists[1]);
        // Stores the index: 0 is lower case, 1 is upper case.
        ini.IniWriteNumber("Editor", "Case", cmbCase->currentIndex());
        // Every kind's key is written, using the list's current text, which is empty when no file
        // is chosen.
        for (int i = 0; i < KindCount(); ++i)
            ini.IniWrite("Templates", KindTemplate(static_cast<DocumentKind>(i)).key,
                         FileNameBytes(edtTemplate[i]->currentText()));
        WriteCheckOptions(ini, pageCheck->Options());
        // Then the program's own sections: the key map, the font, the colours,
        // the markup aids of the editor.
        WriteLookOptions(ini, TLookOptions{pgFontColors->FontName(), pgFontColors->FontSize(),
                                           cmbCtrlY->currentIndex() == 1 ? TCtrlYKey::Redo : TCtrlYKey::DeleteLine});
        pgFontColors->WriteColors(ini);
        grpMarkup->Save(ini);
        // Runs only after every section has been written.
        main_.ApplyOptions();
    } catch (const std::exception& e) {
        showError(MessageText(e.what()));
        return false;
    }
    return true;
}

void TfrSetup::btnOKClick() {
    // The dialog closes only when apply succeeds; otherwise it stays open with the focus on the
    // faulty control.
    if (btnApplyClick()) accept();
}

// n is the 1-based browser number. The file dialog opens in /usr/bin with the current path as the
// file name. A cancelled dialog returns an empty name and leaves the path as it was.
void TfrSetup::browse(int n) {
    const int i = n - 1;
    FileDialogRequest request;
    request.caption = QStringLiteral("Браузер %1").arg(n);
    request.filters = {{QStringLiteral("Приложения"), QStringLiteral("*")},
                       {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}};
    request.executablesFilter = 1;
    request.folder = QStringLiteral("/usr/bin");
    request.fileName = cmbExe[i]->currentText();
    const QString chosen = prompts_.openFileName(this, request);
    if (!chosen.isEmpty()) cmbExe[i]->setEditText(chosen);
}

// Switching a group off disables its controls and sets the name to "Undefined", so the saved file
// loads as off next time. Switching it on leaves the name as it is.
void TfrSetup::enableBrowser(int n) {
    const int i = n - 1;
    const bool on = chkEnable[i]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblExe[i], lblName[i], cmbExe[i], cmbName[i], btnBrowse[i]})
        w->setEnabled(on);
    if (!on) cmbName[i]->setEditText(kUndefined);
}

void TfrSetup::btnAddACClick() { edtAC->AddRow(); }
void TfrSetup::btnDelClick() { edtAC->DeleteRow(); }
// New symbol rows are created with "&;" passed to AddRow as their starting text; new autocorrect
// rows start empty.
void TfrSetup::btnAddChrClick() { edtChars->AddRow(QStringLiteral("&;")); }
void TfrSetup::btnDelChrClick() { edtChars->DeleteRow(); }

// Clears both history sections in the file, then the main window's list. If any step throws, the
// message is shown and the remaining steps are skipped.
void TfrSetup::btnClearClick() {
    try {
        TIniFile& ini = *main_.SettingsFile();
        ini.IniClearSection("Filez");
        ini.IniClearSection("LastOpened");
        main_.ClearRecentFiles();
    } catch (const std::exception& e) {
        showError(MessageText(e.what()));
    }
}

void TfrSetup::btnTemplateClick(int list) {
    // The path is the program folder joined directly with "Library/Templates/" and the list's
    // current file name, the same folder FormCreate scans.
    shellOpen(QStringLiteral("notepad.exe"),
              main_.ProgramDir() + QStringLiteral("Library/Templates/") + edtTemplate[list]->currentText());
}

}  // namespace pelm
