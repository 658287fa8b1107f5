// The File menu and the standard toolbar: the items and their keys, the New
// commands over the shipped templates, the recent-files items, the caret
// memory and the Save As presets.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTime>
#include <QToolBar>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "core/config/TIniFile.h"
#include "gui/app/GuiText.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

// The offset of a 1-based line and column, each line break counting 2.
int OffsetOf(TfrMain& w, int line, int column) {
    int offset = 0;
    for (int i = 0; i < line - 1; ++i) offset += w.snEditor->Lines().LineLength(i) + 2;
    return offset + column - 1;
}

void PlaceCaret(TfrMain& w, int line, int column) {
    // The coordinate is built column first, then line. The tests pass 1-based values, so
    // PlaceCaret(w, 3, 1) is the start of the third line.
    w.snEditor->Model().SetCaretPos(TBufferCoord{column, line});
}

int Caret(TfrMain& w) {
    // The tests compare this offset with OffsetOf, so they expect it to count two per line break
    // as well.
    return w.snEditor->Model().SelOffset();
}

// The recent-files items as the File menu shows them, between its two
// separators above "&Выход".
QList<QAction*> FileMenuRecentItems(TfrMain& w) {
    // Emitting aboutToShow first means whatever the window does when the menu opens, such as
    // filling in the recent items, has happened before the actions are read.
    emit w.pnkFile->aboutToShow();
    const QList<QAction*> all = w.pnkFile->actions();
    const qsizetype exit = all.indexOf(w.pnkFileExit);
    // The search starts at the separator just above Exit and walks up until the item above is a
    // separator. With no recent files, the separators at 9 and 10 give mid(10, 0), which is empty.
    // With two files (separator 9, items 10 and 11, separator 12, Exit 13) it gives mid(10, 2).
    qsizetype first = exit - 1;
    EXPECT_TRUE(all[first]->isSeparator());
    while (first > 0 && !all[first - 1]->isSeparator()) --first;
    return all.mid(first, exit - 1 - first);
}

QStringList Captions(const QList<QAction*>& items) {
    QStringList list;
    // Menu texts keep their & mnemonics, so expected captions include them, as in "&1 a.html".
    for (QAction* a : items) list << a->text();
    return list;
}

QByteArray ShippedTemplate(const char* name) {
    // The templates are read from the source tree's data folder, one level above the test data. A
    // failed open is a non-fatal failure that names the file.
    QFile f(QStringLiteral(PELM_TEST_DATA "/../data/Library/Templates/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

using FileCommandsTest = MainWindowFixture;

TEST_F(FileCommandsTest, MenuBarAndFileMenuItems) {
    auto w = Start();
    QStringList titles;
    for (QAction* a : w->mnuMainBar->actions()) titles << a->text();
    // Menu titles are compared in bar order, mnemonics included.
    EXPECT_EQ(titles, (QStringList{"&Файл", "&Правка", "Поис&к", "&Тег", "&Закладки", "Се&рвис", "&Справка"}));

    struct Item {
        QAction* action;
        const char* caption;  // nullptr: a separator
        QKeySequence shortcut;
    };
    // The table follows the menu's order exactly. The two adjacent separators before Exit are the
    // slot where recent-file items go once there are any, which is where FileMenuRecentItems
    // looks.
    const Item file[] = {
        {w->pnkFileNew->menuAction(), "&Новый", {}},
        {w->pnkFileOpen, "&Открыть...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {w->pnkFileSave, "&Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {w->pnkFileSaveAs, "Сохранить &как...", {}},
        {nullptr, nullptr, {}},
        {w->pnkFilePreview->menuAction(), "Предварительный &просмотр", {}},
        {nullptr, nullptr, {}},
        {w->pnkFileNewWindow, "Новое о&кно", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {w->pnkFilePrint, "&Печать кода...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {nullptr, nullptr, {}},
        {nullptr, nullptr, {}},
        {w->pnkFileExit, "&Выход", {}},
    };
    const QList<QAction*> shown = w->pnkFile->actions();
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(std::size(file)));  // no recent files yet
    for (size_t i = 0; i < std::size(file); ++i) {
        SCOPED_TRACE(i);
        // A separator is checked only for being one; its table entry's action and shortcut are
        // ignored.
        if (!file[i].caption) {
            EXPECT_TRUE(shown[i]->isSeparator());
            continue;
        }
        // Comparing pointers proves the menu holds the window's own action objects. The later
        // checks on w->pnkFileOpen and the others depend on that.
        EXPECT_EQ(shown[i], file[i].action);
        EXPECT_EQ(shown[i]->text(), QString::fromUtf8(file[i].caption));
        // An empty QKeySequence in the table means the item must have no shortcut.
        EXPECT_EQ(shown[i]->shortcut(), file[i].shortcut);
    }
    // Only the HTML item carries Ctrl+N, so that key makes a new HTML document.
    const Item fileNew[] = {
        {w->pnkFileNewHTML, "&HTML", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {w->pnkFileNewCss, "&CSS", {}},
        {w->pnkFileNewXML, "&XML", {}},
        {nullptr, nullptr, {}},
        {w->pnkFileNewJs, "&JavaScript", {}},
        {w->pnkFileNewPhp, "&PHP", {}},
        {w->pnkFileNewPerl, "Per&l", {}},
    };
    const QList<QAction*> sub = w->pnkFileNew->actions();
    ASSERT_EQ(sub.size(), static_cast<qsizetype>(std::size(fileNew)));
    for (size_t i = 0; i < std::size(fileNew); ++i) {
        SCOPED_TRACE(i);
        if (!fileNew[i].caption) {
            EXPECT_TRUE(sub[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(sub[i], fileNew[i].action);
        EXPECT_EQ(sub[i]->text(), QString::fromUtf8(fileNew[i].caption));
        EXPECT_EQ(sub[i]->shortcut(), fileNew[i].shortcut);
    }
    QStringList search;
    for (QAction* a : w->pnkSearch->actions())
        search << (a->isSeparator() ? QStringLiteral("-") : a->text() + " " + a->shortcut().toString());
    EXPECT_EQ(search, (QStringList{"&Найти... Ctrl+F", "-", "&Заменить... Ctrl+H", "-", "Найти &далее F3",
                                   "Найти &назад Shift+F3", "-", "Перейти к &строке... Ctrl+G"}));
    // The built-in browser, a separator, then the two external browsers.
    const QList<QAction*> preview = w->pnkFilePreview->actions();
    ASSERT_EQ(preview.size(), 4);
    // The built-in preview item has no member of its own, so it is identified by object name.
    EXPECT_EQ(preview[0]->objectName(), QStringLiteral("pnkFilePreviewPelm"));
    EXPECT_EQ(preview[0]->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(preview[1]->isSeparator());
    EXPECT_EQ(preview.mid(2), (QList<QAction*>{w->pnkFilePreview1st, w->pnkFilePreview2nd}));
    EXPECT_EQ(w->pnkFilePreview1st->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
    EXPECT_EQ(w->pnkFilePreview2nd->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    // Items with keys belong to the window, so the keys reach them from any control.
    for (QAction* a : {w->pnkFileNewHTML, w->pnkFileOpen, w->pnkFileSave, w->pnkFileNewWindow}) {
        // The action must be added to the window itself, and its context must be WindowShortcut
        // rather than the default widget context tied to the menu.
        EXPECT_TRUE(w->actions().contains(a)) << a->text().toStdString();
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    }
}

TEST_F(FileCommandsTest, ToolbarsAndTheirFileButtons) {
    auto w = Start();
    struct Bar {
        QToolBar* toolbar;
        const char* name;
        const char* caption;
    };
    // Each of the three toolbars must have its object name and title, must not float, and must
    // start in the top area.
    for (const Bar& b : {Bar{w->mnuMain, "mnuMain", "Меню"}, Bar{w->tbxStandart, "tbxStandart", "Стандартная"},
                         Bar{w->tbxTags, "tbxTags", "Теги"}}) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.toolbar->objectName(), QLatin1String(b.name));
        EXPECT_EQ(b.toolbar->windowTitle(), QString::fromUtf8(b.caption));
        EXPECT_FALSE(b.toolbar->isFloatable());
        EXPECT_EQ(w->toolBarArea(b.toolbar), Qt::TopToolBarArea);
    }
    // The menu bar sits inside the mnuMain toolbar rather than being the window's own menu bar.
    EXPECT_EQ(w->mnuMainBar->parentWidget(), w->mnuMain);

    EXPECT_EQ(w->TBXSubmenuItem1->text(), QStringLiteral("&Новый"));
    EXPECT_EQ(w->TBXSubmenuItem1->toolTip(), QString());
    EXPECT_EQ(w->TBXSubmenuItem1->menu(), w->pnkFileNew);  // the same items as the File menu's
    // With MenuButtonPopup, a click on the button runs its default action and the arrow opens the
    // menu. The clicks below rely on this.
    EXPECT_EQ(w->TBXSubmenuItem1->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(w->pnktbxFileOpen->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(w->pnktbxFileOpen->toolTip(), QStringLiteral("Открыть файл (Ctrl+O)"));
    // Open's drop-down is the recent-files menu.
    EXPECT_EQ(w->pnktbxFileOpen->menu(), w->mruOpenRecent);
    EXPECT_EQ(w->pnktbxFileOpen->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(w->pnktbxSave->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(w->pnktbxSave->toolTip(), QStringLiteral("Сохранить этот файл (Ctrl+S)"));

    // The buttons run the commands: New's click part makes a new HTML document,
    // Open's shows the open dialog, Save on a new document is Save As.
    w->pnkServiceHlItems[static_cast<int>(DocumentKind::CSS)]->trigger();
    w->TBXSubmenuItem1->click();
    // Status panel 2 shows the document kind's name.
    EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("HTML"));
    // One empty name is scripted as the dialog's answer. The request count then proves the dialog
    // was asked, and no file is opened.
    prompts_.openNames = {QString()};
    w->pnktbxFileOpen->click();
    EXPECT_EQ(prompts_.openRequests.size(), 1u);
    prompts_.saveNames = {QString()};
    w->pnktbxSave->trigger();
    EXPECT_EQ(prompts_.saveRequests.size(), 1u);
}

TEST_F(FileCommandsTest, ShortcutsWorkFromAnyControlOfTheWindow) {
    auto w = Start();
    // Window-context shortcuts fire only while the window is active, so the test waits for
    // activation before sending keys.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The keys are tried with focus in the editor and then in the tag-name combo box.
    for (QWidget* focus : {static_cast<QWidget*>(w->snEditor), static_cast<QWidget*>(w->cmbTagName)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        // The prompts are reset each round so the request counts start again from zero.
        prompts_ = ScriptedPrompts();
        focus->setFocus();
        prompts_.openNames = {QString()};
        QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(prompts_.openRequests.size(), 1u);
        prompts_.saveNames = {QString()};
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(prompts_.saveRequests.size(), 1u);
        // The kind is switched to PHP so that Ctrl+N's "HTML" status is a real change.
        w->pnkServiceHlItems[static_cast<int>(DocumentKind::PHP)]->trigger();
        QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("HTML"));
    }
}

struct KindCase {
    // One row per document kind: the New action (as a member pointer into the window), the
    // template file, the expected status caption and the path to save under.
    DocumentKind kind;
    QAction* TfrMain::*item;
    const char* templ;
    const char* status;
    const char* saveAs;
};

// Every New command over the template shipped for its kind: no marker is left,
// the date and time are the locale's, the caret stands where "%cur" stood,
// and the saved file has exactly those bytes.
TEST_F(FileCommandsTest, NewDocumentFromEveryShippedTemplate) {
    const KindCase cases[] = {
        {DocumentKind::HTML, &TfrMain::pnkFileNewHTML, "HTML.pel", "HTML", "docs/page.html"},
        {DocumentKind::CSS, &TfrMain::pnkFileNewCss, "CSS.pel", "CSS", "docs/style.css"},
        {DocumentKind::XML, &TfrMain::pnkFileNewXML, "XML.pel", "XML", "docs/data.xml"},
        {DocumentKind::JavaScript, &TfrMain::pnkFileNewJs, "JS.pel", "JScript", "docs/app.js"},
        {DocumentKind::PHP, &TfrMain::pnkFileNewPhp, "PHP.pel", "PHP", "docs/index.php"},
        {DocumentKind::Perl, &TfrMain::pnkFileNewPerl, "Perl.pel", "Perl", "docs/run.cgi"},
    };
    // The docs folder is made once so that every case's save path can be written.
    QDir().mkpath(Path("docs"));
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.templ);
        const QByteArray templ = ShippedTemplate(c.templ);
        ASSERT_TRUE(templ.contains("%cur"));
        // The shipped bytes are copied into the test's own template folder, so the window started
        // next expands exactly them.
        WriteFile(QStringLiteral("Library/Templates/") + c.templ, templ);
        // Each case gets a fresh window, so no state carries over from the previous kind.
        auto w = Start();
        prompts_ = ScriptedPrompts();
        const QLocale locale = QLocale::system();
        const QString timeBefore = locale.toString(QTime::currentTime(), QLocale::LongFormat);
        (w.get()->*c.item)->trigger();
        const QString timeAfter = locale.toString(QTime::currentTime(), QLocale::LongFormat);
        const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
        ASSERT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();

        EXPECT_EQ(w->DocFileName(), QStringLiteral("Новый"));
        EXPECT_EQ(w->barStatus[2]->text(), QLatin1String(c.status));
        EXPECT_EQ(w->Kind(), c.kind);
        EXPECT_TRUE(w->pnkServiceHlItems[static_cast<int>(c.kind)]->isChecked());
        const QString text = Text(*w);
        // None of the four markers may survive the expansion.
        for (const char* marker : {"%cur", "%dat", "%tim", "%gen"}) EXPECT_FALSE(text.contains(QLatin1String(marker)));
        const QString time = text.contains(timeBefore) ? timeBefore : timeAfter;
        if (templ.contains("%dat")) {
            EXPECT_TRUE(text.contains(date)) << text.toStdString();
        }
        if (templ.contains("%tim")) {
            EXPECT_TRUE(text.contains(time)) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(QStringLiteral("Vorn Pelm 2.00")));

        // The caret: the line of "%cur", at its column (nothing is expanded
        // before it on that line).
        const QList<QByteArray> templLines = templ.split('\n');
        int caretLine = 0;
        while (!templLines[caretLine].contains("%cur")) ++caretLine;
        const int caretColumn = static_cast<int>(templLines[caretLine].indexOf("%cur"));
        // A marker earlier on the same line would change length when expanded and shift the
        // column, so the test refuses such a template.
        ASSERT_FALSE(templLines[caretLine].left(caretColumn).contains('%'));
        EXPECT_EQ(Caret(*w), OffsetOf(*w, caretLine + 1, caretColumn + 1));
        EXPECT_FALSE(w->snEditor->Model().UndoAvailable());  // the expansion cannot be undone
        EXPECT_FALSE(w->snEditor->Modified());

        QByteArray expected = templ;
        // The expected file is the template with the markers replaced. The date and time are
        // encoded as CP1251 so the comparison is byte for byte with what the save writes.
        expected.replace("%cur", "").replace("%gen", "Vorn Pelm 2.00");
        expected.replace("%dat", QByteArray::fromStdString(ToCp1251(date)));
        expected.replace("%tim", QByteArray::fromStdString(ToCp1251(time)));
        // Saving a new document goes through the Save As dialog, which is scripted to answer with
        // this path.
        prompts_.saveNames = {Path(c.saveAs)};
        w->pnkFileSave->trigger();
        EXPECT_EQ(ReadFile(Path(c.saveAs)), expected);
        EXPECT_EQ(w->DocFileName(), Path(c.saveAs));
        // After the save, the kind and status stay as the template set them.
        EXPECT_EQ(w->barStatus[2]->text(), QLatin1String(c.status));
    }
}

// The editor trims the blanks that deleting an indented "%cur" leaves; the
// markers after it are still replaced where they stand, and nothing is lost.
TEST_F(FileCommandsTest, MarkersAfterATrimmedLine) {
    // The template uses CR LF breaks and an indented "%cur", so deleting the marker leaves two
    // blanks that the editor trims.
    WriteFile("Library/Templates/HTML.pel", "<p>\r\n  %cur\r\n</p><!-- %gen -->\r\n");
    auto w = Start();
    // The second line is now empty, the %gen marker on the third is expanded where it stands, and
    // the expected text has no line after the last break.
    EXPECT_EQ(Text(*w), QStringLiteral("<p>\n\n</p><!-- Vorn Pelm 2.00 -->"));
    EXPECT_FALSE(w->snEditor->Model().UndoAvailable());
}

// A text of fewer than four characters skips the caret memory and the markers.
TEST_F(FileCommandsTest, ShortTextsKeepTheirCaretAndMarkers) {
    // Both texts here are three characters long: the template "%cu" and the file "ab\n".
    WriteFile("Library/Templates/CSS.pel", "%cu");
    const QString shortFile = WriteFile("docs/s.html", "ab\n");
    WriteFile("pelm.ini", ("[Filez]\r\n" + shortFile + "_Cursor=2\r\n").toUtf8());
    auto w = Start({shortFile});
    EXPECT_EQ(Caret(*w), 0);
    w->pnkFileNewCss->trigger();
    EXPECT_EQ(Text(*w), QStringLiteral("%cu"));
    // The document is named NewDocumentName even though its markers were left alone.
    EXPECT_EQ(w->DocFileName(), NewDocumentName);
}

// Save of a new document runs Save As; cancelled, it still writes the caret
// under the name "Новый". A Save As whose write fails has taken the new name,
// keeps the old title and the modified flag, and lists nothing.
TEST_F(FileCommandsTest, SaveOfANewDocumentAndAFailedSaveAs) {
    // The name scripted next is empty, so the Save As that Save opens is cancelled.
    WriteFile("Library/Templates/Perl.pel", "print %cur;\r\n");
    auto w = Start();
    w->pnkFileNewPerl->trigger();
    prompts_.saveNames = {QString()};
    w->pnkFileSave->trigger();
    ASSERT_EQ(prompts_.saveRequests.size(), 1u);
    EXPECT_EQ(prompts_.saveRequests[0].fileName, NewDocumentName);
    // Filter index 6 and extension "cgi" are the Perl preset, as in SaveAsPresetsPerKind.
    EXPECT_EQ(prompts_.saveRequests[0].filterIndex, 6);
    EXPECT_EQ(prompts_.saveRequests[0].defaultExt, QStringLiteral("cgi"));
    // The caret is stored under the new-document name's key in [Filez], even though the dialog was
    // cancelled.
    EXPECT_EQ(w->SettingsFile()->IniReadNumber("Filez", FileNameBytes(NewDocumentName) + "_Cursor", -1), Caret(*w));

    // The editor's change handler is run so the document counts as changed before the failing Save
    // As.
    w->snEditorChange();
    const QString title = w->windowTitle();
    // The "missing" folder is never created, so the file cannot be created.
    const QString unwritable = Path("missing/run.cgi");
    prompts_.saveNames = {unwritable};
    w->pnkFileSaveAs->trigger();
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].startsWith("Cannot create file \"" + unwritable + "\"."));
    // The document has taken the new name although the write failed, while the title, the modified
    // flag and the recent list stay as they were.
    EXPECT_EQ(w->DocFileName(), unwritable);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_TRUE(w->snEditor->Modified());
    EXPECT_TRUE(w->RecentFiles().Items().empty());
}

TEST_F(FileCommandsTest, NewCommandsUseTheTemplatesNamedInTheSettings) {
    // The [Templates] key for CSS names another file in the templates folder instead of CSS.pel.
    WriteFile("pelm.ini", "[Templates]\r\nCSS=Mine.pel\r\n");
    WriteFile("Library/Templates/Mine.pel", "/* %gen */\r\n");
    auto w = Start();
    w->pnkFileNewCss->trigger();
    EXPECT_EQ(Text(*w), QStringLiteral("/* Vorn Pelm 2.00 */"));
    EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("CSS"));
    // A missing template: the file error, and the document stays.
    w->pnkFileNewXML->trigger();
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].startsWith("Cannot open file \"" + Path("Library/Templates/XML.pel") + "\"."));
    // The status still says CSS, so the current document was left in place.
    EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("CSS"));
}

TEST_F(FileCommandsTest, RecentFilesShownInBothMenusAsTheSameItems) {
    const QString a = WriteFile("docs/a.html", "a");
    // The ampersand in "R&D.css" must appear doubled in the caption so it shows as a literal
    // character, while "&1" stays the mnemonic.
    const QString b = WriteFile("docs/R&D.css", "b");
    auto w = Start({a});
    // The dropped file goes to the top of the list, ahead of the file opened at start.
    w->HandleDroppedFiles({b});
    const QList<QAction*> items = FileMenuRecentItems(*w);
    EXPECT_EQ(Captions(items), (QStringList{"&1 R&&D.css", "&2 a.html"}));
    emit w->mruOpenRecent->aboutToShow();
    // Once the toolbar's recent menu has been shown, it holds the very same action objects as the
    // File menu, and RecentFileItems returns them too.
    EXPECT_EQ(w->mruOpenRecent->actions(), FileMenuRecentItems(*w));
    EXPECT_EQ(w->RecentFileItems(), FileMenuRecentItems(*w));
}

TEST_F(FileCommandsTest, RecentFilesOrderThroughOpenAndThroughTheList) {
    const QString a = WriteFile("docs/a.html", "a");
    const QString b = WriteFile("docs/b.html", "b");
    const QString c = WriteFile("docs/c.css", "c");
    // MRU1 to MRU3 give the stored order, which the menu shows as numbered items 1 to 3.
    WriteFile("pelm.ini", ("[LastOpened]\r\nMRU1=" + a + "\r\nMRU2=" + b + "\r\nMRU3=" + c + "\r\n").toUtf8());
    auto w = Start();
    EXPECT_EQ(Captions(FileMenuRecentItems(*w)), (QStringList{"&1 a.html", "&2 b.html", "&3 c.css"}));

    // Opened through the Open dialog, the third entry stays third.
    prompts_.openNames = {c};
    w->pnkFileOpen->trigger();
    EXPECT_EQ(w->DocFileName(), c);
    EXPECT_EQ(Captions(FileMenuRecentItems(*w)), (QStringList{"&1 a.html", "&2 b.html", "&3 c.css"}));

    // Chosen from the list it goes to the top; "!!!" keeps the kind (CSS here).
    FileMenuRecentItems(*w)[1]->trigger();
    EXPECT_EQ(w->DocFileName(), b);
    EXPECT_EQ(Text(*w), QStringLiteral("b"));
    EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("CSS"));
    EXPECT_EQ(Captions(FileMenuRecentItems(*w)), (QStringList{"&1 b.html", "&2 a.html", "&3 c.css"}));

    // Cancel in the save question leaves the chosen entry at the top, the document as it was.
    w->snEditorChange();
    prompts_.answers = {PromptAnswer::Cancel};
    emit w->mruOpenRecent->aboutToShow();
    // In the order b, a, c, index 2 is c.css. The save question is answered with Cancel, yet c.css
    // still moves to the top.
    w->mruOpenRecent->actions()[2]->trigger();
    EXPECT_EQ(w->DocFileName(), b);
    EXPECT_EQ(Captions(FileMenuRecentItems(*w)), (QStringList{"&1 c.css", "&2 b.html", "&3 a.html"}));
}

TEST_F(FileCommandsTest, OpenHistoryTwoWithThreeStoredEntries) {
    WriteFile("pelm.ini", "[Editor]\r\nOpenHistory=2\r\n[LastOpened]\r\nMRU1=/x/one.html\r\nMRU2=/x/two.html\r\n"
                          "MRU3=/x/three.html\r\n");
    auto w = Start();
    // OpenHistory=2 limits the list to the first two stored entries.
    EXPECT_EQ(Captions(FileMenuRecentItems(*w)), (QStringList{"&1 one.html", "&2 two.html"}));
    w->show();
    // The window must accept the close for its settings to be written out; the file is then read
    // directly to see what was stored.
    EXPECT_TRUE(w->close());
    TIniFile ini(FileNameBytes(Path("pelm.ini")));
    EXPECT_EQ(ini.IniRead("LastOpened", "MRU1", ""), "/x/one.html");
    EXPECT_EQ(ini.IniRead("LastOpened", "MRU2", ""), "/x/two.html");
    EXPECT_EQ(ini.IniRead("LastOpened", "MRU3", ""), "/x/three.html");  // not touched
}

TEST_F(FileCommandsTest, CaretMemoryCountsTwoPerLineBreak) {
    // The file uses CR LF breaks, so the saved caret is measured with two per break.
    const QString a = WriteFile("docs/a.html", "0123456789\r\nabcde\r\nthird line\r\n");
    {
        auto w = Start({a});
        PlaceCaret(*w, 3, 1);
        w->pnkFileSave->trigger();
        EXPECT_EQ(w->SettingsFile()->IniReadNumber("Filez", FileNameBytes(a) + "_Cursor", -1), 19);
    }
    const QString b = WriteFile("docs/b.html", "b");
    auto w = Start({b});
    prompts_.openNames = {a};
    w->pnkFileOpen->trigger();
    // Opening the file in another window brings the caret back to offset 19.
    EXPECT_EQ(Caret(*w), 19);
    // The save wrote the same bytes back, CR LF breaks included.
    EXPECT_EQ(ReadFile(a), QByteArray("0123456789\r\nabcde\r\nthird line\r\n"));
}

TEST_F(FileCommandsTest, SaveAsPresetsPerKind) {
    struct Preset {
        DocumentKind kind;
        int filter;
        const char* ext;
    };
    // Filter indexes run 1 to 6 in kind order; the dialog offers 8 filters in all.
    const Preset presets[] = {
        {DocumentKind::HTML, 1, "htm"}, {DocumentKind::CSS, 2, "css"}, {DocumentKind::XML, 3, "xml"},
        {DocumentKind::JavaScript, 4, "js"}, {DocumentKind::PHP, 5, "php"}, {DocumentKind::Perl, 6, "cgi"},
    };
    const QString a = WriteFile("docs/page.html", "x");
    auto w = Start({a});
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.ext);
        w->pnkServiceHlItems[static_cast<int>(p.kind)]->trigger();
        // Choosing a kind through the Service menu leaves exactly that item checked.
        for (int k = 0; k < kDocumentKindCount; ++k)
            EXPECT_EQ(w->pnkServiceHlItems[k]->isChecked(), k == static_cast<int>(p.kind));
        prompts_.saveNames = {QString()};
        w->pnkFileSaveAs->trigger();
        ASSERT_FALSE(prompts_.saveRequests.empty());
        const FileDialogRequest& r = prompts_.saveRequests.back();
        EXPECT_EQ(r.filterIndex, p.filter);
        EXPECT_EQ(r.defaultExt, QLatin1String(p.ext));
        // The dialog is preset with the bare file name, without its folder.
        EXPECT_EQ(r.fileName, QStringLiteral("page.html"));
        EXPECT_EQ(r.filters.size(), 8);
    }
    EXPECT_EQ(w->DocFileName(), a);
}

// When a file dialog closes, the attribute helpers' browse folder becomes the
// folder of the save dialog's file name.
TEST_F(FileCommandsTest, DialogCloseSetsTheBrowseFolder) {
    auto w = Start();
    QDir().mkpath(Path("site/img"));
    prompts_.saveNames = {Path("site/img/page.html")};
    w->pnkFileSaveAs->trigger();
    // The folder is stored with a trailing separator.
    EXPECT_EQ(w->BrowseFolder(), Path("site/img/"));
    prompts_.openNames = {QString()};
    w->pnkFileOpen->trigger();
    // A cancelled Open dialog leaves the folder as the save set it.
    EXPECT_EQ(w->BrowseFolder(), Path("site/img/"));
    prompts_.saveNames = {QString()};
    w->pnkFileSaveAs->trigger();  // cancelled: the name preset had no folder
    EXPECT_EQ(w->BrowseFolder(), QString());
}

}  // namespace
}  // namespace pelm::test
