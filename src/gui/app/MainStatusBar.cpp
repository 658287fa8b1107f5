/*
 * Builds the six panels of the main window's status bar, stores them in TfrMain::barStatus in
 * order and adds them left to right. Panel 0 starts with the not-modified picture and panel 4
 * starts with the stream selection text. Panel 5 is empty and holds the DONATE button in a layout
 * of its own. The button is wired to TfrMain::btnDonateClick.
 */
#include "gui/app/MainStatusBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>

#include "gui/app/StatusIcons.h"
#include "gui/app/TfrMain.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm {

void CreateStatusPanels(TfrMain& w) {
    QStatusBar* bar = w.statusBar();
    bar->setObjectName(QStringLiteral("barStatus"));
    bar->setSizeGripEnabled(true);
    w.barStatus[0] = new TStatusPanel(QStringLiteral("Файл изменён"), 20, Qt::ElideNone);
    w.barStatus[0]->setAlignment(Qt::AlignCenter);
    // StatusIcon(false, …) is the unmodified picture, drawn for the window's device pixel ratio so
    // it is sharp on high-density screens.
    w.barStatus[0]->setPixmap(StatusIcon(false, w.devicePixelRatioF()));
    w.barStatus[1] = new TStatusPanel(QStringLiteral("Путь к файлу"), 250, Qt::ElideMiddle);
    w.barStatus[2] = new TStatusPanel(QStringLiteral("Подсветка синтаксиса"), 0, Qt::ElideNone);
    w.barStatus[3] = new TStatusPanel(QStringLiteral("Текущий тег"), 95, Qt::ElideRight);
    w.barStatus[4] = new TStatusPanel(QStringLiteral("Режим выделения"), 0, Qt::ElideRight);
    w.barStatus[4]->setText(QStringLiteral("Поток"));
    w.barStatus[5] = new TStatusPanel(QString(), 100, Qt::ElideNone);

    w.btnDonate = new QPushButton(QStringLiteral("DONATE"), w.barStatus[5]);
    w.btnDonate->setObjectName(QStringLiteral("btnDonate"));
    w.btnDonate->setFlat(true);
    w.btnDonate->setCursor(Qt::PointingHandCursor);
    // With NoFocus, a click on the button does not take the keyboard from the widget that has it.
    w.btnDonate->setFocusPolicy(Qt::NoFocus);
    QFont bold = w.btnDonate->font();
    bold.setBold(true);
    w.btnDonate->setFont(bold);
    // The colours of an active window caption: the selection colours of the palette.
    w.btnDonate->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(highlighted-text); background: palette(highlight);"
        " border: none; padding: 0px 6px; }"
        "QPushButton:hover { text-decoration: underline; }"));
    auto* donateLayout = new QHBoxLayout(w.barStatus[5]);
    donateLayout->setContentsMargins(2, 1, 2, 1);
    donateLayout->addWidget(w.btnDonate);
    QObject::connect(w.btnDonate, &QPushButton::clicked, &w, &TfrMain::btnDonateClick);

    // Panels are added in array order, so barStatus[0] is leftmost and the DONATE panel is last.
    for (TStatusPanel* panel : w.barStatus) bar->addWidget(panel);
}

}  // namespace pelm
