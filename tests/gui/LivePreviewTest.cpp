// The live preview dock: off by default, switched on from the Service menu,
// refreshed once after a burst of typing stops, links read against the
// document's folder, and the switch remembered in pelm.ini.
#include <QAction>
#include <QDockWidget>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "MainWindowFixture.h"
#include "PageScript.h"
#include "core/config/TIniFile.h"
#include "gui/preview/TLivePreview.h"

namespace pelm::test {
namespace {

using LivePreviewTest = MainWindowFixture;

// The dock's web view, made by the preview module.
QWebEngineView* View(const TLivePreview& live) {
    return qobject_cast<QWebEngineView*>(live.brsLivePreview);
}

TEST_F(LivePreviewTest, FollowsTheTextAfterTypingStopsAndIsRemembered) {
    const QString doc = WriteFile("site/page.html", "<title>First</title>\r\n");
    {
        auto w = Start({doc});
        TLivePreview& live = *w->LivePreview();
        EXPECT_FALSE(live.Active());
        EXPECT_EQ(live.brsLivePreview, nullptr);  // no web engine until asked for

        live.pnkServiceLivePreview->trigger();
        ASSERT_TRUE(live.Active());
        ASSERT_NE(View(live), nullptr);
        PELM_TRY_EQ(View(live)->title(), QStringLiteral("First"), 30000);
        EXPECT_EQ(View(live)->page()->url().adjusted(QUrl::RemoveFilename),
                  QUrl::fromLocalFile(Path("site/")));

        // A burst of keys: one refresh, after the pause.
        const int before = live.Refreshes();
        w->snEditor->Model().PerformCommand(ecEditorTop);
        for (char c : std::string("<title>Second</title>")) w->snEditor->Model().PerformCommand(ecChar, c);
        EXPECT_EQ(live.Refreshes(), before);
        PELM_TRY_EQ(View(live)->title(), QStringLiteral("Second"), 30000);
        EXPECT_EQ(live.Refreshes(), before + 1);
        // Nothing is written beside the document.
        EXPECT_EQ(QDir(Path("site")).entryList(QDir::Files), QStringList{"page.html"});
        w->ModFlag(false);
    }
    EXPECT_EQ(TIniFile(FileNameBytes(Path("pelm.ini"))).IniReadNumber("Preview", "Live", 0), 1);
    auto again = Start();
    EXPECT_TRUE(again->LivePreview()->Active());
    again->LivePreview()->pnkServiceLivePreview->trigger();
    EXPECT_FALSE(again->LivePreview()->Active());
    EXPECT_TRUE(again->LivePreview()->pnlLivePreview->isHidden());
}

TEST(LivePreviewBase, GoesAtTheStartOfTheHeadUnlessThePageHasItsOwn) {
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/web/my site/"));
    const QByteArray tag = "<base href=\"file:///web/my%20site/\">";
    struct Case {
        QByteArray page, expected;
    };
    const Case cases[] = {
        {"<html><head><title>t</title></head></html>", "<html><head>" + tag + "<title>t</title></head></html>"},
        {"<HTML><HEAD lang=ru><TITLE>t</TITLE>", "<HTML><HEAD lang=ru>" + tag + "<TITLE>t</TITLE>"},
        // <header> is not <head>; the base then follows <html>.
        {"<html lang=ru><body><header>h</header>", "<html lang=ru>" + tag + "<body><header>h</header>"},
        {"<!DOCTYPE html>\n<p>x", "<!DOCTYPE html>" + tag + "\n<p>x"},
        {"<p>x</p>", tag + "<p>x</p>"},
        {"<head><base href=\"http://x/\"></head>", "<head><base href=\"http://x/\"></head>"},
    };
    for (const Case& c : cases) EXPECT_EQ(TLivePreview::WithBase(c.page, folder), c.expected) << c.page.constData();
}

// A page past the 2 MB a data: address can carry still shows, from a file in
// the cache folder, with its links read against the document's folder.
TEST_F(LivePreviewTest, PageBiggerThanTwoMegabytesShowsWithItsLinks) {
    QByteArray page = "<html><head><title>Big</title></head><body><img src=\"pic.svg\">\r\n";
    while (page.size() < 2'600'000) page += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\r\n";
    page += "<p id=last>end</p></body></html>\r\n";
    const QString doc = WriteFile("site/big.html", page);
    WriteFile("site/pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>");
    auto w = Start({doc});
    TLivePreview& live = *w->LivePreview();
    live.pnkServiceLivePreview->trigger();
    ASSERT_TRUE(live.Active());
    PELM_TRY_EQ(View(live)->title(), QStringLiteral("Big"), 60000);
    QWebEnginePage* p = View(live)->page();
    const QString cacheFile = live.CacheFileName();
    EXPECT_EQ(p->url(), QUrl::fromLocalFile(cacheFile));
    EXPECT_TRUE(QFileInfo::exists(cacheFile));
    EXPECT_EQ(RunScript(p, QStringLiteral("document.baseURI")).toString(),
              QUrl::fromLocalFile(Path("site/")).toString());
    EXPECT_EQ(RunScript(p, QStringLiteral("document.getElementById('last').textContent")).toString(), "end");
    PELM_TRY_EQ(RunScript(p, QStringLiteral("document.images[0].naturalWidth")).toInt(), 40, 10000);
    // Nothing beside the document; the cache file goes with the window.
    EXPECT_EQ(QDir(Path("site")).entryList(QDir::Files), QStringList({"big.html", "pic.svg"}));
    w.reset();
    EXPECT_FALSE(QFileInfo::exists(cacheFile));
}

}  // namespace
}  // namespace pelm::test
