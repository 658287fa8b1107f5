#include "gui/app/TRecoveryController.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>

#include <ctime>
#include <unistd.h>

#include "core/encoding/TextEncoding.h"
#include "core/platform/Errors.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TDiskChangeController.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

// A slice copies lines in steps of this many bytes until its time is up.
constexpr size_t SliceStep = 1u << 20;

QString ProblemText(const TRecoveryReadResult& r) {
    switch (r.problem) {
        case TRecoveryProblem::None: break;
        case TRecoveryProblem::CannotOpen: return QStringLiteral("файл не открывается: ") + MessageText(r.detail);
        case TRecoveryProblem::NotRecovery: return QStringLiteral("это не файл восстановления");
        case TRecoveryProblem::NewerFormat: return QStringLiteral("он записан более новой версией программы");
        case TRecoveryProblem::Truncated: return QStringLiteral("файл обрезан");
        case TRecoveryProblem::Corrupt: return QStringLiteral("файл повреждён");
    }
    return QString();
}

QString DocumentName(const TRecoveryRecord& r) {
    return r.fileName.empty() ? NewDocumentName : FileNameFromBytes(r.fileName);
}

}  // namespace

TRecoveryController::TRecoveryController(TfrMain& main, Prompts& prompts, const std::string& folder)
    : main_(main), prompts_(prompts), store_(folder.empty() ? DefaultRecoveryFolder() : folder) {
    writer_ = std::make_unique<TRecoveryWriter>(store_, [this](const std::string& error) {
        // Told on the writer's thread; answered on the window's.
        QMetaObject::invokeMethod(this, [this, error] { writeDone(error); }, Qt::QueuedConnection);
    });
    pause_.setSingleShot(true);
    pause_.setInterval(PauseMs);
    limit_.setSingleShot(true);
    limit_.setInterval(LimitMs);
    connect(&pause_, &QTimer::timeout, this, &TRecoveryController::WriteNow);
    connect(&limit_, &QTimer::timeout, this, &TRecoveryController::WriteNow);
    slice_.setSingleShot(true);
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &TRecoveryController::takeSlice);
    TDocumentSession& session = main_.Session();
    tokens_[0] = session.OnChange.Subscribe([this] { changed(); });
    tokens_[1] = session.OnModifiedChanged.Subscribe([this](bool modified) { modifiedChanged(modified); });
    tokens_[2] = session.OnTitleChanged.Subscribe([this] { changed(); });
    tokens_[3] = session.OnKindChanged.Subscribe([this](DocumentKind) { changed(); });
}

TRecoveryController::~TRecoveryController() {
    TDocumentSession& session = main_.Session();
    session.OnChange.Unsubscribe(tokens_[0]);
    session.OnModifiedChanged.Unsubscribe(tokens_[1]);
    session.OnTitleChanged.Unsubscribe(tokens_[2]);
    session.OnKindChanged.Unsubscribe(tokens_[3]);
    abandonTake(true);
    writer_->Remove();
    // Finishes the removal before the store lets go of its lock.
    writer_.reset();
}

QString TRecoveryController::JournalPath() const { return FileNameFromBytes(store_.OwnPath()); }

void TRecoveryController::changed() {
    if (!main_.Session().Modified()) return;
    dirty_ = true;
    pause_.start();
    if (!limit_.isActive()) limit_.start();
}

void TRecoveryController::modifiedChanged(bool modified) {
    if (modified) {
        changed();
        return;
    }
    // Saved, or thrown away: nothing is left to recover.
    pause_.stop();
    limit_.stop();
    dirty_ = false;
    // A copy under way is dropped before the removal is asked for: nothing
    // taken of this text reaches the writer after it.
    abandonTake(true);
    writer_->Remove();
}

void TRecoveryController::WriteNow() {
    pause_.stop();
    limit_.stop();
    if (!main_.Session().Modified()) return;
    const TCodeEditStringList& lines = main_.snEditor->Lines();
    if (takingActive_) {
        // A copy under way of the same text goes on; it reads the name, the
        // caret and the rest when it completes.
        if (lines.EditCount() == takingEdit_) {
            dirty_ = false;
            return;
        }
        abandonTake(false);
    }
    if (!dirty_) return;
    dirty_ = false;
    if (!taking_) taking_ = writer_->Spare();
    taking_->BeginTake(lines);
    takingEdit_ = lines.EditCount();
    if (taking_->TakeSize() <= sliceThreshold_) {
        taking_->TakeSome(lines, SIZE_MAX);
        finishTake();
        return;
    }
    takingActive_ = true;
    slice_.start();
}

void TRecoveryController::takeSlice() {
    if (!takingActive_) return;
    const TCodeEditStringList& lines = main_.snEditor->Lines();
    if (!main_.Session().Modified()) {
        abandonTake(true);
        return;
    }
    if (lines.EditCount() != takingEdit_) {
        // The text changed under the copy: it is started again at the next
        // pause (the change itself has set the pause going; a change that
        // did not announce itself gets one here).
        abandonTake(false);
        dirty_ = true;
        if (!pause_.isActive()) pause_.start();
        return;
    }
    bool done = false;
    if (sliceStep_ > 0) {
        done = taking_->TakeSome(lines, sliceStep_);
    } else {
        QElapsedTimer clock;
        clock.start();
        do done = taking_->TakeSome(lines, SliceStep);
        while (!done && !clock.hasExpired(SliceMs));
    }
    if (done) finishTake();
    else slice_.start();
}

void TRecoveryController::abandonTake(bool forget) {
    slice_.stop();
    takingActive_ = false;
    if (forget) taking_.reset();
}

void TRecoveryController::finishTake() {
    takingActive_ = false;
    std::shared_ptr<TRecoveryRecord> record = std::move(taking_);
    const QString& name = main_.DocFileName();
    // The record may be a spare one that held another document's name.
    record->fileName = name != NewDocumentName ? FileNameBytes(name) : std::string();
    // The state the document knows its file in, from its last load or save.
    record->knownFile = main_.DiskChange() ? main_.DiskChange()->KnownIdentity() : std::nullopt;
    const encoding::TextEncoding& e = main_.Encoding()->Encoding();
    record->encodingName = e.name;
    record->bom = e.bom;
    record->kind = main_.Kind() ? static_cast<int>(*main_.Kind()) : -1;
    const TBufferCoord caret = main_.snEditor->Model().CaretPos();
    record->caretLine = caret.Line;
    record->caretColumn = caret.Column;
    record->savedAt = static_cast<int64_t>(::time(nullptr));
    record->pid = ::getpid();
    writer_->Write(std::move(record));
}

void TRecoveryController::writeDone(const std::string& error) {
    if (error.empty()) {
        errorShown_ = false;
        return;
    }
    if (errorShown_) return;
    errorShown_ = true;
    prompts_.showError(&main_, QStringLiteral("Не удалось записать файл восстановления. ") + MessageText(error) +
                                   QStringLiteral("\n\nПока эта ошибка не исчезнет, несохранённый текст не будет "
                                                  "восстановлен после сбоя программы."));
}

void TRecoveryController::OfferRecovery() {
    RunCommand(&main_, prompts_, [&] {
        for (const auto& claim : store_.ClaimOrphans())
            if (offer(*claim)) return;
    });
}

bool TRecoveryController::offer(TRecoveryClaim& claim) {
    const QString path = FileNameFromBytes(claim.Path());
    TRecoveryReadResult read = ReadRecoveryFile(claim.Path());
    if (!read.Ok()) {
        prompts_.showError(&main_, QStringLiteral("Файл восстановления \"") + path +
                                       QStringLiteral("\" не удалось прочитать: ") + ProblemText(read) +
                                       QStringLiteral(". Файл оставлен на месте."));
        return false;
    }
    const TRecoveryRecord& r = read.record;
    const QString name = DocumentName(r);
    const QString when = QLocale::system().toString(QDateTime::fromSecsSinceEpoch(r.savedAt), QLocale::ShortFormat);
    const QString text = QStringLiteral("Восстановить несохранённый текст?\n\nДокумент: \"") + FileNamePart(name) +
                         QLatin1Char('"') +
                         (r.fileName.empty() ? QString() : QStringLiteral("\n(") + name + QLatin1Char(')')) +
                         QStringLiteral("\nТекст записан: ") + when +
                         QStringLiteral("\n\n«Нет» удалит этот текст, «Отмена» оставит его до следующего запуска.");
    switch (prompts_.askYesNoCancel(&main_, QStringLiteral("Вопрос"), text)) {
        case PromptAnswer::Yes: break;
        case PromptAnswer::Cancel: return false;
        case PromptAnswer::No: {
            const QString sure = QStringLiteral("Удалить несохранённый текст документа \"") + FileNamePart(name) +
                                 QStringLiteral("\" безвозвратно?");
            if (prompts_.askYesNoCancel(&main_, QStringLiteral("Вопрос"), sure) == PromptAnswer::Yes) claim.Discard();
            return false;
        }
    }
    main_.CheckFileSave();
    const auto parsed = encoding::ParseEncodingName(r.encodingName);
    main_.Encoding()->Restore(parsed ? encoding::TextEncoding{r.encodingName, r.bom} : encoding::Windows1251());
    std::optional<DocumentKind> kind;
    if (r.kind >= 0 && r.kind < kDocumentKindCount) kind = static_cast<DocumentKind>(r.kind);
    main_.Session().OpenRecovered(name, kind, r.Lines(), r.lineBreaks, r.mixedLineBreaks,
                                  TBufferCoord{r.caretColumn, r.caretLine});
    // The file is watched from the state the crashed program knew: a change
    // made before or after the crash is asked about before it is written over.
    if (TDiskChangeController* disk = main_.DiskChange())
        disk->AdoptRecovered(r.fileName.empty() ? QString() : name, r.knownFile);
    // The file becomes this program's own: its text is in a file all along.
    // A removal still waiting in the writer (the start-up document's) must
    // not reach it.
    writer_->Flush();
    store_.Adopt(claim);
    return true;
}

}  // namespace pelm
