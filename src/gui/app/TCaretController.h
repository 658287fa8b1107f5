#pragma once
// Where the caret is and how to send it elsewhere: the status panel
// "Стр N, Кол M" after the other panels, following every caret move, and
// "Перейти к строке" (Ctrl+G, or a click on the panel).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "core/editor/CaretPosition.h"

namespace pelm {

class TfrMain;
class TGoToLineDialog;
class TStatusPanel;

class TCaretController : public QObject {
    Q_OBJECT
public:
    explicit TCaretController(TfrMain& main);

    // Shows the caret's line and character column: nothing is redrawn but the
    // panel, only when the place changes, and at most once a display frame
    // (a place within the same frame is shown when the frame is over).
    void ShowCaretPos();
    // "Перейти к строке": the dialog, then the caret goes to its target.
    void pnkSearchGoToLineClick();
    // Puts the caret at the target (clamped to the text); a line out of view
    // comes to the middle of the window.
    void GoTo(TGoToTarget target);

    TStatusPanel* barCaret = nullptr;
    // Tests: the dialog, once filled, is handed here instead of being shown;
    // true stands for OK.
    std::function<bool(TGoToLineDialog&)> OnDialogShown;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr qint64 kFrameMs = 16;
    void showPending();

    TfrMain& main_;
    TCaretPlace shown_{0, 0};
    TCaretPlace pending_;
    QElapsedTimer sinceShown_;
    QTimer frame_;
    // The longest text the panel has had room for, in characters.
    qsizetype widestText_ = 0;
    int panelWidth_ = 0;
};

}  // namespace pelm
