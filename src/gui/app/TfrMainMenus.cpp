// The main window's menu bar, its toolbars and the recent-files items.
//
// The menu bar sits in a toolbar of its own ("Меню") so that it docks like the
// standard toolbar and the tags toolbar; none of the three can float. Items
// with a shortcut are also added to the window itself, so their keys work
// wherever the focus is in the window, whether or not a menu is open.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "gui/app/GuiText.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TfrMain.h"
#include "gui/ui/Icons.h"

namespace pelm {

namespace {

// Makes a toolbar owned by the window that the user can drag to any of the four dock areas but
// never tear off as a floating window; it stays out of the layout until the caller passes it to
// addToolBar.
QToolBar* NewToolbar(QMainWindow* window, const char* name, const QString& caption) {
    auto* toolbar = new QToolBar(caption, window);
    toolbar->setObjectName(QLatin1String(name));
    toolbar->setFloatable(false);
    toolbar->setMovable(true);
    toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    // The icon set's toolbar drawings are made for 22 pixels.
    toolbar->setIconSize(QSize(22, 22));
    // The overflow button's hint, shared by the three toolbars.
    if (auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setToolTip(QStringLiteral("Больше"));
    return toolbar;
}

}  // namespace

// Builds everything in one pass, and the order matters: pnkFileNew and mruOpenRecent must exist
// before the toolbar buttons that reuse them, the two recent-files separators must be in pnkFile
// before rebuildRecentItems inserts between them, and createServiceHelpMenus and createEditMenus
// run after the items placed before theirs.
void TfrMain::createMenus() {
    // An item of the window: caption, shortcut (window-wide) and handler.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                       auto handler) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        // Only items with a key are added to the window itself; an item without one acts only when
        // chosen from its menu. Qt::WindowShortcut limits the key to this window, so a second main
        // window keeps its own keys.
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        // The handler can be a member function or a lambda; giving this as the context object ends
        // the connection when the window is destroyed.
        connect(action, &QAction::triggered, this, handler);
        menu->addAction(action);
        return action;
    };
    auto submenu = [this](QMenu* parent, const char* name, const QString& caption) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };

    mnuMain = NewToolbar(this, "mnuMain", QStringLiteral("Меню"));
    // setNativeMenuBar(false) keeps the bar inside the toolbar even on platforms with a global
    // menu bar, where Qt would otherwise move it out of the window.
    mnuMainBar = new QMenuBar(mnuMain);
    mnuMainBar->setObjectName(QStringLiteral("mnuMainBar"));
    mnuMainBar->setNativeMenuBar(false);
    mnuMain->addWidget(mnuMainBar);
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = mnuMainBar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    pnkFile = menu("pnkFile", QStringLiteral("&Файл"));
    pnkEdit = menu("pnkEdit", QStringLiteral("&Правка"));
    pnkSearch = menu("pnkSearch", QStringLiteral("Поис&к"));
    pnkTag = menu("pnkTag", QStringLiteral("&Тег"));
    pnkBookmarks = menu("pnkBookmarks", QStringLiteral("&Закладки"));
    pnkService = menu("pnkService", QStringLiteral("Се&рвис"));
    pnkHelp = menu("pnkHelp", QStringLiteral("&Справка"));

    // File menu.
    pnkFileNew = submenu(pnkFile, "pnkFileNew", QStringLiteral("&Новый"));
    // Ctrl+N is the only key in the New submenu and makes an HTML document; the other kinds are
    // reached through the menu alone.
    pnkFileNewHTML = item(pnkFileNew, "pnkFileNewHTML", QStringLiteral("&HTML"), QKeySequence(Qt::CTRL | Qt::Key_N),
                          &TfrMain::pnkFileNewHTMLClick);
    pnkFileNewCss = item(pnkFileNew, "pnkFileNewCss", QStringLiteral("&CSS"), {},
                         [this] { pnkFileNewClick(DocumentKind::CSS); });
    pnkFileNewXML = item(pnkFileNew, "pnkFileNewXML", QStringLiteral("&XML"), {},
                         [this] { pnkFileNewClick(DocumentKind::XML); });
    pnkFileNew->addSeparator();
    pnkFileNewJs = item(pnkFileNew, "pnkFileNewJs", QStringLiteral("&JavaScript"), {},
                        [this] { pnkFileNewClick(DocumentKind::JavaScript); });
    pnkFileNewPhp = item(pnkFileNew, "pnkFileNewPhp", QStringLiteral("&PHP"), {},
                         [this] { pnkFileNewClick(DocumentKind::PHP); });
    pnkFileNewPerl = item(pnkFileNew, "pnkFileNewPerl", QStringLiteral("Per&l"), {},
                          [this] { pnkFileNewClick(DocumentKind::Perl); });
    pnkFileOpen = item(pnkFile, "pnkFileOpen", QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                       &TfrMain::pnkFileOpenClick);
    pnkFileSave = item(pnkFile, "pnkFileSave", QStringLiteral("&Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
                       &TfrMain::pnkFileSaveClick);
    pnkFileSaveAs =
        item(pnkFile, "pnkFileSaveAs", QStringLiteral("Сохранить &как..."), {}, &TfrMain::pnkFileSaveAsClick);
    pnkFile->addSeparator();
    // The external browsers' items: ApplyOptions names them, or hides them
    // while they are "Undefined".
    pnkFilePreview = submenu(pnkFile, "pnkFilePreview", QStringLiteral("Предварительный &просмотр"));
    // Unlike item, this always sets a shortcut and adds the action to the window, and it makes no
    // triggered connection of its own.
    auto browser = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        pnkFilePreview->addAction(action);
        return action;
    };
    pnkFilePreview1st = browser("pnkFilePreview1st", QStringLiteral("Первый &браузер"),
                                QKeySequence(Qt::CTRL | Qt::Key_F9));
    pnkFilePreview2nd = browser("pnkFilePreview2nd", QStringLiteral("&Второй браузер"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    pnkFile->addSeparator();
    pnkFileNewWindow = item(pnkFile, "pnkFileNewWindow", QStringLiteral("Новое о&кно"),
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), &TfrMain::pnkFileNewWindowClick);
    pnkFilePrint = item(pnkFile, "pnkFilePrint", QStringLiteral("&Печать кода..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                        &TfrMain::pnkFilePrintClick);
    // The recent-files items go between these two separators: rebuildRecentItems inserts them just
    // before mruSeparatorBottom_, so Exit stays last.
    mruSeparatorTop_ = pnkFile->addSeparator();
    mruSeparatorBottom_ = pnkFile->addSeparator();
    pnkFileExit = item(pnkFile, "pnkFileExit", QStringLiteral("&Выход"), {}, &TfrMain::pnkFileExitClick);

    // Search menu.
    item(pnkSearch, "pnkSearchFind", QStringLiteral("&Найти..."), QKeySequence(Qt::CTRL | Qt::Key_F),
         &TfrMain::pnkSearchFindClick);
    pnkSearch->addSeparator();
    item(pnkSearch, "pnkSearchReplace", QStringLiteral("&Заменить..."), QKeySequence(Qt::CTRL | Qt::Key_H),
         &TfrMain::pnkSearchReplaceClick);
    pnkSearch->addSeparator();
    item(pnkSearch, "pnkSearchFindNext", QStringLiteral("Найти &далее"), QKeySequence(Qt::Key_F3),
         &TfrMain::pnkSearchFindNextClick);
    item(pnkSearch, "pnkSearchFindBack", QStringLiteral("Найти &назад"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
         &TfrMain::pnkSearchFindBackClick);
    pnkSearch->addSeparator();
    pnkSearchGoToLine = item(pnkSearch, "pnkSearchGoToLine", QStringLiteral("Перейти к &строке..."),
                             QKeySequence(Qt::CTRL | Qt::Key_G), &TfrMain::pnkSearchGoToLineClick);

    // Service menu: the highlighter submenu.
    pnkServiceHl = submenu(pnkService, "pnkServiceHl", QStringLiteral("&Подсветка"));
    // An exclusive group, so checking one highlighter kind unchecks whichever was checked before.
    auto* kinds = new QActionGroup(this);
    kinds->setExclusive(true);
    struct HlItem {
        const char* name;
        const char* caption;
        DocumentKind kind;
    };
    const HlItem hlItems[] = {
        {"pnkServiceHlHtml", "&HTML", DocumentKind::HTML}, {"pnkServiceHlCss", "&CSS", DocumentKind::CSS},
        {"pnkServiceHlXML", "&XML", DocumentKind::XML},    {"pnkServiceHlJs", "&JavaScript", DocumentKind::JavaScript},
        {"pnkServiceHlPhp", "&PHP", DocumentKind::PHP},    {"pnkServiceHlPerl", "Per&l", DocumentKind::Perl},
    };
    for (const HlItem& h : hlItems) {
        // A separator before JavaScript splits the markup kinds from the script kinds, as in the
        // New submenu.
        if (h.kind == DocumentKind::JavaScript) pnkServiceHl->addSeparator();
        // The kind is copied to a local so the lambda keeps it by value; the lambda runs on a
        // click, after this loop and the local hlItems array are gone.
        const DocumentKind kind = h.kind;
        QAction* action = item(pnkServiceHl, h.name, QString::fromLatin1(h.caption), {}, [this, kind] { SelectKind(kind); });
        action->setCheckable(true);
        kinds->addAction(action);
        // Indexed by the kind's integer value, so code holding a DocumentKind can reach its menu
        // item directly, for example to check it.
        pnkServiceHlItems[static_cast<int>(kind)] = action;
    }

    // Help menu: the help files beside the program.
    auto help = [this, &item](const char* name, const QString& caption, const QKeySequence& shortcut,
                              const char* file) {
        const QString target = QString::fromLatin1(file);
        return item(pnkHelp, name, caption, shortcut, [this, target] { ShellOpen(this, programDir_ + target); });
    };
    // F1 is the only help item with a key and opens the FAQ.
    help("pnkHelpFAQ", QStringLiteral("&ЧаВо"), QKeySequence(Qt::Key_F1), "Help/FAQ.txt");
    pnkHelp->addSeparator();
    help("pnkHelpReadme", QStringLiteral("О&писание программы"), {}, "Help/Readme.txt");
    help("pnkHelpThanx", QStringLiteral("Благо&дарности"), {}, "Help/Thanks.txt");
    help("pnkHelpHistory", QStringLiteral("&История версий"), {}, "Help/History.txt");
    pnkHelp->addSeparator();
    help("pnkHelpTutor", QStringLiteral("&Учебник"), {}, "Help/Tutorial/index.html");
    help("pnkHelpTagz", QStringLiteral("С&правочник"), {}, "Help/tags.chm");
    // Called once the help-file items are in, so whatever it adds to these menus comes after them.
    createServiceHelpMenus();

    // The standard toolbar's file buttons.
    tbxStandart = NewToolbar(this, "tbxStandart", QStringLiteral("Стандартная"));
    tbxStandart->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // A split button: clicking its main part makes an HTML document, as Ctrl+N does, and its arrow
    // opens pnkFileNew, the same QMenu object the File menu shows.
    TBXSubmenuItem1 = new QToolButton(tbxStandart);
    TBXSubmenuItem1->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    TBXSubmenuItem1->setText(QStringLiteral("&Новый"));
    TBXSubmenuItem1->setIcon(PelmIcon(QStringLiteral("document-new")));
    TBXSubmenuItem1->setMenu(pnkFileNew);
    TBXSubmenuItem1->setPopupMode(QToolButton::MenuButtonPopup);
    connect(TBXSubmenuItem1, &QToolButton::clicked, this, &TfrMain::pnkFileNewHTMLClick);
    tbxStandart->addWidget(TBXSubmenuItem1);

    // The open button's drop-down; it holds only the recent-files actions, which
    // rebuildRecentItems shares with pnkFile.
    mruOpenRecent = new QMenu(this);
    mruOpenRecent->setObjectName(QStringLiteral("mruOpenRecent"));
    pnktbxFileOpen = new QToolButton(tbxStandart);
    pnktbxFileOpen->setObjectName(QStringLiteral("pnktbxFileOpen"));
    pnktbxFileOpen->setText(QStringLiteral("Открыть"));
    pnktbxFileOpen->setToolTip(QStringLiteral("Открыть файл (Ctrl+O)"));
    pnktbxFileOpen->setIcon(PelmIcon(QStringLiteral("document-open")));
    pnktbxFileOpen->setMenu(mruOpenRecent);
    pnktbxFileOpen->setPopupMode(QToolButton::MenuButtonPopup);
    connect(pnktbxFileOpen, &QToolButton::clicked, this, &TfrMain::pnkFileOpenClick);
    tbxStandart->addWidget(pnktbxFileOpen);

    // A separate action from pnkFileSave with no shortcut, so Ctrl+S is registered once; two
    // actions with the same window-wide key would make the key ambiguous in Qt and fire neither.
    // The tooltip only names the key.
    pnktbxSave = new QAction(PelmIcon(QStringLiteral("document-save")), QStringLiteral("Сохранить"), this);
    pnktbxSave->setObjectName(QStringLiteral("pnktbxSave"));
    pnktbxSave->setToolTip(QStringLiteral("Сохранить этот файл (Ctrl+S)"));
    connect(pnktbxSave, &QAction::triggered, this, &TfrMain::pnkFileSaveClick);
    tbxStandart->addAction(pnktbxSave);
    tbxStandart->addSeparator();
    pnktbxFilePrint = new QAction(PelmIcon(QStringLiteral("document-print")), QStringLiteral("Печать"), this);
    pnktbxFilePrint->setObjectName(QStringLiteral("pnktbxFilePrint"));
    pnktbxFilePrint->setToolTip(QStringLiteral("Распечатать HTML-код (Ctrl+P)"));
    connect(pnktbxFilePrint, &QAction::triggered, this, &TfrMain::pnkFilePrintClick);
    tbxStandart->addAction(pnktbxFilePrint);

    // Created empty here; nothing in this function adds buttons to it.
    tbxTags = NewToolbar(this, "tbxTags", QStringLiteral("Теги"));

    // The form's layout: the three toolbars in rows 0, 1 and 2 of the top dock.
    addToolBar(Qt::TopToolBarArea, mnuMain);
    // Each break starts a new row, so the menu, standard and tags toolbars stack in that order
    // instead of sharing one line.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tbxStandart);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tbxTags);

    // The recent-files items are made anew whenever one of their menus opens.
    connect(pnkFile, &QMenu::aboutToShow, this, &TfrMain::rebuildRecentItems);
    connect(mruOpenRecent, &QMenu::aboutToShow, this, &TfrMain::rebuildRecentItems);

    // Runs last, after both toolbars and the recent-files wiring exist.
    createEditMenus();
}

// Throws away the previous actions and makes one per recent-files entry; each action sits in both
// menus, so it is removed from both before deleteLater, which postpones deletion until control
// returns to the event loop.
void TfrMain::rebuildRecentItems() {
    for (QAction* action : mruItems_) {
        pnkFile->removeAction(action);
        mruOpenRecent->removeAction(action);
        action->deleteLater();
    }
    mruItems_.clear();
    for (int i = 0; i < mruOpenRecent_.Count(); ++i) {
        // The full name goes to the tooltip and the click, while the menu text comes from
        // Caption(i); with three entries, three actions are made in list order.
        const QString fileName = FileNameFromBytes(mruOpenRecent_.Items()[static_cast<size_t>(i)]);
        auto* action = new QAction(FileNameFromBytes(mruOpenRecent_.Caption(i)), this);
        action->setObjectName(QStringLiteral("pnkFileOpenRecentOpen"));
        action->setToolTip(fileName);
        // fileName is captured by value, so each action opens its own file after this loop's
        // variable is gone.
        connect(action, &QAction::triggered, this, [this, fileName] { mruOpenRecentClick(fileName); });
        mruItems_ << action;
    }
    // insertActions puts the whole list before the bottom separator, keeping list order;
    // mruOpenRecent holds nothing else, so appending there is enough.
    pnkFile->insertActions(mruSeparatorBottom_, mruItems_);
    mruOpenRecent->addActions(mruItems_);
}

// The clicked file is found by its name's bytes and moved to the top of the list before the open
// runs, through run like the other commands.
void TfrMain::mruOpenRecentClick(const QString& fileName) {
    mruOpenRecent_.MoveToTop(mruOpenRecent_.Find(FileNameBytes(fileName)));
    run([&] { OpenFrom(fileName, true, "!!!"); });
}

}  // namespace pelm
