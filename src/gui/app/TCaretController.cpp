#include "gui/app/TCaretController.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStatusBar>

#include "gui/app/TfrMain.h"
#include "gui/dialogs/TGoToLineDialog.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/TOpaqueStatusPanel.h"
#include "gui/ui/TStatusTail.h"

namespace pelm {

namespace {

QString PlaceText(const TCaretPlace& place) {
    return QStringLiteral("Стр %1, Кол %2").arg(place.Line).arg(place.Column);
}

}  // namespace

TCaretController::TCaretController(TfrMain& main) : main_(main) {
    barCaret = new TOpaqueStatusPanel(QStringLiteral("Строка и столбец курсора (Ctrl+G — перейти к строке)"),
                                      Qt::ElideRight);
    barCaret->setObjectName(QStringLiteral("barCaret"));
    barCaret->setCursor(Qt::PointingHandCursor);
    // A width of its own that places up to line 99999 and column 9999 fit,
    // kept by the status bar's tail: a new text then redraws this panel alone,
    // without a new layout of the status bar. A longer text widens it (once
    // for each digit more).
    barCaret->setText(PlaceText({99999, 9999}));
    widestText_ = barCaret->text().size();
    panelWidth_ = barCaret->sizeHint().width();
    barCaret->installEventFilter(this);
    main_.barTail->AddPanel(barCaret, panelWidth_);
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, &TCaretController::showPending);
    // (Connected to this controller: the editor still reports while the
    // window's widgets are destroyed, after the controller.)
    connect(main_.snEditor, &TCodeEdit::caretMoved, this, &TCaretController::ShowCaretPos);
    ShowCaretPos();
}

void TCaretController::ShowCaretPos() {
    const TCustomCodeEdit& editor = main_.snEditor->Model();
    pending_ = CaretPlace(editor.Lines(), editor.CaretPos());
    if (pending_ == shown_) {
        frame_.stop();
        return;
    }
    // At most one new text a display frame: keys that come faster (key
    // repeat, a paste of many lines) leave the panel to show the last place
    // once the frame is over.
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kFrameMs) showPending();
    else if (!frame_.isActive()) frame_.start(static_cast<int>(kFrameMs - sinceShown_.elapsed()));
}

void TCaretController::showPending() {
    frame_.stop();
    shown_ = pending_;
    sinceShown_.restart();
    const QString text = PlaceText(shown_);
    barCaret->setText(text);
    if (text.size() > widestText_) {
        widestText_ = text.size();
        if (barCaret->sizeHint().width() > panelWidth_) {
            panelWidth_ = barCaret->sizeHint().width();
            main_.barTail->SetPreferredWidth(barCaret, panelWidth_);
        }
    }
}

bool TCaretController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == barCaret && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pnkSearchGoToLineClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TCaretController::pnkSearchGoToLineClick() {
    TCustomCodeEdit& editor = main_.snEditor->Model();
    TGoToLineDialog dialog(editor.Lines().Count(), editor.CaretPos().Line, &main_);
    const bool ok = OnDialogShown ? OnDialogShown(dialog) && dialog.Target() : dialog.exec() == QDialog::Accepted;
    if (!ok) return;
    GoTo(*dialog.Target());
}

void TCaretController::GoTo(TGoToTarget target) {
    TCustomCodeEdit& editor = main_.snEditor->Model();
    const TBufferCoord to = GoToPosition(editor.Lines(), target);
    const int row = editor.RowOfLine(to.Line);
    const bool inView = row >= editor.FirstRow() && row < editor.FirstRow() + editor.VisibleRows();
    editor.SetCaretPos(to);
    if (!inView) main_.snEditor->ScrollCaretToCentre();
    main_.snEditor->setFocus();
}

}  // namespace pelm
