#pragma once
// The main window's menu bar, its toolbars, the File, Search, Service and Help
// menus and the recent-files items. The menus and items are the window's own
// named members; this class makes them and keeps the recent-files items up to
// date. Each item runs the window's handler of its name.
#include <QList>

class QAction;

namespace pelm {

class TfrMain;
class TRecentFiles;

class TMainMenus {
public:
    TMainMenus(TfrMain& main, const TRecentFiles& recent) : main_(main), recent_(recent) {}

    // Makes the menus and the toolbars in the window (the Edit menus too).
    void Create();
    // The recent-files items as both menus show them.
    const QList<QAction*>& RecentFileItems() const { return mruItems_; }

private:
    // The Service menu's items after the highlighter submenu and the Help
    // menu's items after the help files.
    void createServiceHelpMenus();
    // The recent-files items between their two separators in the File menu,
    // which the Open button's drop-down shows as well; made anew whenever one
    // of the two menus opens.
    void rebuildRecentItems();

    TfrMain& main_;
    const TRecentFiles& recent_;
    QAction* mruSeparatorTop_ = nullptr;
    QAction* mruSeparatorBottom_ = nullptr;
    QList<QAction*> mruItems_;
};

}  // namespace pelm
