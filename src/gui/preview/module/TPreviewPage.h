#pragma once
// The web page under both previews. A previewed page may come from anywhere (a
// downloaded template, a colleague's project), so what it may reach is cut
// down to what showing it needs:
//  - of local files it loads its style sheets, pictures, fonts, media and
//    scripts, and as frames or objects only pages (.htm, .html, .xhtml, .shtml)
//    in its own folder or below; no request of a script (XMLHttpRequest,
//    fetch, workers, pings) reaches a local file, and no frame or object shows
//    another kind of file or a folder listing, so no script can read them;
//  - it never goes to a remote address: a link, a script, a form or a frame
//    that leads there is refused, and the page stays as it was.
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEnginePage>

namespace pelm {

// The request rules above, for the pages of one previewed page.
class TPreviewGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    // Whether a page shown at top may load url as a frame: a page file in its
    // folder or below.
    static bool FrameAllowed(const QUrl& url, const QUrl& top);
};

class TPreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TPreviewPage(QObject* parent);

    // An address the preview shows itself: a local file, or a page the
    // program or the page made in memory (data:, blob:, about:).
    static bool IsLocal(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace pelm
