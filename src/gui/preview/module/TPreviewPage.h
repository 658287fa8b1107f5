#pragma once
// The web page under both previews. A previewed page may come from anywhere (a
// downloaded template, a colleague's project), so it is kept from the user's
// files and from the network:
//  - its scripts may not read local files: each local file is a origin of its
//    own, so no request of a script (XMLHttpRequest, fetch) reaches a file,
//    and the content of a frame or object holding another file or a folder
//    listing stays closed to it; the page's style sheets, pictures, scripts and
//    frames still load;
//  - the preview never goes to a remote address: a link the user clicks opens
//    in the desktop's browser (http, https, ftp and mail links), any other
//    navigation there (a script, a form, a redirect, a frame) is refused.
#include <QUrl>
#include <QWebEnginePage>
#include <functional>

namespace pelm {

class TPreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TPreviewPage(QObject* parent);

    // An address the preview shows itself: a local file, or a page the
    // program or the page made in memory (data:, blob:, about:).
    static bool IsLocal(const QUrl& url);
    // An address a clicked link may hand to the desktop's browser.
    static bool OpensOutside(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    // Decides a navigation asked for by this page (or by a window it opened,
    // into: the page it would have been shown in).
    bool decide(const QUrl& url, NavigationType type, bool isMainFrame);
};

}  // namespace pelm
