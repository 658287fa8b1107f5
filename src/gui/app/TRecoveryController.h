#pragma once
// The recovery journal of the window's document. While the document has
// unsaved changes, its text goes to this program's recovery file a little
// after the user pauses, and at the latest a few seconds after the first change
// not yet written, however long the typing goes on. The text is taken on the
// UI thread (a copy of the lines, only when something changed) and written by
// the writer's thread. A clean save, a document thrown away and a normal exit
// remove the file.
//
// A big text is copied in slices of a few milliseconds, one per turn of the
// event loop, so that the window never stops for the whole copy. The record
// goes to the writer only when the copy is complete and the text did not
// change meanwhile: a change abandons the copy and the next pause starts it
// again. The caret, the name and the encoding are read when the copy
// completes, so the record is the document as it was at that moment.
//
// At start-up (OfferRecovery) the files left by programs that did not exit
// cleanly, and are no longer running, are offered one by one: Yes makes the
// text this window's document, modified, bound to its file; No removes the
// file after a second question; Cancel keeps it for the next start. A file
// that cannot be read is reported and kept.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/recovery/RecoveryStore.h"
#include "core/recovery/RecoveryWriter.h"
#include "core/platform/ListenerList.h"

namespace pelm {

class Prompts;
class TfrMain;

class TRecoveryController : public QObject {
    Q_OBJECT
public:
    // How long after the last change the text is written, and how long a text
    // changed without a pause waits at the most.
    static constexpr int PauseMs = 2000;
    static constexpr int LimitMs = 5000;
    // Texts over this size are copied in slices of about SliceMs each.
    static constexpr size_t DefaultSliceThreshold = 4u << 20;
    static constexpr int SliceMs = 4;

    // folder: where the recovery files live (empty: $XDG_STATE_HOME/pelm/recovery).
    TRecoveryController(TfrMain& main, Prompts& prompts, const std::string& folder = std::string());
    // A normal end: the document's recovery file goes.
    ~TRecoveryController() override;

    // Offers the texts of programs that ended without saving them.
    void OfferRecovery();
    // Takes the document's text and hands it to the writer now, when it
    // changed since the last time; a big text is only begun here, and goes
    // to the writer when its last slice is copied.
    void WriteNow();
    // Waits until the writer has done what it was given (not for a sliced
    // copy still under way).
    void Flush() { writer_->Flush(); }
    // Texts longer than thresholdBytes are copied in slices. Tests lower it,
    // and with stepBytes make each slice copy that much (about; at least a
    // line) instead of running for SliceMs.
    void SetSlicing(size_t thresholdBytes, size_t stepBytes = 0) {
        sliceThreshold_ = thresholdBytes;
        sliceStep_ = stepBytes;
    }
    // A sliced copy is under way.
    bool Taking() const { return takingActive_; }
    // This program's recovery file.
    QString JournalPath() const;

private:
    void changed();
    void modifiedChanged(bool modified);
    void writeDone(const std::string& error);
    // True when the text was restored (the offer ends there).
    bool offer(TRecoveryClaim& claim);
    // The next slice of a sliced copy.
    void takeSlice();
    // Fills in the rest of the record and hands it to the writer.
    void finishTake();
    // Stops a sliced copy; forget also lets go of its record's memory.
    void abandonTake(bool forget);

    TfrMain& main_;
    Prompts& prompts_;
    TRecoveryStore store_;
    std::unique_ptr<TRecoveryWriter> writer_;
    QTimer pause_;
    QTimer limit_;
    // Runs the slices of a sliced copy.
    QTimer slice_;
    size_t sliceThreshold_ = DefaultSliceThreshold;
    size_t sliceStep_ = 0;
    // The record being filled (kept after an abandoned copy, for the next one).
    std::shared_ptr<TRecoveryRecord> taking_;
    bool takingActive_ = false;
    // The buffer's edit count when the copy began.
    uint64_t takingEdit_ = 0;
    // Something changed since the text was last taken.
    bool dirty_ = false;
    // A failed write was reported; the next failure is not, until one succeeds.
    bool errorShown_ = false;
    TListenerToken tokens_[4] = {};
};

}  // namespace pelm
