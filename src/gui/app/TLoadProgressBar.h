#pragma once
// The progress of a long load or save in the main window's status bar: a bar and a
// cancel button, shown while the core reads and splits a large file on the UI
// thread. Between slices of the load the window's events are pumped so that
// it repaints and the user can cancel (Esc or the button); every other input
// is held back until the load is over, so that nothing edits or closes the
// document half-way.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QMainWindow;
class QProgressBar;
class QPushButton;

namespace pelm {

class TLoadProgressBar : public QObject {
public:
    // Files at least this large load with the bar.
    static constexpr qint64 ShownFromBytes = qint64{20} << 20;

    // format: the bar's text, with %p for the percentage.
    TLoadProgressBar(QMainWindow* window, const QString& format);
    ~TLoadProgressBar() override;
    TLoadProgressBar(const TLoadProgressBar&) = delete;
    TLoadProgressBar& operator=(const TLoadProgressBar&) = delete;

    // The load got this far (0..1); false once the user has cancelled it.
    bool Report(double fraction);
    bool Cancelled() const { return cancelled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QMainWindow> window_;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QElapsedTimer sincePump_;
    bool cancelled_ = false;
};

}  // namespace pelm
