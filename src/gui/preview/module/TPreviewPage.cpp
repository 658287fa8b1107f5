#include "gui/preview/module/TPreviewPage.h"

#include <QDesktopServices>
#include <QWebEngineSettings>

namespace pelm {

namespace {

// The page a link with a target of its own (target="_blank", window.open)
// would open in: it shows nothing, hands the address it is asked for to the
// preview that opened it, and goes.
class TWindowCatcher final : public QWebEnginePage {
public:
    TWindowCatcher(QWebEnginePage* opener, std::function<bool(const QUrl&, NavigationType)> decide)
        : QWebEnginePage(opener), decide_(std::move(decide)) {
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame) return false;
        if (!done_) {
            done_ = true;
            // A local page goes into the preview itself, as a link without a target would.
            if (decide_(url, type) && parent()) static_cast<QWebEnginePage*>(parent())->setUrl(url);
            deleteLater();
        }
        return false;
    }

private:
    std::function<bool(const QUrl&, NavigationType)> decide_;
    bool done_ = false;
};

}  // namespace

TPreviewPage::TPreviewPage(QObject* parent) : QWebEnginePage(parent) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

bool TPreviewPage::IsLocal(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
           scheme == QLatin1String("about");
}

bool TPreviewPage::OpensOutside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
           scheme == QLatin1String("mailto");
}

bool TPreviewPage::decide(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (IsLocal(url)) return true;
    // Only the user's own click on a link sends an address out, and then to
    // the desktop's browser, never into this page.
    if (isMainFrame && type == NavigationTypeLinkClicked && OpensOutside(url)) QDesktopServices::openUrl(url);
    return false;
}

bool TPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return decide(url, type, isMainFrame);
}

QWebEnginePage* TPreviewPage::createWindow(WebWindowType) {
    return new TWindowCatcher(this, [this](const QUrl& url, NavigationType type) { return decide(url, type, true); });
}

}  // namespace pelm
