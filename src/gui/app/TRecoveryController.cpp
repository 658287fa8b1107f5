#include "gui/app/TRecoveryController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <ctime>
#include <unistd.h>

#include "core/encoding/TextEncoding.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TDiskChangeController.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm {

namespace {

// What the document's bytes are: the line buffer's character model.
uint8_t CharacterModelOf(const TCodeEditStringList& lines) {
    return lines.CharModel().SingleByte() ? kModelWindows1251 : kModelUtf8;
}

// A copy of a large text hashes this much between two events while nothing
// else is to be done.
constexpr size_t HashSliceBytes = 4u << 20;
// Below this many lines not hashed, a flush hashes them itself.
constexpr int HashInSlicesFrom = 64;

QString DetailsOf(const QString& failure) {
    return QStringLiteral("Не удалось записать файл восстановления. ") + failure +
           QStringLiteral("\n\nЗапись повторяется каждые несколько секунд. Пока она не удастся, несохранённый текст "
                          "может не восстановиться после сбоя программы: сохраните документ.");
}

}  // namespace

TRecoveryController::TRecoveryController(TfrMain& main, Prompts& prompts, const std::string& folder)
    : main_(main), prompts_(prompts), store_(folder.empty() ? DefaultRecoveryFolder() : folder) {
    journal_ = std::make_unique<TEditJournal>(main_.snEditor->Lines());
    writer_ = std::make_unique<TRecoveryWriter>(store_, [this](const TRecoveryWriter::Report& r) {
        // Told on the writer's thread; answered on the window's.
        QMetaObject::invokeMethod(this, [this, r] { report(r); }, Qt::QueuedConnection);
    });
    for (QTimer* t : {&pause_, &limit_, &slice_, &idle_}) t->setSingleShot(true);
    pause_.setInterval(PauseMs);
    limit_.setInterval(LimitMs);
    retry_.setInterval(RetryMs);
    idle_.setInterval(IdleMs);
    slice_.setInterval(0);
    connect(&pause_, &QTimer::timeout, this, &TRecoveryController::WriteNow);
    connect(&limit_, &QTimer::timeout, this, &TRecoveryController::WriteNow);
    connect(&slice_, &QTimer::timeout, this, &TRecoveryController::takeSlice);
    connect(&retry_, &QTimer::timeout, this, &TRecoveryController::retry);
    connect(&idle_, &QTimer::timeout, this, &TRecoveryController::idle);

    // The warning of a journal that cannot be written: hidden while it is.
    barJournal_ = new TStatusPanel(QStringLiteral("Файл восстановления"), 20, Qt::ElideNone);
    barJournal_->setObjectName(QStringLiteral("barJournal"));
    barJournal_->setAlignment(Qt::AlignCenter);
    barJournal_->setPixmap(main_.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    barJournal_->setCursor(Qt::PointingHandCursor);
    barJournal_->hide();
    main_.statusBar()->addWidget(barJournal_);
    // Input anywhere in the program: the error box waits until there is none.
    qApp->installEventFilter(this);

    TDocumentSession& session = main_.Session();
    tokens_[0] = session.OnChange.Subscribe([this] { changed(); });
    tokens_[1] = session.OnModifiedChanged.Subscribe([this](bool modified) { modifiedChanged(modified); });
    tokens_[2] = session.OnTitleChanged.Subscribe([this] { changed(); });
    tokens_[3] = session.OnKindChanged.Subscribe([this](DocumentKind) { changed(); });
    fileBaseAllowed_ = main_.DocFileName() != NewDocumentName && !main_.Session().Modified();
}

TRecoveryController::~TRecoveryController() {
    qApp->removeEventFilter(this);
    TDocumentSession& session = main_.Session();
    session.OnChange.Unsubscribe(tokens_[0]);
    session.OnModifiedChanged.Unsubscribe(tokens_[1]);
    session.OnTitleChanged.Unsubscribe(tokens_[2]);
    session.OnKindChanged.Unsubscribe(tokens_[3]);
    journal_->Stop();
    writer_->Remove();
    // Finishes the removal before the store lets go of its lock.
    writer_.reset();
}

QString TRecoveryController::JournalPath() const { return FileNameFromBytes(store_.OwnPath()); }

void TRecoveryController::SetTimings(int pauseMs, int limitMs, int retryMs, int idleMs) {
    pause_.setInterval(pauseMs);
    limit_.setInterval(limitMs);
    retry_.setInterval(retryMs);
    idle_.setInterval(idleMs);
}

void TRecoveryController::changed() {
    if (!main_.Session().Modified()) return;
    dirty_ = true;
    pause_.start();
    if (!limit_.isActive()) limit_.start();
    // The generation begins after the event that changed the text: a template
    // expanded by the load that follows it, or a recovered text, is settled
    // by then.
    if (!slice_.isActive()) slice_.start();
}

void TRecoveryController::modifiedChanged(bool modified) {
    if (modified) {
        changed();
        return;
    }
    // Saved, or thrown away: nothing is left to recover. What the text is now
    // is what its file holds, the base of the next journal.
    pause_.stop();
    limit_.stop();
    slice_.stop();
    dirty_ = false;
    firstRecord_ = false;
    journal_->MarkClean();
    writer_->Remove();
    clearFailure();
    fileBaseAllowed_ = !restoring_ && main_.DocFileName() != NewDocumentName;
}

void TRecoveryController::TextModelChanged() {
    // The records so far hold the text of the old model: the next generation
    // starts from a snapshot of the converted text, whose header names the new one.
    pause_.stop();
    limit_.stop();
    slice_.stop();
    journal_->Stop();
    dirty_ = firstRecord_ = false;
    fileBaseAllowed_ = false;
    changed();
}

bool TRecoveryController::fileBaseUsable() const {
    if (!fileBaseAllowed_ || !journal_->InStep() || main_.DocFileName() == NewDocumentName) return false;
    if (!main_.DiskChange() || !main_.Encoding()) return false;
    const std::optional<FileIdentity> known = main_.DiskChange()->KnownIdentity();
    return known && known->exists && main_.Encoding()->FileEncoding() && !main_.Encoding()->ReadOnly();
}

void TRecoveryController::ensureGeneration() {
    if (restoring_ || !main_.Session().Modified() || journal_->Generation() != 0 || journal_->Snapshotting()) return;
    if (fileBaseUsable()) {
        const uint64_t generation = journal_->BeginFileGeneration();
        writer_->Begin(generation, header(true));
        firstRecord_ = true;
        return;
    }
    startSnapshot();
}

void TRecoveryController::startSnapshot() {
    if (journal_->Snapshotting() || !main_.Session().Modified()) return;
    const uint64_t generation = journal_->BeginSnapshot();
    writer_->Begin(generation, header(false));
    // A small text at once; the first slice of a big one now, the rest between events.
    std::string out;
    const bool done = journal_->TakeSnapshot(out, std::max<size_t>(sliceThreshold_, 1), meta());
    writer_->Append(generation, std::move(out), done);
    if (done) {
        dirty_ = false;
        firstRecord_ = false;
    } else {
        slice_.start();
    }
}

void TRecoveryController::takeSlice() {
    ensureGeneration();
    if (journal_->Snapshotting()) {
        // The writer is behind: the copy waits rather than pile up memory.
        if (writer_->QueuedBytes() > MaxQueuedBytes) {
            slice_.start(5);
            return;
        }
        slice_.setInterval(0);
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        do {
            std::string out;
            const uint64_t generation = journal_->SnapshotGeneration();
            done = journal_->TakeSnapshot(out, sliceStep_ > 0 ? sliceStep_ : SliceBytes, meta());
            writer_->Append(generation, std::move(out), done);
        } while (!done && sliceStep_ == 0 && !clock.hasExpired(SliceMs) && writer_->QueuedBytes() <= MaxQueuedBytes);
        if (done) {
            // Its first record holds every edit up to now.
            dirty_ = false;
            firstRecord_ = false;
        }
        slice_.start();
        return;
    }
    // The line hashes a flush needs, a slice at a time, after a load.
    if (main_.Session().Modified() && journal_->Unhashed() >= HashInSlicesFrom &&
        !journal_->HashSome(HashSliceBytes))
        slice_.start(0);
}

TJournalHeader TRecoveryController::header(bool fileBase) const {
    TJournalHeader h;
    h.createdAt = static_cast<int64_t>(::time(nullptr));
    h.pid = ::getpid();
    const QString& name = main_.DocFileName();
    h.fileName = name != NewDocumentName ? FileNameBytes(name) : std::string();
    h.knownFile = main_.DiskChange() ? main_.DiskChange()->KnownIdentity() : std::nullopt;
    encoding::TextEncoding e = main_.Encoding() ? main_.Encoding()->Encoding() : encoding::Windows1251();
    // A file base is read back in the encoding its bytes are in.
    if (fileBase && main_.Encoding()->FileEncoding()) e = *main_.Encoding()->FileEncoding();
    h.encodingName = e.name;
    h.bom = e.bom;
    const TCodeEditStringList& lines = main_.snEditor->Lines();
    h.lineBreaks = lines.LineBreakFormat();
    h.mixedLineBreaks = lines.MixedLineBreaks();
    h.characterModel = CharacterModelOf(lines);
    h.fileBase = fileBase;
    if (fileBase) h.baseFile = *h.knownFile;
    return h;
}

TJournalMeta TRecoveryController::meta() const {
    TJournalMeta m;
    m.kind = main_.Kind() ? static_cast<int>(*main_.Kind()) : -1;
    const encoding::TextEncoding& e = main_.Encoding() ? main_.Encoding()->Encoding() : encoding::Windows1251();
    m.encodingName = e.name;
    m.bom = e.bom;
    const TBufferCoord caret = main_.snEditor->Model().CaretPos();
    m.caretLine = std::max(caret.Line, 1);
    m.caretColumn = std::max(caret.Column, 1);
    return m;
}

void TRecoveryController::WriteNow() {
    pause_.stop();
    limit_.stop();
    if (restoring_ || !main_.Session().Modified()) return;
    ensureGeneration();
    if (!journal_->InStep()) {
        // A change no hook told of: the journal starts again from the text.
        startSnapshot();
        return;
    }
    // A snapshot with no generation before it writes everything when it is complete.
    const uint64_t generation = journal_->Generation();
    if (generation == 0 || (!dirty_ && !firstRecord_)) return;
    std::string out;
    journal_->TakeEdits(out, meta());
    writer_->Append(generation, std::move(out), firstRecord_);
    firstRecord_ = false;
    dirty_ = false;
    // Edits grown past the text: a new snapshot makes the journal short again.
    if (journal_->LogBytes() > std::max<uint64_t>(journal_->LastDigest().bytes, MinCompaction)) startSnapshot();
}

void TRecoveryController::Flush() {
    if (main_.Session().Modified() && !restoring_) {
        ensureGeneration();
        while (journal_->Snapshotting()) {
            std::string out;
            const uint64_t generation = journal_->SnapshotGeneration();
            const bool done = journal_->TakeSnapshot(out, SliceBytes, meta());
            writer_->Append(generation, std::move(out), done);
            if (done) dirty_ = firstRecord_ = false;
        }
    }
    writer_->Flush();
}

void TRecoveryController::report(const TRecoveryWriter::Report& r) {
    if (!r.error.empty()) {
        setFailure(MessageText(r.error));
        // A new snapshot after the retry wait, not at once into the same failure.
        if (r.needsSnapshot) snapshotAtRetry_ = true;
        return;
    }
    if (r.needsSnapshot) {
        if (r.generation >= journal_->Generation()) startSnapshot();
        return;
    }
    clearFailure();
}

void TRecoveryController::setFailure(const QString& text) {
    failure_ = text;
    barJournal_->setToolTip(QStringLiteral("Не удалось записать файл восстановления: ") + text +
                            QStringLiteral("\nЩелчок — подробности."));
    barJournal_->show();
    if (!retry_.isActive()) retry_.start();
    if (!boxShown_ && !idle_.isActive()) idle_.start();
}

void TRecoveryController::clearFailure() {
    if (failure_.isEmpty() && !snapshotAtRetry_) return;
    failure_.clear();
    snapshotAtRetry_ = false;
    boxShown_ = false;
    barJournal_->hide();
    barJournal_->setToolTip(QString());
    retry_.stop();
    idle_.stop();
}

void TRecoveryController::retry() {
    if (snapshotAtRetry_) {
        snapshotAtRetry_ = false;
        if (main_.Session().Modified()) startSnapshot();
    }
    writer_->Retry();
}

void TRecoveryController::idle() {
    if (failure_.isEmpty() || boxShown_) return;
    // Another box is open: this one waits for the next quiet moment.
    if (QApplication::activeModalWidget()) {
        idle_.start();
        return;
    }
    boxShown_ = true;
    prompts_.showErrorAside(&main_, DetailsOf(failure_));
}

void TRecoveryController::showDetails() {
    if (!failure_.isEmpty()) prompts_.showError(&main_, DetailsOf(failure_));
}

bool TRecoveryController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            // The user is busy: the error box waits.
            if (idle_.isActive()) idle_.start();
            break;
        case QEvent::MouseButtonRelease:
            if (watched == barJournal_) {
                QMetaObject::invokeMethod(this, &TRecoveryController::showDetails, Qt::QueuedConnection);
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pelm
