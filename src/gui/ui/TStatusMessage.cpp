#include "gui/ui/TStatusMessage.h"

namespace pelm {

TStatusMessage::TStatusMessage(QWidget* parent) : TStatusPanel(QString(), 0, Qt::ElideRight, parent) {
    setObjectName(QStringLiteral("barMessage"));
    // Its size never follows its text: the status bar's layout gives it the
    // room left over, and a long message is cut with an ellipsis.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    clear_.setSingleShot(true);
    clear_.setInterval(kShowTime);
    connect(&clear_, &QTimer::timeout, this, [this] { setText(QString()); });
}

void TStatusMessage::ShowMessage(const QString& text) {
    setText(text);
    setToolTip(text);
    clear_.start();
}

}  // namespace pelm
