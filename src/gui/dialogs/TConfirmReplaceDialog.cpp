/*
 * Builds the modal replace prompt: a label and a row of four buttons, each of which closes the
 * dialog with ResultBase plus its TCodeReplaceAction as the result, and Action() maps that result
 * back to an action. PlaceNear must run before each showing. It sets the label and works out the
 * frame size, adding the decoration hint while the window has no frame yet. It then takes a
 * position from PlaceNearPosition, lets KeepOffMatchOnScreen adjust the top against the screen's
 * free area, and moves the dialog there.
 */
#include "gui/dialogs/TConfirmReplaceDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "core/document/SearchState.h"

namespace pelm {

namespace {
// The dialog's results for the four buttons, clear of Accepted and Rejected.
constexpr int ResultBase = 100;
}  // namespace

// A QPointer goes back to null by itself when the dialog it points to is destroyed.
QPointer<TConfirmReplaceDialog> ConfirmReplaceDialog;

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Заменить?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The size fits the layout below: the buttons sit at y 32 and are 26 high, so they end at 58,
    // inside the height of 66.
    setFixedSize(328, 66);

    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    lblConfirmation->setGeometry(8, 6, 312, 18);
    lblConfirmation->setTextFormat(Qt::PlainText);

    auto button = [&](const char* name, const QString& text, int index, TCodeReplaceAction action) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons are 72 wide on an 80-pixel step from x 8, so button 3 spans 248 to 320, the same
        // right edge as the label (8 + 312).
        b->setGeometry(8 + index * 80, 32, 72, 26);
        // Closing by Esc or the title bar's close button gives Rejected instead, which Action()
        // turns into raCancel.
        connect(b, &QPushButton::clicked, this, [this, action] { done(ResultBase + action); });
        return b;
    };
    btnReplace = button("btnReplace", QStringLiteral("&Да"), 0, raReplace);
    btnNo = button("btnNo", QStringLiteral("&Нет"), 1, raSkip);
    btnCancel = button("btnCancel", QStringLiteral("&Отмена"), 2, raCancel);
    btnYesToAll = button("btnYesToAll", QStringLiteral("&Все"), 3, raReplaceAll);
    // Enter presses "Да", so the match is replaced.
    btnReplace->setDefault(true);
}

TConfirmReplaceDialog::~TConfirmReplaceDialog() = default;

void TConfirmReplaceDialog::PlaceNear(const QRect& area, int x, int top, int bottom, const QString& text) {
    lblConfirmation->setText(QStringLiteral("%1").arg(text));
    // Before its first showing the dialog has no frame yet; the title bar it
    // will get must not cover the match all the same.
    QRect frame = frameGeometry();
    // Equal geometries mean the window system has not yet given the window a frame, so the hinted
    // margins supply the expected title bar and borders.
    if (frame == geometry()) frame = geometry().marginsAdded(decoration_);
    int left = 0, dialogTop = 0;
    PlaceNearPosition(TRect{area.left(), area.top(), area.width(), area.height()}, x, top, bottom, frame.width(),
                      frame.height(), left, dialogTop);
    // The screen is picked by the match's start point, then the primary screen; with neither, the
    // position from PlaceNearPosition is used as it is.
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        dialogTop = KeepOffMatchOnScreen(TRect{room.left(), room.top(), room.width(), room.height()}, top, bottom,
                                         frame.height(), dialogTop);
    }
    // move() places the frame's top-left corner.
    move(left, dialogTop);
}

TCodeReplaceAction TConfirmReplaceDialog::Action() const {
    // A Rejected result (0) becomes -100 here and falls to the default case.
    switch (result() - ResultBase) {
    case raSkip: return raSkip;
    case raReplace: return raReplace;
    case raReplaceAll: return raReplaceAll;
    default: return raCancel;
    }
}

}  // namespace pelm
