/*
 * Notices when the open file changed on disk outside the editor and asks the user what to do. It
 * asks at two moments: when the main window is activated, and just before a save over the file. It
 * keeps the followed name in file_ and the file's last known identity in a watch. BeforeLoad,
 * AfterLoad, AfterSave and AdoptRecovered keep the watch matched to the text in the editor, so
 * they must be called around loads and saves. The questions return a SaveOver that tells the save
 * to write, skip, save as, or replace a symbolic link with a plain file.
 */
#include "gui/app/TDiskChangeController.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include "core/editor/TCodeEditStringList.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

const QString kCaption = QStringLiteral("Вопрос");

// Only the last part of the path is quoted: "/a/b/x.html" gives "x.html" in quotes.
QString quoted(const QString& fileName) {
    return QLatin1Char('"') + FileNamePart(fileName) + QLatin1Char('"');
}

// Clears a flag when the scope ends, however it ends.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

}  // namespace

TDiskChangeController::TDiskChangeController(TfrMain& main, Prompts& prompts, TEncodingController* encoding,
                                             std::function<void()> closeDocument)
    : main_(main), prompts_(prompts), encoding_(encoding), closeDocument_(std::move(closeDocument)) {
    // Watches the main window's events for activation (see eventFilter).
    main_.installEventFilter(this);
}

void TDiskChangeController::BeforeLoad(const QString& fileName, bool setName) {
    // The state is taken before the read: a write that lands between the two
    // is asked about later rather than missed.
    loadingFile_ = setName ? fileName : QString();
    // When the load takes no name of its own, no identity is taken, and AfterLoad then clears the
    // watch.
    loading_ = setName ? IdentityOfFile(FileNameBytes(fileName)) : std::nullopt;
}

void TDiskChangeController::AfterLoad() {
    // A new load ends any earlier agreement to replace a link.
    replaceLink_.reset();
    file_ = loadingFile_;
    // An empty name clears the watch, and with no name both CheckNow and BeforeSaveOver ask
    // nothing.
    if (file_.isEmpty()) watch_.Clear();
    else watch_.Remember(loading_);
}

void TDiskChangeController::AfterSave() {
    replaceLink_.reset();
    file_ = main_.DocFileName();
    // After a save, the file on disk holds the editor's text, so its present identity becomes the
    // known one.
    watch_.Remember(IdentityOfFile(FileNameBytes(file_)));
}

std::optional<FileIdentity> TDiskChangeController::KnownIdentity() const {
    // A name the watch does not follow (the document was renamed without a save) has no state known.
    if (file_.isEmpty() || file_ != main_.DocFileName()) return std::nullopt;
    return watch_.Known();
}

void TDiskChangeController::AdoptRecovered(const QString& fileName, const std::optional<FileIdentity>& known) {
    file_ = fileName;
    if (file_.isEmpty()) watch_.Clear();
    else watch_.Remember(known);
}

bool TDiskChangeController::eventFilter(QObject* watched, QEvent* event) {
    // checkQueued_ keeps repeated activations from queueing more than one check.
    if (watched == &main_ && event->type() == QEvent::WindowActivate && !checkQueued_) {
        // The question waits until the activation is over: a modal box
        // shown inside the event would hold the window manager's work.
        checkQueued_ = true;
        // The zero-delay timer uses this controller as its context, so the check runs on a later
        // turn of the event loop and is dropped if the controller is gone by then.
        QTimer::singleShot(0, this, [this] {
            checkQueued_ = false;
            CheckNow();
        });
    }
    return QObject::eventFilter(watched, event);
}

void TDiskChangeController::CheckNow() {
    // A box of our own (or any modal dialog) is open: its closing activates
    // the window again, and the check comes then.
    if (busy_ || file_.isEmpty() || !watch_.Watching() || QApplication::activeModalWidget()) return;
    const std::optional<FileIdentity> now = IdentityOfFile(FileNameBytes(file_));
    const DiskChange change = watch_.ChangeToAsk(now);
    if (change == DiskChange::None) return;
    FlagGuard busy(busy_);
    // The watch is told about the identity now on disk before the question is shown.
    watch_.Asked(*now);
    RunCommand(&main_, prompts_, [&] {
        // A vanished name that is now a symbolic link counts as a change, so it gets the link
        // question instead of the vanished one.
        if (change == DiskChange::Vanished && !becameLink(*now)) askVanished(*now, Occasion::Activation);
        else askChanged(*now, Occasion::Activation);
    });
}

bool TDiskChangeController::becameLink(const FileIdentity& now) const {
    // True when the file is a link now and the known state was not a link, or no state is known.
    return now.link && !(watch_.Known() && watch_.Known()->link);
}

TDocumentFileHooks::SaveOver TDiskChangeController::BeforeSaveOver() {
    // With no followed name, or when saving under a name other than the followed one, the save
    // writes without asking.
    if (file_.isEmpty() || file_ != main_.DocFileName()) return SaveOver::Write;
    const std::optional<FileIdentity> now = IdentityOfFile(FileNameBytes(file_));
    const DiskChange change = watch_.ChangeBeforeSave(now);
    // A link the user agreed to replace is replaced, not written through.
    if (change == DiskChange::None) return now && replaceLink_ == now ? SaveOver::ReplaceLink : SaveOver::Write;
    // A file gone with its folder cannot be created again: the write says so.
    if (change == DiskChange::Vanished && !QFileInfo(QFileInfo(file_).absolutePath()).isDir()) return SaveOver::Write;
    FlagGuard busy(busy_);
    watch_.Asked(*now);
    // As in CheckNow, except that here the answer goes back to the save.
    return change == DiskChange::Vanished && !becameLink(*now) ? askVanished(*now, Occasion::Save)
                                                                : askChanged(*now, Occasion::Save);
}

TDocumentFileHooks::SaveOver TDiskChangeController::askChanged(const FileIdentity& now, Occasion occasion) {
    // Read before the box opens. A save always warns about overwriting, while an activation
    // mentions unsaved edits only when there are some.
    const bool modified = main_.Session().Modified();
    const bool link = becameLink(now);
    // Empty when the file is not a link; it is used only in the link texts.
    const QString target = QFileInfo(file_).symLinkTarget();
    QString text = QStringLiteral("Файл ") + quoted(file_) +
                   (link ? QStringLiteral(" заменён другой программой символической ссылкой на \"") + target +
                               QStringLiteral("\".")
                         : QStringLiteral(" изменён другой программой.")) +
                   QStringLiteral("\n(") + file_ + QStringLiteral(")\n\n");
    if (occasion == Occasion::Save)
        text += QStringLiteral("Сохранение записало бы текст из редактора поверх этих изменений.\n\n");
    else if (modified)
        text += QStringLiteral("В редакторе есть несохранённые изменения.\n\n");
    text += QStringLiteral("«Перечитать» загрузит файл с диска заново. ") +
            (link ? QStringLiteral("«Оставить мой текст» заменит ссылку файлом с текстом редактора (после ещё одного "
                                   "вопроса); файл, на который она указывает, не изменится. ")
                  : QStringLiteral("«Оставить мой текст» сохранит текст редактора поверх файла при следующем "
                                   "сохранении. ")) +
            QStringLiteral("«Сохранить как…» запишет текст редактора в другой файл.");
    const QStringList buttons{QStringLiteral("Перечитать"), QStringLiteral("Оставить мой текст"),
                              QStringLiteral("Сохранить как…"), QStringLiteral("Отмена")};
    // Buttons map by index: 0 rereads, 1 keeps the editor's text, 2 is Save As, and 3 is Cancel.
    // askChoice returns the last index for Escape, so Cancel and closing the box both reach the
    // default case.
    switch (prompts_.askChoice(&main_, kCaption, text, buttons)) {
        case 0:
            // The current save is skipped whether the reread happened or was declined. An
            // exception from the reread propagates.
            reload();
            return SaveOver::Skip;
        case 1:
            if (link) {
                // Never written through: the link itself is replaced, and only
                // when the user says so once more.
                const QString sure = QStringLiteral("Сохранение удалит символическую ссылку ") + quoted(file_) +
                                     QStringLiteral(" и запишет на её место обычный файл с текстом из редактора. "
                                                    "Файл, на который она указывает (\"") + target +
                                     QStringLiteral("\"), останется как есть.\n\nЗаменить ссылку файлом?");
                if (prompts_.askYesNoCancel(&main_, kCaption, sure) != PromptAnswer::Yes) return SaveOver::Skip;
                // KeepOurs accepts this identity. replaceLink_ lets a later BeforeSaveOver that
                // finds the same identity replace the link without asking again.
                watch_.KeepOurs(now);
                replaceLink_ = now;
                return SaveOver::ReplaceLink;
            }
            // The new state on disk is accepted, so the next save writes over it without another
            // question.
            watch_.KeepOurs(now);
            return SaveOver::Write;
        case 2:
            // During a save, the caller runs Save As itself. On activation, Save As starts here
            // and the result is just Skip.
            if (occasion == Occasion::Save) return SaveOver::SaveAs;
            main_.Session().FileSaveAs();
            return SaveOver::Skip;
        default:
            return SaveOver::Skip;
    }
}

// Returns false only when the user declines to lose unsaved changes.
bool TDiskChangeController::reload() {
    TDocumentSession& session = main_.Session();
    const bool unsaved = session.Modified();
    if (unsaved) {
        const QString text = QStringLiteral("Перечитать файл ") + quoted(file_) +
                             QStringLiteral(" с диска? Несохранённые изменения в редакторе будут потеряны.");
        if (prompts_.askYesNoCancel(&main_, kCaption, text) != PromptAnswer::Yes) return false;
    }
    const QString file = file_;
    // The caret is kept as an offset into the whole text, not as a line and column.
    const int caret = main_.snEditor->Model().SelOffset();
    // The answer is given: the reload itself asks nothing more.
    session.ModFlag(false);
    // The encoding controller is asked to keep the current encoding for the reread. On failure the
    // request is withdrawn before the exception is rethrown.
    if (encoding_) encoding_->KeepEncodingForReload(true);
    try {
        // "!!!" matches no extension: the document keeps its kind.
        session.OpenFrom(file, true, "!!!");
    } catch (...) {
        if (encoding_) encoding_->KeepEncodingForReload(false);
        // The text was not replaced: its changes are still unsaved.
        if (unsaved) session.ModFlag(true);
        throw;
    }
    // The caret stays where it was, as far as the new text reaches.
    TCustomCodeEdit& editor = main_.snEditor->Model();
    // The length is capped at the largest int before the clamp, so a caret at 500 in a new text of
    // length 300 goes to 300.
    const int length = static_cast<int>(std::min<size_t>(editor.Lines().Text().size(), 0x7fffffff));
    editor.SetSelOffset(std::clamp(caret, 0, length));
    return true;
}

TDocumentFileHooks::SaveOver TDiskChangeController::askVanished(const FileIdentity& now, Occasion occasion) {
    QString text = QStringLiteral("Файл ") + quoted(file_) + QStringLiteral(" удалён или переименован другой программой.") +
                   QStringLiteral("\n(") + file_ + QStringLiteral(")\n\n");
    // At save time the only question is whether to create the file again; any answer other than
    // Yes skips the save.
    if (occasion == Occasion::Save) {
        text += QStringLiteral("Создать его заново с текстом из редактора?");
        if (prompts_.askYesNoCancel(&main_, kCaption, text) != PromptAnswer::Yes) return SaveOver::Skip;
        watch_.KeepOurs(now);
        return SaveOver::Write;
    }
    text += QStringLiteral("Оставить текст в редакторе? Он будет считаться несохранённым, и при "
                           "сохранении файл будет создан заново.\n«Нет» закроет документ.");
    // Yes keeps the text. No asks once more and closes the document only on a second Yes,
    // otherwise it keeps the text. Cancel changes nothing.
    switch (prompts_.askYesNoCancel(&main_, kCaption, text)) {
        case PromptAnswer::Yes:
            break;
        case PromptAnswer::No: {
            const QString sure = QStringLiteral("Текст документа ") + quoted(file_) +
                                 QStringLiteral(" больше нигде не сохранён. Закрыть документ и потерять его текст?");
            if (prompts_.askYesNoCancel(&main_, kCaption, sure) == PromptAnswer::Yes) {
                closeDocument_();
                return SaveOver::Skip;
            }
            break;
        }
        case PromptAnswer::Cancel:
            return SaveOver::Skip;
    }
    // When the text is kept, the vanished state is accepted and the document is marked modified,
    // so that the next save creates the file again.
    watch_.KeepOurs(now);
    main_.Session().ModFlag(true);
    return SaveOver::Write;
}

}  // namespace pelm
