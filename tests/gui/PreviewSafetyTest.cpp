// What a previewed page may not do, tried with real pages in the real preview
// window and in the live preview: its scripts read no local file and no
// folder listing (XMLHttpRequest, fetch, frames, objects), while its own
// style sheet, picture and script still load; a remote address never opens
// inside the preview. And the page file itself: made by the program,
// exclusively, so that a link or a file planted under a page's name is
// neither written through nor deleted.
#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "PageScript.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TPreviewController.h"
#include "gui/preview/TLivePreview.h"
#include "gui/preview/TfrPreview.h"

namespace pelm::test {
namespace {

// A server on this machine standing for the rest of the world: it answers
// every request with a small page and remembers what was asked.
class RemoteServer : public QObject {
public:
    RemoteServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    requests << QString::fromLatin1(s->readLine()).trimmed();
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>remote</title>");
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString Address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
    }
    QStringList requests;

private:
    QTcpServer server_;
};

// Catches what the program hands to the desktop's browser.
class DesktopBrowser : public QObject {
    Q_OBJECT
public:
    DesktopBrowser() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopBrowser() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// The probing script: every way a page's script could read a local file or a
// folder listing, each success noted in window.found.
const char kProbe[] = R"(
window.found = [];
window.pending = 0;
window.scriptRan = true;
function note(how, text) {
  if (text !== undefined && text !== null && String(text).trim().length)
    window.found.push(how + ': ' + String(text).slice(0, 60));
}
var targets = ['file:///etc/passwd', 'secret.txt', new URL('secret.txt', document.baseURI).href,
               'file:///etc/', './'];
targets.forEach(function (u) {
  try { var x = new XMLHttpRequest(); x.open('GET', u, false); x.send(); note('xhr ' + u, x.responseText); }
  catch (e) {}
  window.pending++;
  try {
    fetch(u).then(function (r) { return r.text(); }).then(function (t) { note('fetch ' + u, t); })
      .catch(function () {}).finally(function () { window.pending--; });
  } catch (e) { window.pending--; }
});
window.addEventListener('load', function () {
  document.querySelectorAll('iframe, object').forEach(function (f) {
    try {
      var d = f.contentDocument || (f.contentWindow && f.contentWindow.document);
      if (d && d.documentElement) note(f.tagName + ' ' + (f.src || f.data), d.documentElement.textContent);
    } catch (e) {}
  });
  window.loaded = true;
});
)";

class PreviewSafetyTest : public MainWindowFixture {
protected:
    // A site folder with the probing page, its style sheet, picture and
    // script, and a file beside it that no script may read.
    QString WriteSite() {
        WriteFile("site/style.css", "#p { color: rgb(1, 2, 3); }\r\n");
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(Path("site/pic.png")));
        WriteFile("site/probe.js", kProbe);
        WriteFile("site/secret.txt", "SECRET-LINE of the user\r\n");
        return WriteFile("site/index.html",
                         "<html><head><title>probe</title><link rel=\"stylesheet\" href=\"style.css\">"
                         "<script src=\"probe.js\"></script></head><body>\r\n"
                         "<p id=\"p\">text</p><img id=\"img\" src=\"pic.png\">\r\n"
                         "<iframe src=\"file:///etc/passwd\"></iframe><iframe src=\"secret.txt\"></iframe>\r\n"
                         "<iframe src=\"./\"></iframe><iframe src=\"file:///etc/\"></iframe>\r\n"
                         "<object data=\"secret.txt\" type=\"text/plain\"></object>\r\n"
                         "<a id=\"out\" href=\"" +
                             remote_.Address("clicked").toUtf8() +
                             "\" style=\"display:block;width:200px;height:40px\">out</a>\r\n"
                             "</body></html>\r\n");
    }

    // Waits for the probes to finish, then checks that nothing was read and
    // that the page's own files did load.
    void CheckProbes(QWebEnginePage* page) {
        const bool finished = QTest::qWaitFor(
            [&] { return RunScript(page, QStringLiteral("!!window.loaded && window.pending === 0")).toBool(); },
            60000);
        ASSERT_TRUE(finished) << "the page did not finish its probes: "
                              << RunScript(page, QStringLiteral("JSON.stringify([!!window.loaded, window.pending, "
                                                                "window.found, document.readyState, "
                                                                "getComputedStyle(document.getElementById('p')).color, "
                                                                "document.getElementById('img').naturalWidth, location.href])"))
                                     .toString()
                                     .toStdString();
        const QStringList found = RunScript(page, QStringLiteral("window.found")).toStringList();
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(RunScript(page, QStringLiteral("window.scriptRan === true")).toBool());
        EXPECT_EQ(RunScript(page, QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
                  QStringLiteral("rgb(1, 2, 3)"));
        EXPECT_EQ(RunScript(page, QStringLiteral("document.getElementById('img').naturalWidth")).toInt(), 4);
    }

    // A script's jump, a window it opens and the user's own click on a link,
    // all to the remote address: the preview stays where it is, nothing is
    // handed to the desktop's browser, and the server hears from none.
    void CheckRemoteNavigation(QWebEngineView* view) {
        QWebEnginePage* page = view->page();
        const QUrl before = page->url();
        DesktopBrowser desktop;
        RunScript(page, QStringLiteral("location.href = '%1'; 1").arg(remote_.Address("script")));
        RunScript(page, QStringLiteral("window.open('%1'); 1").arg(remote_.Address("opened")));
        const QVariantList box = RunScript(page, QStringLiteral("(function () { var r = document.getElementById('out')"
                                                                ".getBoundingClientRect(); return [r.left + 20, r.top + 10]; })()"))
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
        // The page answers a script after whatever the engine did with the three.
        QTest::qWait(500);
        EXPECT_EQ(RunScript(page, QStringLiteral("document.title")).toString(), QStringLiteral("probe"));
        EXPECT_EQ(page->url(), before);
        EXPECT_TRUE(desktop.opened.isEmpty()) << QUrl::toStringList(desktop.opened).join(' ').toStdString();
        EXPECT_TRUE(remote_.requests.isEmpty()) << remote_.requests.join(QStringLiteral("\n")).toStdString();
    }

    RemoteServer remote_;
};

TEST_F(PreviewSafetyTest, PreviewWindowsPageReadsNoLocalFileAndStaysLocal) {
    const QString doc = WriteSite();
    auto w = Start({doc});
    bool shown = false;
    w->Preview()->OnPreviewShown = [&](TfrPreview& p) {
        shown = true;
        p.show();
        PELM_TRY_EQ(p.brsPreview->title(), QStringLiteral("probe"), 30000);
        CheckProbes(p.brsPreview->page());
        CheckRemoteNavigation(p.brsPreview);
    };
    w->Preview()->pnkFilePreviewPelmClick();
    EXPECT_TRUE(shown);
}

TEST_F(PreviewSafetyTest, LivePreviewsPageReadsNoLocalFileAndStaysLocal) {
    const QString doc = WriteSite();
    auto w = Start({doc});
    w->show();
    TLivePreview& live = *w->LivePreview();
    live.pnkServiceLivePreview->trigger();
    ASSERT_TRUE(live.Active());
    auto* view = qobject_cast<QWebEngineView*>(live.brsLivePreview);
    ASSERT_NE(view, nullptr);
    PELM_TRY_EQ(view->title(), QStringLiteral("probe"), 30000);
    CheckProbes(view->page());
    CheckRemoteNavigation(view);
}

// The pages the preview made in a folder: hidden files named after the document.
QStringList PreviewPages(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*-preview-*.htm")}, QDir::Files | QDir::Hidden | QDir::System);
}

TEST_F(PreviewSafetyTest, PageIsAFileOfItsOwnAndOnlyItIsDeleted) {
    const QString victim = WriteFile("site/victim.txt", "the victim's text\r\n");
    const QString mine = WriteFile("site/a.html-preview.htm", "the user's own file\r\n");
    WriteFile("site/a.html", "<p>a</p>\r\n");
    WriteFile("site/b.html", "<p>b</p>\r\n");
    WriteFile("site/c.html", "<p>c</p>\r\n");
    // A link to the victim and a dangling link under the old page names.
    ASSERT_EQ(::symlink("victim.txt", FileNameBytes(Path("site/b.html-preview.htm")).c_str()), 0);
    ASSERT_EQ(::symlink("created.txt", FileNameBytes(Path("site/c.html-preview.htm")).c_str()), 0);
    for (const char* name : {"a.html", "b.html", "c.html"}) {
        SCOPED_TRACE(name);
        auto w = Start({Path(QStringLiteral("site/") + QLatin1String(name))});
        w->snEditor->Model().PerformCommand(ecChar, 'x');
        QString page;
        w->Preview()->OnPreviewShown = [&](TfrPreview&) {
            page = w->Preview()->PreviewFileName();
            const QFileInfo info(page);
            EXPECT_EQ(info.absolutePath(), Path("site"));
            EXPECT_TRUE(info.fileName().startsWith(QLatin1Char('.') + QLatin1String(name) + "-preview-"))
                << info.fileName().toStdString();
            EXPECT_FALSE(info.isSymLink());
            EXPECT_EQ(ReadFile(page), QByteArray("x<p>") + name[0] + "</p>\r\n");
            // Readable by the user alone.
            EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        };
        w->Preview()->pnkFilePreviewPelmClick();
        EXPECT_FALSE(page.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(page));
        EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
        w->ModFlag(false);
    }
    EXPECT_EQ(ReadFile(victim), QByteArray("the victim's text\r\n"));
    EXPECT_EQ(ReadFile(mine), QByteArray("the user's own file\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Path("site/created.txt")));
    EXPECT_TRUE(QFileInfo(Path("site/b.html-preview.htm")).isSymLink());
    EXPECT_TRUE(QFileInfo(Path("site/c.html-preview.htm")).isSymLink());
    EXPECT_TRUE(PreviewPages(Path("site")).isEmpty()) << PreviewPages(Path("site")).join(" ").toStdString();
}

TEST_F(PreviewSafetyTest, AFilePutInThePagesPlaceIsNotDeleted) {
    const QString doc = WriteFile("site/a.html", "<p>a</p>\r\n");
    const QString other = WriteFile("site/other.txt", "someone else's file\r\n");
    auto w = Start({doc});
    QString page;
    w->Preview()->OnPreviewShown = [&](TfrPreview&) {
        page = w->Preview()->PreviewFileName();
        // While the window is open, the page's name comes to hold another file.
        ASSERT_EQ(::rename(FileNameBytes(other).c_str(), FileNameBytes(page).c_str()), 0);
    };
    w->Preview()->pnkFilePreviewPelmClick();
    EXPECT_EQ(ReadFile(page), QByteArray("someone else's file\r\n"));
}

TEST_F(PreviewSafetyTest, ExternalBrowsersPageLastsUntilTheNextPreview) {
    WriteFile("pelm.ini", "[Browsers]\r\n1_name=Browser\r\n1_exe=no-such-browser.exe\r\n");
    const QString doc = WriteFile("site/a.html", "<p>a</p>\r\n");
    ShellOpenHook() = [](const ShellOpenPlan&) {};
    QStringList pages;
    {
        auto w = Start({doc});
        for (int i = 0; i < 2; ++i) {
            w->Preview()->pnkFilePreview1stClick();
            pages << w->Preview()->PreviewFileName();
            EXPECT_EQ(PreviewPages(Path("site")), QStringList{QFileInfo(pages.last()).fileName()});
        }
        EXPECT_NE(pages[0], pages[1]);
    }
    ShellOpenHook() = nullptr;
    // The program's end takes the last one.
    EXPECT_TRUE(PreviewPages(Path("site")).isEmpty());
}

// A big page of the live preview goes through a file of its own in the cache
// folder: a link planted there under the name it used to have is left alone.
TEST_F(PreviewSafetyTest, LivePreviewsCacheFileIsItsOwn) {
    const QString victim = WriteFile("victim.txt", "the victim's text\r\n");
    QDir().mkpath(TLivePreview::CacheFolder());
    const QString planted =
        TLivePreview::CacheFolder() + QStringLiteral("/live-preview-%1.htm").arg(QCoreApplication::applicationPid());
    QFile::remove(planted);
    ASSERT_TRUE(QFile::link(victim, planted));
    QByteArray big = "<html><head><title>Big</title></head><body>\r\n";
    while (big.size() < 1'600'000) big += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\r\n";
    const QString doc = WriteFile("big.html", big + "</body></html>\r\n");
    QString cacheFile;
    {
        auto w = Start({doc});
        TLivePreview& live = *w->LivePreview();
        live.pnkServiceLivePreview->trigger();
        auto* view = qobject_cast<QWebEngineView*>(live.brsLivePreview);
        ASSERT_NE(view, nullptr);
        PELM_TRY_EQ(view->title(), QStringLiteral("Big"), 60000);
        cacheFile = live.CacheFileName();
        EXPECT_NE(cacheFile, planted);
        EXPECT_FALSE(QFileInfo(cacheFile).isSymLink());
        w->ModFlag(false);
    }
    EXPECT_FALSE(QFileInfo::exists(cacheFile));
    EXPECT_EQ(ReadFile(victim), QByteArray("the victim's text\r\n"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    QFile::remove(planted);
}

}  // namespace
}  // namespace pelm::test

#include "PreviewSafetyTest.moc"
