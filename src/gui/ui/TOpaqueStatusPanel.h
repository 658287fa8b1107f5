#pragma once
// A status panel that changes often (with every key): it draws the status
// bar's background under its text itself, from a picture of it taken once,
// so that a new text repaints this panel alone and not the bar behind it
// (which the themes draw with a gradient through a style sheet); and it draws
// a text that fits from a laid-out copy, past the style sheet's machinery.
#include <QPixmap>
#include <QStaticText>

#include "gui/ui/TStatusPanel.h"

namespace pelm {

class TOpaqueStatusPanel : public TStatusPanel {
    Q_OBJECT
public:
    TOpaqueStatusPanel(const QString& hint, Qt::TextElideMode elide, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap background_;
    QStaticText shown_;    // the text as last laid out
    QString shownText_;
    QPoint backgroundAt_;  // where the picture was taken, in the bar
    bool backgroundStale_ = true;
};

}  // namespace pelm
