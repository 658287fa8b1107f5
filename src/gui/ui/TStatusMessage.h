#pragma once
// A status-bar panel for short messages ("Не найдено: «…»", "Заменено: 12"):
// a message stays for a few seconds, then the panel empties again. It takes
// the room the other panels leave.
#include <QTimer>

#include "gui/ui/TStatusPanel.h"

namespace pelm {

class TStatusMessage : public TStatusPanel {
    Q_OBJECT
public:
    // How long a message stays, in milliseconds.
    static constexpr int kShowTime = 5000;

    explicit TStatusMessage(QWidget* parent = nullptr);

    // Shows text (replacing the message shown) for kShowTime.
    void ShowMessage(const QString& text);
    // Whether a message is shown and waits to be cleared.
    bool Showing() const { return clear_.isActive(); }

private:
    QTimer clear_;
};

}  // namespace pelm
