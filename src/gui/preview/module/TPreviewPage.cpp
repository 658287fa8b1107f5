#include "gui/preview/module/TPreviewPage.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>

namespace pelm {

namespace {

// The page a link with a target of its own (target="_blank", window.open)
// would open in: it shows nothing, puts a local address into the preview that
// opened it, refuses any other, and goes.
class TWindowCatcher final : public QWebEnginePage {
public:
    explicit TWindowCatcher(QWebEnginePage* opener) : QWebEnginePage(opener), opener_(opener) {
        setUrlRequestInterceptor(new TPreviewGuard(this));
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && !done_) {
            done_ = true;
            if (TPreviewPage::IsLocal(url) && url.isLocalFile()) opener_->setUrl(url);
            deleteLater();
        }
        return false;
    }

private:
    QWebEnginePage* opener_;
    bool done_ = false;
};

}  // namespace

bool TPreviewGuard::FrameAllowed(const QUrl& url, const QUrl& top) {
    if (!top.isLocalFile()) return false;
    const QFileInfo file(url.toLocalFile());
    static const QStringList pages = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("xhtml"),
                                      QStringLiteral("shtml")};
    if (!file.isFile() || !pages.contains(file.suffix().toLower())) return false;
    const QString folder = QFileInfo(QFileInfo(top.toLocalFile()).absolutePath()).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

void TPreviewGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    // Remote addresses follow the engine's own rules for local pages (and
    // TPreviewPage refuses to go there); pages made in memory are the page's own.
    if (!url.isLocalFile()) return;
    switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:  // the page, and local pages it leads to
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeScript:
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
            if (FrameAllowed(url, info.firstPartyUrl())) return;
            break;
        default:  // a script's own requests, workers, pings, prefetches, plugins
            break;
    }
    info.block(true);
}

TPreviewPage::TPreviewPage(QObject* parent) : QWebEnginePage(parent) {
    setUrlRequestInterceptor(new TPreviewGuard(this));
}

bool TPreviewPage::IsLocal(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
           scheme == QLatin1String("about");
}

bool TPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return IsLocal(url);
}

QWebEnginePage* TPreviewPage::createWindow(WebWindowType) {
    return new TWindowCatcher(this);
}

}  // namespace pelm
