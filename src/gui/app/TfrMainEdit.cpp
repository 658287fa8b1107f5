// The Edit and Bookmarks menus, the editor's and the status bar's context menus
// and the standard toolbar's edit buttons: small commands that are a call or two
// on the editor.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QToolBar>

#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/Icons.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm {

void TfrMain::createEditMenus() {
    // Makes an action parented to the window and named for lookup by object name, sends each
    // trigger through run, and returns the action so callers can keep or adjust it.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        menu->addAction(action);
        return action;
    };
    // Every lambda below that captures editor works on this model object, taken once when the
    // menus are built.
    TCustomCodeEdit& editor = snEditor->Model();

    // Edit menu. Its items have no shortcuts: the editor's own keys do the same.
    pnkEditUndo = item(pnkEdit, "pnkEditUndo", QStringLiteral("Отме&нить"), [&editor] { editor.Undo(); });
    pnkEditRedo = item(pnkEdit, "pnkEditRedo", QStringLiteral("&Повторить"), [&editor] { editor.Redo(); });
    pnkEdit->addSeparator();
    // Cut and Paste go through the window's handlers because they also flag the document modified;
    // Copy changes nothing and calls the editor directly.
    pnkEditCut = item(pnkEdit, "pnkEditCut", QStringLiteral("&Вырезать"), [this] { pnkEditCutClick(); });
    pnkEditCopy = item(pnkEdit, "pnkEditCopy", QStringLiteral("&Копировать"), [&editor] { editor.ClipboardCopy(); });
    pnkEditPaste = item(pnkEdit, "pnkEditPaste", QStringLiteral("В&ставить"), [this] { pnkEditPasteClick(); });
    pnkEdit->addSeparator();
    // A plain submenu with no handler; its two items replace the selection with the current date
    // or time.
    QMenu* insert = pnkEdit->addMenu(QStringLiteral("&Вставить"));
    insert->setObjectName(QStringLiteral("pnkEditInsert"));
    item(insert, "pnkEditInsertDate", QStringLiteral("&Дату"), [this] { pnkEditInsertDateClick(); });
    item(insert, "pnkEditInsertTime", QStringLiteral("&Время"), [this] { pnkEditInsertTimeClick(); });

    pnkEditSelMode = pnkEdit->addMenu(QStringLiteral("Режи&м выделения"));
    pnkEditSelMode->setObjectName(QStringLiteral("pnkEditSelMode"));
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    struct Mode {
        const char* name;
        QString caption;
        TSelectionMode mode;
    };
    const Mode modeItems[] = {
        {"pnkEditSelModePotok", QStringLiteral("&Потоком"), smNormal},
        {"pnkEditSelModeBlock", QStringLiteral("&Блоком"), smColumn},
        {"pnkEditSelModeStrok", QStringLiteral("&Строками"), smLine},
    };
    for (const Mode& m : modeItems) {
        const TSelectionMode mode = m.mode;
        // mode is copied out of the entry because modeItems is a local array that ends with this
        // function, while the lambda lives on in the action.
        QAction* action = item(pnkEditSelMode, m.name, m.caption, [this, mode] { SelectSelectionMode(mode); });
        action->setCheckable(true);
        modes->addAction(action);
        // The table is indexed by the enum's value, so SelectSelectionMode can check the right
        // item for a mode that did not come from the menu.
        pnkEditSelModeItems[static_cast<int>(mode)] = action;
    }
    // Normal mode is checked at start; afterwards the exclusive group unchecks the others whenever
    // one is checked.
    pnkEditSelModeItems[smNormal]->setChecked(true);
    pnkEdit->addSeparator();
    item(pnkEdit, "pnkEditClear", QStringLiteral("О&чистить"), [&editor] { editor.DeleteSelection(); });
    item(pnkEdit, "pnkEditClearAll", QStringLiteral("&Выделить всё"), [&editor] { editor.SelectAll(); });

    // The editor's context menu shows the Edit menu's own items.
    snEditor->SetContextMenu(pnkEdit);

    // Bookmarks: go to n, then set n at the caret; the keys are the window's.
    for (int n = 0; n <= 9; ++n) {
        // The empty name is replaced on the next line by one built from n.
        QAction* go = item(pnkBookmarks, "", QStringLiteral("Перейти к &%1").arg(n), [&editor, n] { editor.JumpToBookmark(n); });
        go->setObjectName(QStringLiteral("pnkBm%1").arg(n));
        // Qt numbers the digit keys in order, so Key_0 + n gives keys 0 to 9: n = 3 gives Ctrl+3
        // to go and, below, Ctrl+Shift+3 to set.
        go->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + n)));
        go->setShortcutContext(Qt::WindowShortcut);
        // Also added to the window so the shortcut works while the Bookmarks menu is closed.
        addAction(go);
    }
    pnkBookmarks->addSeparator();
    for (int n = 0; n <= 9; ++n) {
        QAction* set = item(pnkBookmarks, "", QStringLiteral("Установить %1").arg(n), [&editor, n] {
            // The caret is read when the action fires, not when the menu is built.
            editor.PlaceBookmark(n, editor.CaretPos().Column, editor.CaretPos().Line);
        });
        set->setObjectName(QStringLiteral("pnkBmg%1").arg(n));
        set->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_0 + n)));
        set->setShortcutContext(Qt::WindowShortcut);
        addAction(set);
    }

    // The status bar's context menu: the highlighter and selection-mode items.
    pppStatus = new QMenu(this);
    pppStatus->setObjectName(QStringLiteral("pppStatus"));
    QMenu* hl = pppStatus->addMenu(QStringLiteral("&Подсветка"));
    // The submenus share the very same QAction objects as the Service and Edit menus, so a check
    // made in one place shows in both.
    hl->addActions(pnkServiceHl->actions());
    QMenu* sel = pppStatus->addMenu(QStringLiteral("&Выделение"));
    sel->addActions(pnkEditSelMode->actions());
    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a position in the status bar's own coordinates, while popup needs global
    // ones.
    connect(statusBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pppStatus->popup(statusBar()->mapToGlobal(pos)); });

    // The standard toolbar's edit buttons; "Копировать" copies, as its hint says.
    tbxStandart->addSeparator();
    // Unlike item, takes a tooltip and a member function pointer; each trigger still goes through
    // run.
    auto button = [this](const char* name, const QString& caption, const QString& hint, const QIcon& icon,
                         void (TfrMain::*handler)()) {
        auto* action = new QAction(icon, caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
        tbxStandart->addAction(action);
        return action;
    };
    button("pnktbxEditCut", QStringLiteral("Вырезать"),
           QStringLiteral("Вырезать выделенный текст в буфер обмена (Ctrl+X)"),
           PelmIcon(QStringLiteral("edit-cut")),
           &TfrMain::pnkEditCutClick);
    button("pnktbxEditCopy", QStringLiteral("Копировать"),
           QStringLiteral("Копировать выделенный текст в буфер обмена (Ctrl+C)"),
           PelmIcon(QStringLiteral("edit-copy")),
           &TfrMain::pnkEditCopyClick);
    button("pnktbxEditPaste", QStringLiteral("Вставить"), QStringLiteral("Вставить из буфера обмена"),
           PelmIcon(QStringLiteral("edit-paste")),
           &TfrMain::pnkEditPasteClick);
}

void TfrMain::pnkEditCutClick() {
    snEditor->Model().ClipboardCut();
    // The document is flagged modified after every cut, whether or not anything was selected.
    ModFlag(true);
}

void TfrMain::pnkEditCopyClick() {
    snEditor->Model().ClipboardCopy();
}

void TfrMain::pnkEditPasteClick() {
    // When PreparePaste refuses, nothing is pasted and the modified flag stays as it was.
    if (!snEditor->PreparePaste()) return;
    snEditor->Model().ClipboardPaste();
    ModFlag(true);
}

void TfrMain::pnkEditInsertDateClick() {
    snEditor->Model().SetSelectedText(
        ToDocument(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat), snEditor->Model()));
}

void TfrMain::pnkEditInsertTimeClick() {
    // Same steps as the date, but the time uses the locale's long format.
    snEditor->Model().SetSelectedText(
        ToDocument(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat), snEditor->Model()));
}

void TfrMain::SelectSelectionMode(TSelectionMode mode) {
    // Checking here also covers calls that do not come from the menu; the exclusive group unchecks
    // the other modes.
    pnkEditSelModeItems[static_cast<int>(mode)]->setChecked(true);
    snEditor->Model().SetSelectionMode(mode);
    // Like pnkEditSelModeItems, this table is indexed by the enum's value cast to int.
    static const char* const texts[] = {"Поток", "Строки", "Блок"};
    barStatus[4]->setText(QString::fromUtf8(texts[static_cast<int>(mode)]));
}

}  // namespace pelm
