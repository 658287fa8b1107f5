#include "gui/dialogs/TReplaceProgress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>

namespace pelm {

namespace {

// Esc cancels the run as the Cancel button does (without it a dialog's Esc only
// hides the window, and the run would go on).
class EscCancels : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (auto* d = qobject_cast<QProgressDialog*>(watched)) d->cancel();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int TReplaceProgress::ShowDelayMs = 300;

TReplaceProgress::TReplaceProgress(QWidget* owner) : owner_(owner) {}

TReplaceProgress::~TReplaceProgress() { delete dialog_.data(); }

bool TReplaceProgress::Report(int done, int total) {
    if (cancelled_) return false;
    // The run's own time counts, not the prompts answered before it.
    if (!clock_.isValid()) clock_.start();
    if (!dialog_ && clock_.elapsed() >= ShowDelayMs) {
        auto* d = new QProgressDialog(QStringLiteral("Идёт замена текста…"), QStringLiteral("Отмена"), 0, total, owner_);
        d->setObjectName(QStringLiteral("ReplaceProgress"));
        d->setWindowTitle(QStringLiteral("Замена текста"));
        d->setWindowModality(Qt::WindowModal);
        d->setMinimumDuration(0);
        d->setAutoClose(false);
        d->setAutoReset(false);
        d->installEventFilter(new EscCancels(d));
        d->show();
        dialog_ = d;
    }
    if (dialog_) {
        dialog_->setMaximum(total);
        dialog_->setValue(done);
        // The window is modal: input reaches only it (Esc and Cancel), while
        // the rest of the program repaints.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (dialog_ && dialog_->wasCanceled()) cancelled_ = true;
    } else {
        // Before the window shows, nothing may reach the editor that is being changed.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !cancelled_;
}

}  // namespace pelm
