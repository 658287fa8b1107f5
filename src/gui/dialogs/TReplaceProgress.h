#pragma once
// The progress window of a long replace-all: a small modal window with a bar
// and a Cancel button (Esc too), shown only when the run takes longer than a
// moment. It answers the editor's OnReplaceProgress event: each report moves
// the bar, lets the window process its events and says whether to go on.
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace pelm {

class TReplaceProgress {
public:
    // owner: the window the progress window is modal over.
    explicit TReplaceProgress(QWidget* owner);
    ~TReplaceProgress();
    TReplaceProgress(const TReplaceProgress&) = delete;
    TReplaceProgress& operator=(const TReplaceProgress&) = delete;

    // How long a run goes on before the window shows.
    static int ShowDelayMs;

    // One report: done of total lines. False once the user has cancelled.
    bool Report(int done, int total);
    bool Cancelled() const { return cancelled_; }

private:
    QWidget* owner_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

}  // namespace pelm
