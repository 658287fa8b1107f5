#pragma once
// The recovery journal of the window's document. While the document has
// unsaved changes, its text goes to this program's recovery file a little
// after the user pauses, and at the latest a few seconds after the first change
// not yet written, however long the typing goes on. The text is taken on the
// UI thread (a copy of the lines, only when something changed) and written by
// the writer's thread. A clean save, a document thrown away and a normal exit
// remove the file.
//
// At start-up (OfferRecovery) the files left by programs that did not exit
// cleanly, and are no longer running, are offered one by one: Yes makes the
// text this window's document, modified, bound to its file; No removes the
// file after a second question; Cancel keeps it for the next start. A file
// that cannot be read is reported and kept.
#include <QObject>
#include <QString>
#include <QTimer>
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

    // folder: where the recovery files live (empty: $XDG_STATE_HOME/pelm/recovery).
    TRecoveryController(TfrMain& main, Prompts& prompts, const std::string& folder = std::string());
    // A normal end: the document's recovery file goes.
    ~TRecoveryController() override;

    // Offers the texts of programs that ended without saving them.
    void OfferRecovery();
    // Takes the document's text and hands it to the writer now, when it
    // changed since the last time.
    void WriteNow();
    // Waits until the writer has done what it was given.
    void Flush() { writer_->Flush(); }
    // This program's recovery file.
    QString JournalPath() const;

private:
    void changed();
    void modifiedChanged(bool modified);
    void writeDone(const std::string& error);
    // True when the text was restored (the offer ends there).
    bool offer(TRecoveryClaim& claim);

    TfrMain& main_;
    Prompts& prompts_;
    TRecoveryStore store_;
    std::unique_ptr<TRecoveryWriter> writer_;
    QTimer pause_;
    QTimer limit_;
    // Something changed since the text was last taken.
    bool dirty_ = false;
    // A failed write was reported; the next failure is not, until one succeeds.
    bool errorShown_ = false;
    TListenerToken tokens_[4] = {};
};

}  // namespace pelm
