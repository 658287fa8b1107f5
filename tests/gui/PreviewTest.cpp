// The page preview: the temporary page beside the document, what it holds,
// where a new document's page goes, and the external browsers as the shell
// layer would start them.
#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <vector>

#include "MainWindowFixture.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TPreviewController.h"
#include "gui/preview/TfrPreview.h"

namespace pelm::test {
namespace {

// Catches the plans the shell layer would carry out, for one test.
class ShellPlans {
public:
    // Installs a hook that records each plan the shell layer is handed, in order, in place of
    // carrying it out.
    ShellPlans() {
        ShellOpenHook() = [this](const ShellOpenPlan& plan) { plans.push_back(plan); };
    }
    // Clearing the hook when the object goes out of scope stops later tests from pushing into a
    // vector that no longer exists.
    ~ShellPlans() { ShellOpenHook() = nullptr; }
    std::vector<ShellOpenPlan> plans;
};

class PreviewTest : public MainWindowFixture {
protected:
    // An executable stand-in for a browser, in a folder with a blank in its name.
    QString FakeBrowser() {
        // The script only exits with 0. Its path has blanks, so a plan must keep the program path
        // whole to match it.
        const QString path = WriteFile("My Browsers/fake browser", "#!/bin/sh\nexit 0\n");
        // Owner read, write and execute bits make the script something a browser entry can start.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
};

TEST_F(PreviewTest, PreviewFileNameOfSavedAndNewDocuments) {
    WriteFile("site/my page.html", "<p>x</p>\r\n");
    auto w = Start({Path("site/my page.html")});
    TPreviewController& p = *w->Preview();
    // A hidden page of the program's own beside the document: ".<name>-preview-XXXXXX.htm".
    const auto isPage = [](const QString& file, const QString& prefix) {
        // The length check means the name is the prefix, then six characters in place of XXXXXX,
        // then ".htm". For example, ".my page.html-preview-" is 22 characters long, so the full
        // name must be 22 + 6 + 4 = 32.
        return file.startsWith(prefix) && file.endsWith(QStringLiteral(".htm")) &&
               file.size() == prefix.size() + 6 + 4;
    };
    p.SaveTempPreview();
    EXPECT_TRUE(isPage(p.PreviewFileName(), Path("site/.my page.html-preview-"))) << p.PreviewFileName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(p.PreviewFileName()));

    // The first page's name is kept so the test can check that saving the new document's page
    // removes it.
    const QString first = p.PreviewFileName();
    w->pnkFileNewHTMLClick();
    // A new document is named Новый and has no folder of its own, so its page is expected in the
    // program folder.
    ASSERT_EQ(w->DocFileName(), QStringLiteral("Новый"));
    p.SaveTempPreview();
    EXPECT_TRUE(isPage(p.PreviewFileName(), ProgramDir() + QStringLiteral(".Новый-preview-")))
        << p.PreviewFileName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(p.PreviewFileName()));
    // One page at a time.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
}

TEST_F(PreviewTest, NewDocumentPageGoesToTheCacheWhenTheProgramFolderCannotBeWritten) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/');
    // A folder that does not exist falls back to the cache location, which ends with a slash.
    EXPECT_EQ(NewDocumentPreviewFolder(Path("no such folder/")), cache);
    // After the fallback, the cache folder exists as a directory.
    EXPECT_TRUE(QFileInfo(cache).isDir());
    // A writable program folder is returned unchanged.
    EXPECT_EQ(NewDocumentPreviewFolder(ProgramDir()), ProgramDir());
}

TEST_F(PreviewTest, PageHoldsTheUnsavedTextWithTheDocumentsLineBreaks) {
    const QString doc = WriteFile("unix.html", "<p>one</p>\n<p>two</p>\n");
    auto w = Start({doc});
    // Typing one character makes the editor text differ from the file. The page must hold the
    // editor's text, with the file's LF line breaks kept.
    w->snEditor->Model().PerformCommand(ecChar, 'x');
    ASSERT_TRUE(w->Session().Modified());

    w->Preview()->SaveTempPreview();
    EXPECT_EQ(ReadFile(w->Preview()->PreviewFileName()), QByteArray("x<p>one</p>\n<p>two</p>\n"));
    // The document itself: same name, same file, still modified.
    EXPECT_EQ(w->DocFileName(), doc);
    EXPECT_EQ(ReadFile(doc), QByteArray("<p>one</p>\n<p>two</p>\n"));
    EXPECT_TRUE(w->Session().Modified());
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
}

TEST_F(PreviewTest, UnwritableFolderShowsTheCreateErrorAndOpensNothing) {
    const QString doc = WriteFile("gone/page.html", "<p>x</p>\r\n");
    auto w = Start({doc});
    // The document's folder disappears under it.
    ASSERT_TRUE(QDir(Path("gone")).removeRecursively());
    bool shown = false;
    w->Preview()->OnPreviewShown = [&](TfrPreview&) { shown = true; };
    // The shell object is created before the clicks, so any plan a click produced would be caught.
    ShellPlans shell;
    w->Preview()->pnkFilePreviewPelmClick();
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].startsWith(QStringLiteral("Cannot create file \"") + Path("gone/.page.html-preview-")))
        << prompts_.errors[0].toStdString();

    // An external browser gets nothing started either.
    w->pnkFilePreview1st->setVisible(true);
    // The first browser command is forced visible and enabled so that its handler runs even though
    // no browser is configured.
    w->pnkFilePreview1st->setEnabled(true);
    w->Preview()->pnkFilePreview1stClick();
    EXPECT_TRUE(shell.plans.empty());
    // The external-browser click fails on the same page creation and adds a second error.
    EXPECT_EQ(prompts_.errors.size(), 2);
}

TEST_F(PreviewTest, ExternalBrowserGetsThePageAsOneArgument) {
    const QString browser = FakeBrowser();
    // The ini uses CRLF line breaks. Entry 1 is the fake script; entry 2 names a program that
    // cannot be found.
    WriteFile("pelm.ini", "[Browsers]\r\n1_name=Firefox\r\n1_exe=" + browser.toUtf8() +
                              "\r\n2_name=Second\r\n2_exe=no-such-browser.exe\r\n");
    // Blanks and quotes in the document's path show whether the page reaches the browser as a
    // single argument.
    const QString doc = WriteFile("my site/a \"quoted\" page.html", "<p>x</p>\r\n");
    auto w = Start({doc});
    ASSERT_TRUE(w->pnkFilePreview1st->isVisible());
    EXPECT_EQ(w->pnkFilePreview1st->text(), QStringLiteral("Firefox"));
    ShellPlans shell;
    w->pnkFilePreview1st->trigger();
    ASSERT_EQ(shell.plans.size(), 1u);
    EXPECT_EQ(shell.plans[0].action, ShellOpenPlan::StartProgram);
    EXPECT_EQ(shell.plans[0].program, browser);
    const QString page = w->Preview()->PreviewFileName();
    // The page path is one list element, passed without any added quoting.
    EXPECT_EQ(shell.plans[0].arguments, QStringList{page});
    // The external browsers leave the page for the next preview to replace.
    EXPECT_TRUE(QFileInfo::exists(page));

    // A program that cannot be found: the desktop's browser opens the page.
    w->pnkFilePreview2nd->trigger();
    ASSERT_EQ(shell.plans.size(), 2u);
    EXPECT_EQ(shell.plans[1].action, ShellOpenPlan::OpenUrl);
    EXPECT_EQ(shell.plans[1].url, QUrl::fromLocalFile(w->Preview()->PreviewFileName()));
    // The second preview's page replaced the first, so the first page file is gone.
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
}

TEST_F(PreviewTest, UnnamedBrowserIsHiddenAndItsKeyDoesNothing) {
    const QString browser = FakeBrowser();
    // Each case gives the ini contents and whether the first browser command should be visible and
    // enabled.
    struct Case {
        QByteArray ini;
        bool shown;
    };
    // A missing name and the name "Undefined" both hide the command. Only a real name shows it.
    const Case cases[] = {
        {"[Browsers]\r\n1_exe=" + browser.toUtf8() + "\r\n", false},
        {"[Browsers]\r\n1_name=Undefined\r\n1_exe=" + browser.toUtf8() + "\r\n", false},
        {"[Browsers]\r\n1_name=Firefox\r\n1_exe=" + browser.toUtf8() + "\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        WriteFile("pelm.ini", c.ini);
        auto w = Start();
        // The window is shown and made active so the key click below reaches the window's
        // shortcut.
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_EQ(w->pnkFilePreview1st->isVisible(), c.shown);
        EXPECT_EQ(w->pnkFilePreview1st->isEnabled(), c.shown);
        ShellPlans shell;
        // Ctrl+F9 starts one plan only when the command is shown. A hidden command's key must
        // start nothing.
        QTest::keyClick(w->snEditor, Qt::Key_F9, Qt::ControlModifier);
        EXPECT_EQ(shell.plans.size(), c.shown ? 1u : 0u);
        // The modified flag is reset before the next case starts its own window.
        w->ModFlag(false);
    }
}

}  // namespace
}  // namespace pelm::test
