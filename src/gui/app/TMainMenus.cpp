// The main window's menus and toolbars (TMainMenus.h).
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

#include "core/highlight/LanguageRegistry.h"
#include "gui/app/GuiText.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TMainMenus.h"
#include "gui/app/TfrMain.h"
#include "gui/ui/Icons.h"

namespace pelm {

namespace {

QToolBar* NewToolbar(QMainWindow* window, const char* name, const QString& caption) {
    auto* toolbar = new QToolBar(caption, window);
    toolbar->setObjectName(QLatin1String(name));
    toolbar->setFloatable(false);
    toolbar->setMovable(true);
    // Movable to any side of the window but never floatable; the object name lets QMainWindow's
    // saveState and restoreState recognise the toolbar.
    toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    // The icon set's toolbar drawings are made for 22 pixels.
    toolbar->setIconSize(QSize(22, 22));
    // The overflow button's hint, shared by the three toolbars.
    if (auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setToolTip(QStringLiteral("Больше"));
    return toolbar;
}

}  // namespace

// Builds everything in a fixed order: the menu-bar toolbar and its top menus, the items of each
// menu, then the standard and tags toolbars, their rows in the top area, the recent-files hooks
// and last the window's createEditMenus.
void TMainMenus::Create() {
    // An item of the window: caption, shortcut (window-wide) and handler.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                       auto handler) {
        // Each action is owned by the window rather than by its menu, so it lives as long as the
        // window does.
        auto* action = new QAction(caption, &main_);
        action->setObjectName(QLatin1String(name));
        // An empty sequence makes a menu-only item; such an item is never added to the window's
        // own actions.
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            main_.addAction(action);
        }
        // handler is either a TfrMain member function or a lambda; with main_ as the context
        // object, the connection ends when the window is destroyed.
        QObject::connect(action, &QAction::triggered, &main_, handler);
        menu->addAction(action);
        return action;
    };
    auto submenu = [this](QMenu* parent, const char* name, const QString& caption) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };

    main_.mnuMain = NewToolbar(&main_, "mnuMain", QStringLiteral("Меню"));
    // The menu bar is a widget inside the Меню toolbar, so it moves with that toolbar;
    // setNativeMenuBar(false) keeps it in the window on platforms that would otherwise move it to
    // a global menu bar.
    main_.mnuMainBar = new QMenuBar(main_.mnuMain);
    main_.mnuMainBar->setObjectName(QStringLiteral("mnuMainBar"));
    main_.mnuMainBar->setNativeMenuBar(false);
    main_.mnuMain->addWidget(main_.mnuMainBar);
    // Top menus are appended to the bar in call order, which is their left-to-right order on
    // screen.
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = main_.mnuMainBar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    main_.pnkFile = menu("pnkFile", QStringLiteral("&Файл"));
    main_.pnkEdit = menu("pnkEdit", QStringLiteral("&Правка"));
    main_.pnkSearch = menu("pnkSearch", QStringLiteral("Поис&к"));
    main_.pnkTag = menu("pnkTag", QStringLiteral("&Тег"));
    main_.pnkBookmarks = menu("pnkBookmarks", QStringLiteral("&Закладки"));
    main_.pnkService = menu("pnkService", QStringLiteral("Се&рвис"));
    main_.pnkHelp = menu("pnkHelp", QStringLiteral("&Справка"));

    // File menu.
    main_.pnkFileNew = submenu(main_.pnkFile, "pnkFileNew", QStringLiteral("&Новый"));
    // One item per language; Ctrl+N makes an HTML document.
    for (const TLanguageEntry& e : Languages()) {
        if (e.startsGroup) main_.pnkFileNew->addSeparator();
        const DocumentKind kind = e.kind;
        // Every entry except HTML passes an empty sequence, which item treats as menu-only.
        const QKeySequence keys = kind == DocumentKind::HTML ? QKeySequence(Qt::CTRL | Qt::Key_N) : QKeySequence();
        // pnkFileNewItems gets one action per entry of Languages(), in the registry's order; kind
        // is captured by value, so each lambda creates its own kind.
        main_.pnkFileNewItems.push_back(item(main_.pnkFileNew, e.controls.newItem, QString::fromUtf8(e.caption), keys,
                                       [this, kind] { main_.pnkFileNewClick(kind); }));
    }
    // The named members are bound to pnkFileNewItems by index: index 0 becomes pnkFileNewHTML, 1
    // pnkFileNewCss, and so on up to pnkFileNewPerl, so the first six entries of Languages() must
    // come in exactly this order.
    QAction* TfrMain::* const newItems[kDocumentKindCount] = {&TfrMain::pnkFileNewHTML, &TfrMain::pnkFileNewCss,
                                                              &TfrMain::pnkFileNewXML,  &TfrMain::pnkFileNewJs,
                                                              &TfrMain::pnkFileNewPhp,  &TfrMain::pnkFileNewPerl};
    // This indexing needs Languages() to yield at least kDocumentKindCount entries, or it reads
    // past the end of pnkFileNewItems.
    for (size_t k = 0; k < std::size(newItems); ++k) main_.*newItems[k] = main_.pnkFileNewItems[k];
    main_.pnkFileOpen = item(main_.pnkFile, "pnkFileOpen", QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                       &TfrMain::pnkFileOpenClick);
    main_.pnkFileSave = item(main_.pnkFile, "pnkFileSave", QStringLiteral("&Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
                       &TfrMain::pnkFileSaveClick);
    // Save As has no shortcut, so it is reached only through the menu.
    main_.pnkFileSaveAs =
        item(main_.pnkFile, "pnkFileSaveAs", QStringLiteral("Сохранить &как..."), {}, &TfrMain::pnkFileSaveAsClick);
    main_.pnkFile->addSeparator();
    // The external browsers' items: ApplyOptions names them, or hides them
    // while they are "Undefined".
    main_.pnkFilePreview = submenu(main_.pnkFile, "pnkFilePreview", QStringLiteral("Предварительный &просмотр"));
    // Unlike item, a browser entry always gets its shortcut and is added to the window, and no
    // handler is connected here.
    auto browser = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
        auto* action = new QAction(caption, &main_);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        main_.addAction(action);
        main_.pnkFilePreview->addAction(action);
        return action;
    };
    main_.pnkFilePreview1st = browser("pnkFilePreview1st", QStringLiteral("Первый &браузер"),
                                QKeySequence(Qt::CTRL | Qt::Key_F9));
    main_.pnkFilePreview2nd = browser("pnkFilePreview2nd", QStringLiteral("&Второй браузер"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    main_.pnkFile->addSeparator();
    main_.pnkFileNewWindow = item(main_.pnkFile, "pnkFileNewWindow", QStringLiteral("Новое о&кно"),
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), &TfrMain::pnkFileNewWindowClick);
    main_.pnkFilePrint = item(main_.pnkFile, "pnkFilePrint", QStringLiteral("&Печать кода..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                        &TfrMain::pnkFilePrintClick);
    // The two separators bracket the recent-files items; rebuildRecentItems inserts its actions
    // before the bottom one.
    mruSeparatorTop_ = main_.pnkFile->addSeparator();
    mruSeparatorBottom_ = main_.pnkFile->addSeparator();
    main_.pnkFileExit = item(main_.pnkFile, "pnkFileExit", QStringLiteral("&Выход"), {}, &TfrMain::pnkFileExitClick);

    // Search menu.
    item(main_.pnkSearch, "pnkSearchFind", QStringLiteral("&Найти..."), QKeySequence(Qt::CTRL | Qt::Key_F),
         &TfrMain::pnkSearchFindClick);
    // The search actions other than Go to line are not stored as members; the window owns them and
    // their shortcuts are registered on it by item.
    main_.pnkSearch->addSeparator();
    item(main_.pnkSearch, "pnkSearchReplace", QStringLiteral("&Заменить..."), QKeySequence(Qt::CTRL | Qt::Key_H),
         &TfrMain::pnkSearchReplaceClick);
    main_.pnkSearch->addSeparator();
    item(main_.pnkSearch, "pnkSearchFindNext", QStringLiteral("Найти &далее"), QKeySequence(Qt::Key_F3),
         &TfrMain::pnkSearchFindNextClick);
    item(main_.pnkSearch, "pnkSearchFindBack", QStringLiteral("Найти &назад"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
         &TfrMain::pnkSearchFindBackClick);
    main_.pnkSearch->addSeparator();
    main_.pnkSearchGoToLine = item(main_.pnkSearch, "pnkSearchGoToLine", QStringLiteral("Перейти к &строке..."),
                             QKeySequence(Qt::CTRL | Qt::Key_G), &TfrMain::pnkSearchGoToLineClick);

    // Service menu: the highlighter submenu.
    main_.pnkServiceHl = submenu(main_.pnkService, "pnkServiceHl", QStringLiteral("&Подсветка"));
    // The group makes the highlighter items exclusive: checking one unchecks the others, so at
    // most one language shows as checked.
    auto* kinds = new QActionGroup(&main_);
    kinds->setExclusive(true);
    for (const TLanguageEntry& e : Languages()) {
        if (e.startsGroup) main_.pnkServiceHl->addSeparator();
        const DocumentKind kind = e.kind;
        // These items have no shortcut; pnkServiceHlItems keeps the order of Languages(), the same
        // order as pnkFileNewItems.
        QAction* action = item(main_.pnkServiceHl, e.controls.highlighterItem, QString::fromUtf8(e.caption), {},
                               [this, kind] { main_.SelectKind(kind); });
        action->setCheckable(true);
        kinds->addAction(action);
        main_.pnkServiceHlItems.push_back(action);
    }

    // Help menu: the help files beside the program.
    auto help = [this, &item](const char* name, const QString& caption, const QKeySequence& shortcut,
                              const char* file) {
        const QString target = QString::fromLatin1(file);
        // The full path is built when the item is triggered, by appending the relative name to
        // ProgramDir() at that moment; help reuses item by reference, which holds because both
        // lambdas live until Create returns.
        return item(main_.pnkHelp, name, caption, shortcut, [this, target] { ShellOpen(&main_, main_.ProgramDir() + target); });
    };
    help("pnkHelpFAQ", QStringLiteral("&ЧаВо"), QKeySequence(Qt::Key_F1), "Help/FAQ.txt");
    main_.pnkHelp->addSeparator();
    help("pnkHelpReadme", QStringLiteral("О&писание программы"), {}, "Help/Readme.txt");
    help("pnkHelpThanx", QStringLiteral("Благо&дарности"), {}, "Help/Thanks.txt");
    help("pnkHelpHistory", QStringLiteral("&История версий"), {}, "Help/History.txt");
    main_.pnkHelp->addSeparator();
    help("pnkHelpTutor", QStringLiteral("&Учебник"), {}, "Help/Tutorial/index.html");
    help("pnkHelpTagz", QStringLiteral("С&правочник"), {}, "Help/tags.chm");
    // Must run after the Подсветка submenu and the help-file items exist, since its items are
    // appended after them.
    createServiceHelpMenus();

    // The standard toolbar's file buttons.
    main_.tbxStandart = NewToolbar(&main_, "tbxStandart", QStringLiteral("Стандартная"));
    // The standard toolbar shows icons only; captions appear as tooltips.
    main_.tbxStandart->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // A split button: clicking its face makes an HTML document, and its arrow drops down the same
    // Новый submenu that the File menu shows.
    main_.TBXSubmenuItem1 = new QToolButton(main_.tbxStandart);
    main_.TBXSubmenuItem1->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    main_.TBXSubmenuItem1->setText(QStringLiteral("&Новый"));
    main_.TBXSubmenuItem1->setIcon(PelmIcon(QStringLiteral("document-new")));
    main_.TBXSubmenuItem1->setMenu(main_.pnkFileNew);
    main_.TBXSubmenuItem1->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(main_.TBXSubmenuItem1, &QToolButton::clicked, &main_, &TfrMain::pnkFileNewHTMLClick);
    main_.tbxStandart->addWidget(main_.TBXSubmenuItem1);

    // The Open button's drop-down is a separate menu holding the same recent-file action objects
    // as the File menu; it is filled only when it opens.
    main_.mruOpenRecent = new QMenu(&main_);
    main_.mruOpenRecent->setObjectName(QStringLiteral("mruOpenRecent"));
    main_.pnktbxFileOpen = new QToolButton(main_.tbxStandart);
    main_.pnktbxFileOpen->setObjectName(QStringLiteral("pnktbxFileOpen"));
    main_.pnktbxFileOpen->setText(QStringLiteral("Открыть"));
    main_.pnktbxFileOpen->setToolTip(QStringLiteral("Открыть файл (Ctrl+O)"));
    main_.pnktbxFileOpen->setIcon(PelmIcon(QStringLiteral("document-open")));
    main_.pnktbxFileOpen->setMenu(main_.mruOpenRecent);
    main_.pnktbxFileOpen->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(main_.pnktbxFileOpen, &QToolButton::clicked, &main_, &TfrMain::pnkFileOpenClick);
    main_.tbxStandart->addWidget(main_.pnktbxFileOpen);

    // The toolbar's Save and Print are separate actions from the menu items and have no shortcut,
    // so Ctrl+S and Ctrl+P come only from the menu items registered on the window.
    main_.pnktbxSave = new QAction(PelmIcon(QStringLiteral("document-save")), QStringLiteral("Сохранить"), &main_);
    main_.pnktbxSave->setObjectName(QStringLiteral("pnktbxSave"));
    main_.pnktbxSave->setToolTip(QStringLiteral("Сохранить этот файл (Ctrl+S)"));
    QObject::connect(main_.pnktbxSave, &QAction::triggered, &main_, &TfrMain::pnkFileSaveClick);
    main_.tbxStandart->addAction(main_.pnktbxSave);
    main_.tbxStandart->addSeparator();
    main_.pnktbxFilePrint = new QAction(PelmIcon(QStringLiteral("document-print")), QStringLiteral("Печать"), &main_);
    main_.pnktbxFilePrint->setObjectName(QStringLiteral("pnktbxFilePrint"));
    main_.pnktbxFilePrint->setToolTip(QStringLiteral("Распечатать HTML-код (Ctrl+P)"));
    QObject::connect(main_.pnktbxFilePrint, &QAction::triggered, &main_, &TfrMain::pnkFilePrintClick);
    main_.tbxStandart->addAction(main_.pnktbxFilePrint);

    // The tags toolbar gets no buttons here.
    main_.tbxTags = NewToolbar(&main_, "tbxTags", QStringLiteral("Теги"));

    // The form's layout: the three toolbars in rows 0, 1 and 2 of the top dock.
    main_.addToolBar(Qt::TopToolBarArea, main_.mnuMain);
    // Each break starts a new row in the top area, so the order of these calls gives the row
    // order.
    main_.addToolBarBreak(Qt::TopToolBarArea);
    main_.addToolBar(Qt::TopToolBarArea, main_.tbxStandart);
    main_.addToolBarBreak(Qt::TopToolBarArea);
    main_.addToolBar(Qt::TopToolBarArea, main_.tbxTags);

    // The recent-files items are made anew whenever one of their menus opens.
    QObject::connect(main_.pnkFile, &QMenu::aboutToShow, &main_, [this] { rebuildRecentItems(); });
    // Because the rebuild reads recent_ each time a menu opens, a change to the recent list needs
    // no notice to reach these menus.
    QObject::connect(main_.mruOpenRecent, &QMenu::aboutToShow, &main_, [this] { rebuildRecentItems(); });

    // Called last, once pnkEdit and every other menu made above exist.
    main_.createEditMenus();
}

void TMainMenus::createServiceHelpMenus() {
    // This lambda takes no shortcut, so none of its actions are added to the window; pnkHelpTag is
    // built by hand because it is the one item here that needs a key.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        auto* action = new QAction(caption, &main_);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, &main_, handler);
        menu->addAction(action);
        return action;
    };

    // Service: the script command is never shown and has no shortcut.
    main_.pnkServiceScriptRun = item(main_.pnkService, "pnkServiceScriptRun", QStringLiteral("Выполнить &скрипт..."),
                               &TfrMain::pnkServiceScriptRunClick);
    main_.pnkServiceScriptRun->setVisible(false);
    main_.pnkService->addSeparator();
    main_.pnkServiceSetup = item(main_.pnkService, "pnkServiceSetup", QStringLiteral("&Настройка программы..."),
                           &TfrMain::pnkServiceSetupClick);

    // Help: the current tag's topic is shown and enabled by the tag panel once
    // a tag is chosen; its key works only then.
    main_.pnkHelpTag = new QAction(QStringLiteral("Текущий &тег"), &main_);
    main_.pnkHelpTag->setObjectName(QStringLiteral("pnkHelpTag"));
    main_.pnkHelpTag->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    main_.pnkHelpTag->setShortcutContext(Qt::WindowShortcut);
    // Hidden and disabled until the tag panel changes it; it is still registered on the window so
    // that its Ctrl+F1 works once enabled.
    main_.pnkHelpTag->setVisible(false);
    main_.pnkHelpTag->setEnabled(false);
    main_.addAction(main_.pnkHelpTag);
    main_.pnkHelp->addAction(main_.pnkHelpTag);
    item(main_.pnkHelp, "pnkHelpSearch", QStringLiteral("Поиск и р&егулярные выражения"), &TfrMain::pnkHelpSearchClick);
    main_.pnkHelp->addSeparator();
    item(main_.pnkHelp, "pnkHelpSite", QStringLiteral("Посетить &сайт"), &TfrMain::pnkHelpSiteClick);
    item(main_.pnkHelp, "pnkHelpMail", QStringLiteral("&Письмо автору"), &TfrMain::pnkHelpMailClick);
    main_.pnkHelp->addSeparator();
    item(main_.pnkHelp, "pnkHelpAbout", QStringLiteral("&О программе"), &TfrMain::pnkHelpAboutClick);
}

// Frees the previous set before making the new one: each old action is removed from both menus and
// released with deleteLater, so it is destroyed once control returns to the event loop rather than
// inside the aboutToShow handler that called this.
void TMainMenus::rebuildRecentItems() {
    for (QAction* action : mruItems_) {
        main_.pnkFile->removeAction(action);
        main_.mruOpenRecent->removeAction(action);
        action->deleteLater();
    }
    mruItems_.clear();
    // One action per recent entry, in recent_'s order; the caption comes from Caption(i) and the
    // tooltip shows the full name from Items().
    for (int i = 0; i < recent_.Count(); ++i) {
        const QString fileName = FileNameFromBytes(recent_.Items()[static_cast<size_t>(i)]);
        auto* action = new QAction(FileNameFromBytes(recent_.Caption(i)), &main_);
        action->setObjectName(QStringLiteral("pnkFileOpenRecentOpen"));
        action->setToolTip(fileName);
        // fileName is captured by value, so the action opens the name it was built with even if
        // recent_ changes later.
        QObject::connect(action, &QAction::triggered, &main_, [this, fileName] { main_.mruOpenRecentClick(fileName); });
        mruItems_ << action;
    }
    // Inserting before the bottom separator places the items between the two separators; the Open
    // drop-down gets the very same actions, so one action appears in both menus.
    main_.pnkFile->insertActions(mruSeparatorBottom_, mruItems_);
    main_.mruOpenRecent->addActions(mruItems_);
}

}  // namespace pelm
