/*
 * Keeps the document's encoding and the editor in step around file loads and saves. The
 * constructor attaches codec_ to the editor's lines and builds the status panel and the Service
 * menu's encoding submenus; the destructor detaches the codec again. OpenFrom's hooks run in
 * pairs: BeforeLoad plans how codec_ finds the encoding, and AfterLoad reads codec_'s report into
 * fileEncoding_, chosen_ and readOnly_. ReopenIn and KeepEncodingForReload only arm reopenWith_
 * and keepNext_, which the next BeforeLoad consumes. BeforeSave can switch codec_ to UTF-8 or
 * abort the save, and AfterSave records what was written and, for a chosen encoding, stores it in
 * the settings file.
 */
#include "gui/app/TfrMainEncoding.h"

#include "core/document/CaretMemory.h"

#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

#include "core/config/TIniFile.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/platform/Errors.h"
#include "core/text/TCp1251Model.h"
#include "core/text/TUtf8Model.h"
#include "core/text/Utf8.h"
#include "gui/app/TRecoveryController.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm {

using namespace encoding;

namespace {

QString encodingName(const TextEncoding& e) { return QString::fromStdString(DisplayName(e)); }

// «→» (U+2192)
QString characterText(char32_t cp) {
    // A code point that utf8::IsInvalid marks stands for one byte that did not decode; subtracting
    // kInvalidBase gives back that byte, printed as two hex digits.
    if (utf8::IsInvalid(cp))
        return QStringLiteral("байт 0x%1 (не UTF-8)").arg(static_cast<uint>(cp - utf8::kInvalidBase), 2, 16, QLatin1Char('0')).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
    // C0 controls, DEL and the C1 range 0x80–0x9F get only their code: cp 0x41 gives «A» (U+0041),
    // but cp 0x09 gives just U+0009.
    const QString shown = cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) ? QString::fromUcs4(&cp, 1) : QString();
    // Padded to at least four hex digits, so 0xE9 gives U+00E9, while 0x1F600 keeps all five.
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0')).toUpper();
    return shown.isEmpty() ? code : QStringLiteral("«") + shown + QStringLiteral("» (") + code + QLatin1Char(')');
}

QString bytesText(const std::string& bytes) {
    QStringList hex;
    // Each byte becomes 0xNN; toUpper also turns the prefix into 0X, which the replace puts back.
    // {0xc3, 0x28} gives "0xC3 0x28".
    for (unsigned char b : bytes) hex << QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0')).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
    return hex.join(QLatin1Char(' '));
}

}  // namespace

TEncodingController::TEncodingController(TfrMain& main) : main_(main) {
    // The lines hold a pointer to codec_, so the destructor must clear it before codec_ is
    // destroyed.
    main_.snEditor->Lines().SetFileCodec(&codec_);

    barEncoding = new TStatusPanel(QStringLiteral("Кодировка"), 0, Qt::ElideNone);
    barEncoding->setObjectName(QStringLiteral("barEncoding"));
    barEncoding->setCursor(Qt::PointingHandCursor);
    // A click on the panel is caught in eventFilter and opens pppEncoding at the cursor.
    barEncoding->installEventFilter(this);
    main_.statusBar()->addWidget(barEncoding);

    pnkServiceEncoding = main_.pnkService->addMenu(QStringLiteral("Кодировка"));
    pnkServiceEncoding->setObjectName(QStringLiteral("pnkServiceEncoding"));
    pnkServiceEncodingReopen = pnkServiceEncoding->addMenu(QStringLiteral("Открыть заново в кодировке…"));
    pnkServiceEncodingReopen->setObjectName(QStringLiteral("pnkServiceEncodingReopen"));
    pnkServiceEncodingSave = pnkServiceEncoding->addMenu(QStringLiteral("Сохранять в кодировке…"));
    pnkServiceEncodingSave->setObjectName(QStringLiteral("pnkServiceEncodingSave"));
    auto* saveGroup = new QActionGroup(this);
    // At most one Save item is checked, but none may be, as when codec_'s encoding is not among
    // the choosable ones.
    saveGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TextEncoding& e : ChoosableEncodings()) {
        QAction* reopen = pnkServiceEncodingReopen->addAction(encodingName(e));
        // e is captured by value; the loop variable refers into the list ChoosableEncodings
        // returns.
        connect(reopen, &QAction::triggered, this, [this, e] { ReopenIn(e); });
        QAction* save = pnkServiceEncodingSave->addAction(encodingName(e));
        save->setCheckable(true);
        saveGroup->addAction(save);
        connect(save, &QAction::triggered, this, [this, e] { SaveIn(e); });
    }
    pppEncoding = new QMenu(barEncoding);
    pppEncoding->setObjectName(QStringLiteral("pppEncoding"));
    // The panel's menu shows the very same submenus, so both places need the refresh on
    // aboutToShow below.
    pppEncoding->addMenu(pnkServiceEncodingReopen);
    pppEncoding->addMenu(pnkServiceEncodingSave);
    connect(pnkServiceEncoding, &QMenu::aboutToShow, this, &TEncodingController::updateItems);
    connect(pppEncoding, &QMenu::aboutToShow, this, &TEncodingController::updateItems);
    showEncoding();
}

TEncodingController::~TEncodingController() { main_.snEditor->Lines().SetFileCodec(nullptr); }

bool TEncodingController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == barEncoding && event->type() == QEvent::MouseButtonRelease) {
        pppEncoding->popup(QCursor::pos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<std::string> TEncodingController::memoryKey(const QString& fileName) {
    return FileMemoryKey(FileNameBytes(fileName), "_Encoding");
}

void TEncodingController::BeforeLoad(const QString& fileName, bool setName) {
    LoadPlan plan;
    plan.guess = setName;
    // The armed flag moves into keeping_ and is cleared, so one KeepEncodingForReload affects
    // exactly one load.
    keeping_ = std::exchange(keepNext_, false);
    if (reopenWith_) {
        // A forced encoding is used once and cleared, so a later ordinary load goes back to
        // guessing.
        plan.forced = std::exchange(reopenWith_, std::nullopt);
    } else if (const auto key = memoryKey(fileName); setName && key && main_.SettingsFile()) {
        const std::string stored = main_.SettingsFile()->IniRead("Filez", *key, std::string());
        if (!stored.empty()) plan.remembered = ParseEncodingName(stored);
    }
    codec_.PlanNextLoad(plan);
}

void TEncodingController::AfterLoad() {
    const LoadReport& report = codec_.LastLoad();
    // A kept reload leaves chosen_ as it was; any other load sets it only when the encoding came
    // from the user or from memory, not from the bytes.
    if (!std::exchange(keeping_, false))
        chosen_ = report.source == DetectionSource::Chosen || report.source == DetectionSource::Remembered;
    fileEncoding_ = report.encoding;
    // A newly loaded text forgets the "No" given to an earlier document's declarations.
    keptDeclarations_.clear();
    main_.snEditor->CharModelChanged();
    // Read-only exactly when the load reported a problem; the message below is shown only then.
    readOnly_ = report.problem.has_value();
    main_.snEditor->SetReadOnly(readOnly_);
    showEncoding();
    if (!readOnly_) return;
    const DecodeProblem& p = *report.problem;
    const QString where = QStringLiteral(" в строке %1").arg(p.line);
    QString what;
    // Two cases: bytes that are not text in the file's encoding, or a decoded character that has
    // no Windows-1251 byte.
    if (p.invalidBytes)
        what = QStringLiteral("Байты ") + bytesText(p.bytes) + where + QStringLiteral(" не являются текстом в кодировке ") +
               encodingName(report.encoding) + QLatin1Char('.');
    else
        what = QStringLiteral("Символ ") + characterText(p.codePoint) + where +
               QStringLiteral(" нельзя представить в Windows-1251, кодировке редактора.");
    main_.prompts_->showError(&main_, what + QStringLiteral(
        " Файл открыт только для чтения: его можно читать, искать в нём и копировать текст, "
        "но сохранить его нельзя. Можно открыть его заново в другой кодировке (Сервис → Кодировка)."));
}

void TEncodingController::BeforeSave() {
    // A read-only document may hold less than the file did, so every save of it is refused by
    // throwing.
    if (readOnly_)
        throw EError(QStringLiteral("Файл открыт только для чтения: редактор показывает не весь его текст, "
                                    "и сохранение испортило бы файл.").toStdString());
    const auto problem = codec_.FindUnencodable(main_.snEditor->Lines());
    if (problem) {
        const QString text = QStringLiteral("Символ ") + characterText(problem->codePoint) +
                             QStringLiteral(" в строке %1 нельзя записать в кодировке ").arg(problem->line) +
                             encodingName(codec_.Encoding()) + QStringLiteral(".\nСохранить файл в UTF-8?");
        // Anything but Yes, No included, aborts the save; on Yes the encoding becomes UTF-8 and
        // counts as chosen, so AfterSave remembers it.
        if (main_.prompts_->askYesNoCancel(&main_, QStringLiteral("Вопрос"), text) != PromptAnswer::Yes)
            throw EAbort();
        codec_.SetEncoding(Utf8(false));
        chosen_ = true;
        showEncoding();
    }
    // The text's own declaration, which a browser believes, must not name
    // another encoding than the one written.
    offerDeclarationUpdate(true);
}

bool TEncodingController::OfferUtf8(char32_t character) {
    // Nothing to offer when the text is already UTF-8, or when the document cannot be changed.
    if (readOnly_ || codec_.Utf8Text()) return false;
    const QString text = QStringLiteral("Символ ") + characterText(character) +
                         QStringLiteral(" нельзя вставить: в кодировке Windows-1251 его нет.\n"
                                        "Перевести документ в UTF-8? Текст документа при этом не изменится, "
                                        "файл будет сохраняться в UTF-8.");
    const QStringList buttons{QStringLiteral("Перевести в UTF-8"), QStringLiteral("Отмена")};
    // Only the first button converts; the other one, or closing the dialog, leaves the document as
    // it is.
    if (main_.prompts_->askChoice(&main_, QStringLiteral("Вопрос"), text, buttons) != 0) return false;
    ConvertDocumentToUtf8(main_.snEditor->Model(), codec_);
    chosen_ = true;
    main_.snEditor->CharModelChanged();
    // The recovery controller is told only when one exists, since its record depends on the text
    // model.
    if (TRecoveryController* recovery = main_.Recovery()) recovery->TextModelChanged();
    main_.ModFlag(true);
    showEncoding();
    return true;
}

void TEncodingController::Restore(const TextEncoding& e, bool utf8Text) {
    // The model is chosen first and the encoding set after it; going back to Windows-1251 from
    // UTF-8 text replaces codec_ with a default one before SetEncoding.
    if (utf8Text) {
        codec_.TakeUtf8Text(e);
        main_.snEditor->Model().SetCharModel(Utf8Model());
    } else {
        if (codec_.Utf8Text()) codec_ = TDocumentCodec();
        main_.snEditor->Model().SetCharModel(Cp1251Model());
    }
    main_.snEditor->CharModelChanged();
    codec_.SetEncoding(e);
    // A restored document is always editable and counts as not chosen, so it is not remembered
    // until the user picks an encoding.
    readOnly_ = false;
    chosen_ = false;
    main_.snEditor->SetReadOnly(false);
    showEncoding();
}

void TEncodingController::Remember() {
    // Only a user's choice is stored, and never for an unnamed new document or without a settings
    // file.
    if (!chosen_ || main_.DocFileName() == NewDocumentName || !main_.SettingsFile()) return;
    if (const auto key = memoryKey(main_.DocFileName()))
        main_.SettingsFile()->IniWrite("Filez", *key, DisplayName(codec_.Encoding()));
}

void TEncodingController::AfterSave() {
    fileEncoding_ = codec_.Encoding();
    Remember();
}

void TEncodingController::KeepEncodingForReload(bool keep) {
    // Keeping needs a known file encoding: keep=true for a new document arms nothing and leaves
    // reopenWith_ untouched, while keep=false clears it.
    keepNext_ = keep && fileEncoding_.has_value();
    if (keepNext_) reopenWith_ = fileEncoding_;
    else if (!keep) reopenWith_.reset();
}

void TEncodingController::ReopenIn(const TextEncoding& e) {
    main_.run([&] {
        if (main_.DocFileName() == NewDocumentName) return;
        bool unsaved = false;
        // CheckFileSave may save; if the text is still modified afterwards, the user declined, and
        // unsaved records it for the failure path.
        if (main_.snEditor->Modified()) {
            main_.CheckFileSave();
            unsaved = main_.snEditor->Modified();
            // "No" drops the changes: the reload below asks nothing more.
            main_.ModFlag(false);
        }
        // OpenFrom's BeforeLoad takes this as the forced encoding.
        reopenWith_ = e;
        try {
            main_.OpenFrom(main_.DocFileName(), true, "!!!");
        } catch (...) {
            // Cleared so a failed open does not force the encoding of the next load.
            reopenWith_.reset();
            // The text was not replaced: its changes are still unsaved.
            if (unsaved) main_.ModFlag(true);
            throw;
        }
        // Reached only after a successful reload; it stores the encoding only if AfterLoad marked
        // it chosen.
        Remember();
    });
}

void TEncodingController::SaveIn(const TextEncoding& e) {
    // The clicked item has already toggled its check; updateItems puts the marks back to codec_'s
    // encoding.
    if (readOnly_ || e == codec_.Encoding()) {
        updateItems();
        return;
    }
    codec_.SetEncoding(e);
    chosen_ = true;
    showEncoding();
    // The file on disk is not in the chosen encoding until the next save.
    main_.ModFlag(true);
    // Asked outside a save, so Cancel is not offered and No is not remembered.
    main_.run([&] { offerDeclarationUpdate(false); });
}

void TEncodingController::showEncoding() {
    barEncoding->setText(encodingName(codec_.Encoding()));
    barEncoding->setToolTip(readOnly_ ? QStringLiteral("Кодировка (файл открыт только для чтения)")
                                      : QStringLiteral("Кодировка"));
    updateItems();
}

void TEncodingController::updateItems() {
    // Reopening needs a file on disk, so an unnamed new document greys it out.
    const bool named = main_.DocFileName() != NewDocumentName;
    pnkServiceEncodingReopen->setEnabled(named);
    pnkServiceEncodingSave->setEnabled(!readOnly_);
    const auto& list = ChoosableEncodings();
    const auto actions = pnkServiceEncodingSave->actions();
    // Items are matched to ChoosableEncodings by position, as the constructor added them in that
    // order; the loop stops at the shorter of the two.
    for (int i = 0; i < actions.size() && i < static_cast<int>(list.size()); ++i)
        actions[i]->setChecked(list[static_cast<size_t>(i)] == codec_.Encoding());
}

}  // namespace pelm
