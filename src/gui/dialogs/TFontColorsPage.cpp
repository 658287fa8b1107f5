/*
 * Holds one sample highlighter and one vector of attribute looks for each DocumentKind, read at
 * construction from pelm.ini over the built-in looks. Choosing a highlighter in the combo runs
 * showKind. It lists that highlighter's attributes and attaches it to the read-only sample editor.
 * showAttribute fills the attribute controls under filling_; attributeEdited and chooseColor write
 * the controls back into looks_ and reapply the looks to the sample highlighter. FontName,
 * FontSize and WriteColors read the page out for storage, leaving built-in values empty, zero or
 * unwritten. btnResetClick puts the built-in font and looks back.
 */
#include "gui/dialogs/TFontColorsPage.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "core/config/TIniFile.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/highlight/LanguageRegistry.h"
#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/ColorConvert.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/Themes.h"

namespace pelm {

namespace {

// The attribute names of the highlighter tables, as the page shows them.
const std::map<std::string, const char*>& Captions() {
    // Built once, on the first call; names are looked up exactly as the highlighters spell them.
    static const std::map<std::string, const char*> captions = {
        {"Attribute Name", "Имя атрибута"},
        {"Attribute Value", "Значение атрибута"},
        {"CDATA Section", "Раздел CDATA"},
        {"Color Value", "Цвет"},
        {"Comment", "Комментарий"},
        {"DOCTYPE Section", "Объявление DOCTYPE"},
        {"Element Name", "Имя элемента"},
        {"Entity Reference", "Ссылка на сущность"},
        {"Escape Ampersand", "Мнемоника символа (&…;)"},
        {"Event", "Событие"},
        {"Identifier", "Идентификатор"},
        {"Illegal Char", "Недопустимый символ"},
        {"Namespace Attribute Name", "Имя атрибута пространства имён"},
        {"Namespace Attribute Value", "Значение атрибута пространства имён"},
        {"Non-reserved Keyword", "Незарезервированное слово"},
        {"Number", "Число"},
        {"Operator", "Оператор"},
        {"Pragma", "Прагма"},
        {"Processing Instruction", "Инструкция обработки"},
        {"Property", "Свойство"},
        {"Reserved Word", "Зарезервированное слово"},
        {"Space", "Пробелы"},
        {"String", "Строка"},
        {"Symbol", "Знак"},
        {"Text", "Текст"},
        {"Undefined Property", "Неизвестное свойство"},
        {"Unknown Word", "Неизвестное слово"},
        {"Value", "Значение"},
        {"Variable", "Переменная"},
        {"Whitespace", "Пробелы"},
    };
    return captions;
}

// Uses DocumentPalette, the same palette the sample editor is given, so swatches match the sample.
QColor ToQColor(TColor c) { return ColorToQColor(c, DocumentPalette()); }

// Packs the colour with red in the low byte: red 255, green 128, blue 0 gives 0x0080FF. toRgb
// first, so a colour from another spec still yields RGB parts.
TColor FromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return static_cast<TColor>(rgb.red()) | static_cast<TColor>(rgb.green()) << 8 |
           static_cast<TColor>(rgb.blue()) << 16;
}

// 28 by 14, the icon size set on the two colour buttons.
QIcon Swatch(TColor c) {
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    if (c == clNone) {
        // Not set: the editor's own colour, drawn as an empty box.
        p.drawRect(0, 0, 27, 13);
        // A diagonal from bottom-left to top-right marks the empty box as unset.
        p.drawLine(0, 13, 27, 0);
    } else {
        p.setBrush(ToQColor(c));
        p.drawRect(0, 0, 27, 13);
    }
    return QIcon(pixmap);
}

}  // namespace

// A name missing from the table is shown unchanged.
QString AttributeCaption(const std::string& name) {
    const auto found = Captions().find(name);
    return found != Captions().end() ? QString::fromUtf8(found->second) : QString::fromStdString(name);
}

TFontColorsPage::TFontColorsPage(TfrMain& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("tabFontColors"));
    // An invalid colour is what QColorDialog returns on cancel, so it becomes nothing. Tests
    // replace pickColor.
    pickColor = [this](const QColor& start, const QString& title) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(start, this, title);
        if (!c.isValid()) return std::nullopt;
        return c;
    };

    auto* fontGroup = new QGroupBox(QStringLiteral("Шрифт редактора"), this);
    cmbFont = new QComboBox(fontGroup);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setMaxVisibleItems(20);
    cmbFont->setToolTip(QStringLiteral("Сначала идут моноширинные шрифты"));
    edtFontSize = new QSpinBox(fontGroup);
    edtFontSize->setObjectName(QStringLiteral("edtFontSize"));
    edtFontSize->setRange(kMinFontSize, kMaxFontSize);
    edtFontSize->setSuffix(QStringLiteral(" пикс."));
    auto* fontLayout = new QHBoxLayout(fontGroup);
    auto* fontLabel = new QLabel(QStringLiteral("&Шрифт:"), fontGroup);
    fontLabel->setBuddy(cmbFont);
    auto* sizeLabel = new QLabel(QStringLiteral("&Размер:"), fontGroup);
    sizeLabel->setBuddy(edtFontSize);
    fontLayout->addWidget(fontLabel);
    fontLayout->addWidget(cmbFont, 1);
    fontLayout->addWidget(sizeLabel);
    fontLayout->addWidget(edtFontSize);

    auto* colorGroup = new QGroupBox(QStringLiteral("Цвета подсветки"), this);
    cmbHighlighter = new QComboBox(colorGroup);
    cmbHighlighter->setObjectName(QStringLiteral("cmbHighlighter"));
    // Combo index k is DocumentKind k; kind() and SelectAttribute rely on that match.
    for (int k = 0; k < KindCount(); ++k)
        cmbHighlighter->addItem(QString::fromUtf8(LanguageOf(static_cast<DocumentKind>(k)).name));
    lstAttributes = new QListWidget(colorGroup);
    lstAttributes->setObjectName(QStringLiteral("lstAttributes"));
    lstAttributes->setMinimumWidth(190);
    chkForeground = new QCheckBox(QStringLiteral("Цвет &текста:"), colorGroup);
    chkForeground->setObjectName(QStringLiteral("chkForeground"));
    chkForeground->setToolTip(QStringLiteral("Без отметки — цвет текста редактора"));
    btnForeground = new QToolButton(colorGroup);
    btnForeground->setObjectName(QStringLiteral("btnForeground"));
    btnForeground->setToolTip(QStringLiteral("Выбрать цвет текста"));
    chkBackground = new QCheckBox(QStringLiteral("Цвет &фона:"), colorGroup);
    chkBackground->setObjectName(QStringLiteral("chkBackground"));
    chkBackground->setToolTip(QStringLiteral("Без отметки — фон редактора"));
    btnBackground = new QToolButton(colorGroup);
    btnBackground->setObjectName(QStringLiteral("btnBackground"));
    btnBackground->setToolTip(QStringLiteral("Выбрать цвет фона"));
    chkBold = new QCheckBox(QStringLiteral("&Полужирный"), colorGroup);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("&Курсив"), colorGroup);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    for (QToolButton* b : {btnForeground, btnBackground}) b->setIconSize(QSize(28, 14));

    auto* hlLabel = new QLabel(QStringLiteral("П&одсветка:"), colorGroup);
    hlLabel->setBuddy(cmbHighlighter);
    auto* attrs = new QGridLayout;
    attrs->addWidget(chkForeground, 0, 0);
    attrs->addWidget(btnForeground, 0, 1);
    attrs->addWidget(chkBackground, 1, 0);
    attrs->addWidget(btnBackground, 1, 1);
    attrs->addWidget(chkBold, 2, 0, 1, 2);
    attrs->addWidget(chkItalic, 3, 0, 1, 2);
    attrs->setRowStretch(4, 1);
    auto* colorLayout = new QGridLayout(colorGroup);
    colorLayout->addWidget(hlLabel, 0, 0);
    colorLayout->addWidget(cmbHighlighter, 0, 1);
    colorLayout->addWidget(lstAttributes, 1, 0, 1, 2);
    colorLayout->addLayout(attrs, 1, 2);
    colorLayout->setColumnStretch(3, 1);

    auto* sampleGroup = new QGroupBox(QStringLiteral("Образец"), this);
    edtSample = new TCodeEdit(sampleGroup);
    edtSample->setObjectName(QStringLiteral("edtSample"));
    edtSample->SetReadOnly(true);
    edtSample->SetShowLineNumbers(false);
    edtSample->SetRightEdge(0);
    edtSample->SetActiveLineColor(clNone);
    edtSample->setPalette(DocumentPalette());
    edtSample->setFixedHeight(140);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(edtSample);

    btnReset = new QPushButton(QStringLiteral("Сбросить"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setToolTip(QStringLiteral("Вернуть встроенные шрифт и цвета"));
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(btnReset);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontGroup);
    layout->addWidget(colorGroup);
    layout->addWidget(sampleGroup);
    layout->addLayout(resetRow);

    // What pelm.ini holds now.
    const TIniFile& ini = *main_.SettingsFile();
    const TLookOptions look = ReadLookOptions(ini);
    // An empty stored name means the built-in face; the stored name is in CP1251.
    fillFonts(look.FontName.empty() ? QString::fromLatin1(kBuiltInFontName) : FromCp1251(look.FontName));
    // Zero or a negative stored size means the built-in size; setValue also clamps to the spin
    // box's range.
    edtFontSize->setValue(look.FontSize > 0 ? look.FontSize : kBuiltInFontSize);
    for (int k = 0; k < KindCount(); ++k) {
        const auto kind = static_cast<DocumentKind>(k);
        samples_[static_cast<size_t>(k)] = MakeHighlighter(kind);
        TLanguageHighlighter* hl = samples_[static_cast<size_t>(k)].get();
        // A kind with no highlighter keeps a null sample and an empty looks vector; every later
        // use checks for null.
        if (!hl) continue;
        hl->ApplyMainWindowColours();
        // Looks are indexed like the highlighter's attributes, the same order the list shows.
        looks_[static_cast<size_t>(k)] = ReadAttributeLooks(ini, kind, *hl, main_.BuiltInLooks(kind));
        // The sample highlighter shows the stored looks from the start.
        SetAttributeLooks(*hl, looks_[static_cast<size_t>(k)]);
    }

    // Connected only after loading. A change from here on refreshes the sample at once.
    connect(cmbFont, &QComboBox::currentIndexChanged, this, &TFontColorsPage::showSampleFont);
    connect(edtFontSize, &QSpinBox::valueChanged, this, &TFontColorsPage::showSampleFont);
    connect(cmbHighlighter, &QComboBox::currentIndexChanged, this, &TFontColorsPage::showKind);
    connect(lstAttributes, &QListWidget::currentRowChanged, this, &TFontColorsPage::showAttribute);
    for (QCheckBox* box : {chkForeground, chkBackground, chkBold, chkItalic})
        connect(box, &QCheckBox::toggled, this, &TFontColorsPage::attributeEdited);
    connect(btnForeground, &QToolButton::clicked, this, [this] { chooseColor(true); });
    connect(btnBackground, &QToolButton::clicked, this, [this] { chooseColor(false); });
    connect(btnReset, &QPushButton::clicked, this, &TFontColorsPage::btnResetClick);

    // The document's kind first.
    cmbHighlighter->setCurrentIndex(static_cast<int>(main_.Kind().value_or(DocumentKind::HTML)));
    // The first addItem already made index 0 current, so setCurrentIndex(0) emits nothing;
    // showKind is therefore called directly.
    showKind();
    showSampleFont();
}

TFontColorsPage::~TFontColorsPage() {
    // The sample lets go of its highlighter before the highlighter goes.
    edtSample->SetHighlighter(nullptr);
}

void TFontColorsPage::fillFonts(const QString& chosen) {
    // Clearing and refilling would otherwise emit currentIndexChanged for each step; callers
    // refresh the sample themselves.
    const QSignalBlocker block(cmbFont);
    cmbFont->clear();
    QStringList fixed, other;
    // Fixed-pitch families go first, as the tooltip says; private families are left out.
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        (QFontDatabase::isFixedPitch(family) ? fixed : other) << family;
    }
    // The built-in face and the stored one are offered even when the system
    // knows them only by another name.
    for (const QString& name : {chosen, QString::fromLatin1(kBuiltInFontName)})
        if (!fixed.contains(name) && !other.contains(name)) fixed.prepend(name);
    // Needed when chosen is the built-in face and was prepended twice.
    fixed.removeDuplicates();
    cmbFont->addItems(fixed);
    if (!other.isEmpty()) {
        // The separator appears only when there are proportional families to follow.
        cmbFont->insertSeparator(cmbFont->count());
        cmbFont->addItems(other);
    }
    // chosen is in the list by now, so findText finds it.
    cmbFont->setCurrentIndex(cmbFont->findText(chosen));
}

std::string TFontColorsPage::FontName() const {
    const QString family = cmbFont->currentText();
    // The built-in face is stored as an empty name; any other family is encoded to CP1251.
    return family == QLatin1String(kBuiltInFontName) ? std::string() : ToCp1251(family);
}

int TFontColorsPage::FontSize() const {
    // The built-in size is stored as 0, so a later change of the built-in size still applies.
    return edtFontSize->value() == kBuiltInFontSize ? 0 : edtFontSize->value();
}

void TFontColorsPage::WriteColors(TIniFile& ini) const {
    for (int k = 0; k < KindCount(); ++k) {
        const auto kind = static_cast<DocumentKind>(k);
        // Kinds without a highlighter write nothing.
        if (const TLanguageHighlighter* hl = samples_[static_cast<size_t>(k)].get())
            WriteAttributeLooks(ini, kind, *hl, looks_[static_cast<size_t>(k)], main_.BuiltInLooks(kind));
    }
}

DocumentKind TFontColorsPage::kind() const {
    // Clamped so that an index of -1 (no selection) still maps to a valid kind.
    return static_cast<DocumentKind>(std::clamp(cmbHighlighter->currentIndex(), 0, KindCount() - 1));
}

TAttributeLook* TFontColorsPage::attribute() {
    std::vector<TAttributeLook>& looks = looks_[static_cast<size_t>(kind())];
    const int row = lstAttributes->currentRow();
    // The row is -1 when the list is empty, and then there is no look.
    return row >= 0 && row < static_cast<int>(looks.size()) ? &looks[static_cast<size_t>(row)] : nullptr;
}

void TFontColorsPage::SelectAttribute(DocumentKind k, const std::string& name) {
    // If the kind changes, the signal runs showKind and the list is refilled before the search
    // below.
    cmbHighlighter->setCurrentIndex(static_cast<int>(k));
    const TLanguageHighlighter* hl = samples_[static_cast<size_t>(k)].get();
    for (int i = 0; hl && i < hl->AttributeCount(); ++i)
        if (hl->AttributeAt(i)->Name() == name) lstAttributes->setCurrentRow(i);
}

void TFontColorsPage::showKind() {
    const TLanguageHighlighter* hl = samples_[static_cast<size_t>(kind())].get();
    {
        // Blocked so showAttribute does not run for each added row; it runs once at the end.
        const QSignalBlocker block(lstAttributes);
        lstAttributes->clear();
        for (int i = 0; hl && i < hl->AttributeCount(); ++i)
            lstAttributes->addItem(AttributeCaption(hl->AttributeAt(i)->Name()));
    }
    edtSample->SetHighlighter(samples_[static_cast<size_t>(kind())].get());
    // The sample text is stored as UTF-8 and the editor's lines take CP1251.
    edtSample->Lines().SetText(ToCp1251(QString::fromUtf8(LanguageOf(kind()).sample)));
    // The explicit showAttribute below also covers an empty list, where row -1 is no change and
    // emits nothing.
    lstAttributes->setCurrentRow(lstAttributes->count() > 0 ? 0 : -1);
    showAttribute();
}

void TFontColorsPage::showAttribute() {
    const TAttributeLook* look = attribute();
    // setChecked emits toggled, and attributeEdited would otherwise write the half-filled controls
    // back into the look.
    filling_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{chkForeground, btnForeground, chkBackground, btnBackground,
                                                      chkBold, chkItalic})
        w->setEnabled(look != nullptr);
    // With no attribute the controls show a default look and stay disabled.
    const TAttributeLook shown = look ? *look : TAttributeLook{};
    chkForeground->setChecked(shown.Foreground != clNone);
    chkBackground->setChecked(shown.Background != clNone);
    btnForeground->setIcon(Swatch(shown.Foreground));
    btnBackground->setIcon(Swatch(shown.Background));
    chkBold->setChecked(shown.Style & fsBold);
    chkItalic->setChecked(shown.Style & fsItalic);
    filling_ = false;
}

void TFontColorsPage::attributeEdited() {
    TAttributeLook* look = attribute();
    // Edits made while the controls are being filled are ignored, and so are edits with no
    // attribute chosen.
    if (filling_ || !look) return;
    // A box checked without a colour of its own starts from the editor's colours.
    if (!chkForeground->isChecked()) look->Foreground = clNone;
    else if (look->Foreground == clNone) look->Foreground = FromQColor(edtSample->palette().color(QPalette::Text));
    if (!chkBackground->isChecked()) look->Background = clNone;
    else if (look->Background == clNone) look->Background = FromQColor(edtSample->palette().color(QPalette::Base));
    // Only the bold and italic bits follow the boxes; any other style bits are kept.
    TFontStyles style = look->Style & ~(fsBold | fsItalic);
    if (chkBold->isChecked()) style |= fsBold;
    if (chkItalic->isChecked()) style |= fsItalic;
    look->Style = style;
    // Refreshes the swatches to the colours just set.
    showAttribute();
    showSampleColors();
}

void TFontColorsPage::chooseColor(bool foreground) {
    TAttributeLook* look = attribute();
    if (!look) return;
    TColor& color = foreground ? look->Foreground : look->Background;
    // An unset colour opens the dialog on the editor's own text or background colour.
    const QColor start = color == clNone ? edtSample->palette().color(foreground ? QPalette::Text : QPalette::Base)
                                         : ToQColor(color);
    const std::optional<QColor> chosen =
        pickColor(start, foreground ? QStringLiteral("Цвет текста") : QStringLiteral("Цвет фона"));
    // On cancel the look is unchanged.
    if (!chosen) return;
    // A picked colour is no longer clNone, so showAttribute also checks its box.
    color = FromQColor(*chosen);
    showAttribute();
    showSampleColors();
}

void TFontColorsPage::showSampleFont() {
    QFont font(cmbFont->currentText());
    // If the family is not installed, Qt falls back to a monospaced face.
    font.setStyleHint(QFont::TypeWriter);
    // Pixels, as the spin box's suffix says.
    font.setPixelSize(edtFontSize->value());
    edtSample->SetEditorFont(font);
}

void TFontColorsPage::showSampleColors() {
    // Only the shown kind changed, since edits always go to the current kind.
    if (TLanguageHighlighter* hl = samples_[static_cast<size_t>(kind())].get())
        SetAttributeLooks(*hl, looks_[static_cast<size_t>(kind())]);
}

void TFontColorsPage::btnResetClick() {
    // fillFonts blocks its signals, so showSampleFont runs at the end; setValue emits it too, but
    // only when the value changes.
    fillFonts(QString::fromLatin1(kBuiltInFontName));
    edtFontSize->setValue(kBuiltInFontSize);
    for (int k = 0; k < KindCount(); ++k) {
        looks_[static_cast<size_t>(k)] = main_.BuiltInLooks(static_cast<DocumentKind>(k));
        if (TLanguageHighlighter* hl = samples_[static_cast<size_t>(k)].get())
            SetAttributeLooks(*hl, looks_[static_cast<size_t>(k)]);
    }
    // The list is not rebuilt because attribute names stay the same; only the controls and sample
    // are refreshed.
    showAttribute();
    showSampleFont();
}

}  // namespace pelm
