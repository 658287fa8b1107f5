/*
 * Shows a load's progress in the main window's status bar for as long as one object of this class
 * lives. The constructor adds the bar and the cancel button, installs an application-wide event
 * filter and sets the busy cursor; the destructor undoes all three. The loader calls Report
 * between its slices of work. Report pumps events at most once every PumpEveryMs, and eventFilter
 * swallows key, wheel, drop and mouse input outside the cancel button, so a pump only repaints and
 * lets Esc, the button or a close request set cancelled_.
 */
#include "gui/app/TLoadProgressBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace pelm {

namespace {
// How often the window gets its events while a load runs.
constexpr qint64 PumpEveryMs = 30;
}  // namespace

TLoadProgressBar::TLoadProgressBar(QMainWindow* window, const QString& format) : window_(window) {
    QStatusBar* status = window->statusBar();
    bar_ = new QProgressBar(status);
    bar_->setObjectName(QStringLiteral("barLoad"));
    // A range of 1000 steps gives tenths of a percent: Report turns a fraction of 0.4567 into the
    // value 456.
    bar_->setRange(0, 1000);
    bar_->setFormat(format);
    bar_->setMaximumWidth(260);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), status);
    cancel_->setObjectName(QStringLiteral("btnLoadCancel"));
    cancel_->setToolTip(QStringLiteral("Прервать (Esc): документ и файл останутся как были"));
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    status->addWidget(bar_, 1);
    status->addWidget(cancel_);
    bar_->show();
    cancel_->show();
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // One pump here so that the bar and the button are drawn before the first slice of work
    // starts.
    QCoreApplication::processEvents();
    sincePump_.start();
}

TLoadProgressBar::~TLoadProgressBar() {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    // window_ is a QPointer, so the status bar is touched only while the window still exists; the
    // two widgets are deleted either way.
    if (window_) {
        window_->statusBar()->removeWidget(bar_);
        window_->statusBar()->removeWidget(cancel_);
    }
    delete bar_;
    delete cancel_;
}

bool TLoadProgressBar::Report(double fraction) {
    bar_->setValue(static_cast<int>(fraction * 1000));
    if (sincePump_.elapsed() >= PumpEveryMs) {
        QCoreApplication::processEvents();
        sincePump_.restart();
    }
    return !cancelled_;
}

bool TLoadProgressBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) cancelled_ = true;
            // Every other key press is eaten too, so no key reaches the editor or a window
            // shortcut during the load.
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Only the cancel button takes the mouse.
            return watched != cancel_;
        case QEvent::Close:
            // Closing the window cancels the load; the window stays.
            if (watched == window_) {
                cancelled_ = true;
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace pelm
