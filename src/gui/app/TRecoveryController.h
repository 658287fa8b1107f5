#pragma once
// The recovery journal of the window's document (core/recovery/): while the
// document has unsaved changes, a journal of its edits lets the text be
// rebuilt after a crash. At the first change after a load or save the journal
// gets its base: the document's file, when the text is still what the file
// holds, or a snapshot of the text copied a slice at a time between events.
// Then the edits go to the writer's thread a little after the user pauses,
// and at the latest a few seconds after the first edit not yet written,
// however long the typing goes on and however big the text is; they cost a
// few steps per keystroke and no copy of the text. A journal whose edits have
// grown past the text's size is started again from a snapshot. A clean save,
// a document thrown away and a normal exit remove the file.
//
// A failure to write never stops the user: a warning icon in the status bar
// names it (a click gives the details), the write is tried again every few
// seconds, and an error box is shown once, only after the user has stopped
// typing for a while; typing into it closes it and the keys go to the text.
//
// At start-up (OfferRecovery, TRecoveryOffer.cpp) the journals left by
// programs that are gone are offered one at a time; files that cannot be
// read are reported together in one question (remove or keep them), so that
// no bad file holds up the others.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/ListenerList.h"
#include "core/recovery/EditJournal.h"
#include "core/recovery/RecoveryStore.h"
#include "core/recovery/RecoveryWriter.h"

namespace pelm {

class Prompts;
class TStatusPanel;
class TfrMain;
struct TJournalInfo;

class TRecoveryController : public QObject {
    Q_OBJECT
public:
    // How long after the last change the edits are written, how long an edit
    // waits at the most, how often a failed write is tried again, and how long
    // the user must leave the keyboard and mouse alone before an error box.
    static constexpr int PauseMs = 2000;
    static constexpr int LimitMs = 5000;
    static constexpr int RetryMs = 5000;
    static constexpr int IdleMs = 3000;
    // A snapshot of a text up to this size is taken at once; a bigger one a
    // slice of about SliceMs at a time, each slice copying records of
    // SliceBytes while the writer has less than MaxQueuedBytes still to write.
    static constexpr size_t DefaultSliceThreshold = 4u << 20;
    static constexpr int SliceMs = 4;
    static constexpr size_t SliceBytes = 1u << 20;
    static constexpr size_t MaxQueuedBytes = 32u << 20;
    // A journal is started again from a snapshot when its edits have grown
    // past the text's size, and past this in any case.
    static constexpr uint64_t MinCompaction = 64u << 10;

    // folder: where the recovery files live (empty: $XDG_STATE_HOME/pelm/recovery).
    TRecoveryController(TfrMain& main, Prompts& prompts, const std::string& folder = std::string());
    // A normal end: the document's recovery file goes.
    ~TRecoveryController() override;

    // Offers the texts of programs that ended without saving them.
    void OfferRecovery();
    // Writes the edits not yet written now (a snapshot under way writes them
    // when it is complete).
    void WriteNow();
    // The document's text was converted to another character model.
    void TextModelChanged();
    // Completes a snapshot under way, then waits until the writer has done
    // what it was given (or a failure stopped it).
    void Flush();
    // Tests: texts longer than thresholdBytes are copied in slices; with
    // stepBytes each slice copies that much (about; at least a line) instead
    // of running for SliceMs. Timings: the pause, the limit, the retry and the
    // idle time before an error box.
    void SetSlicing(size_t thresholdBytes, size_t stepBytes = 0) {
        sliceThreshold_ = thresholdBytes;
        sliceStep_ = stepBytes;
    }
    void SetTimings(int pauseMs, int limitMs, int retryMs, int idleMs);
    // A snapshot is being copied.
    bool Taking() const { return journal_->Snapshotting(); }
    // This program's recovery file.
    QString JournalPath() const;
    // The failure the status bar warns of ("" when the journal is written).
    const QString& Failure() const { return failure_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    void modifiedChanged(bool modified);
    // Starts a generation when none is under way: on the file, or a snapshot.
    void ensureGeneration();
    bool fileBaseUsable() const;
    void startSnapshot();
    void takeSlice();
    TJournalHeader header(bool fileBase) const;
    TJournalMeta meta() const;
    void report(const TRecoveryWriter::Report& r);
    void setFailure(const QString& text);
    void clearFailure();
    void retry();
    void idle();
    void showDetails();

    // The offer (TRecoveryOffer.cpp).
    struct BadFile;
    // True when the text was restored (the offer ends there).
    bool offer(std::unique_ptr<TRecoveryClaim>& claim, const TJournalInfo& info, std::vector<BadFile>& bad);
    void reportBadFiles(std::vector<BadFile>& bad);
    bool checkFolder();

    TfrMain& main_;
    Prompts& prompts_;
    TRecoveryStore store_;
    std::unique_ptr<TEditJournal> journal_;
    std::unique_ptr<TRecoveryWriter> writer_;
    QTimer pause_;
    QTimer limit_;
    QTimer slice_;
    QTimer retry_;
    QTimer idle_;
    size_t sliceThreshold_ = DefaultSliceThreshold;
    size_t sliceStep_ = 0;
    // The first record of the file-based generation is still to be written
    // (it puts the generation on disk).
    bool firstRecord_ = false;
    // Edits (or a new kind, caret, encoding) not yet written.
    bool dirty_ = false;
    // The text may be based on its file: it was loaded from it or saved to it
    // and not replaced otherwise since.
    bool fileBaseAllowed_ = false;
    // A recovered text is being put in place: changes wait until it is.
    bool restoring_ = false;
    // A snapshot is to be started at the next retry (its last one failed).
    bool snapshotAtRetry_ = false;
    QString failure_;
    // The error box of this failure was shown.
    bool boxShown_ = false;
    TStatusPanel* barJournal_ = nullptr;
    TListenerToken tokens_[4] = {};
};

}  // namespace pelm
