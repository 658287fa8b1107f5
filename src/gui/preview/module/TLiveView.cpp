#include "gui/preview/module/TLiveView.h"

#include <QWebEnginePage>

#include "gui/preview/module/TPreviewPage.h"

namespace pelm {

TLiveView::TLiveView(QWidget* parent) : QWebEngineView(parent) {
    // The page's scripts are kept from the user's files and the network (TPreviewPage.h).
    setPage(new TPreviewPage(this));
    // The place the reader had reached, given back after each refresh.
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        if (scroll_.isNull()) return;
        page()->runJavaScript(QStringLiteral("window.scrollTo(%1, %2);").arg(scroll_.x()).arg(scroll_.y()));
    });
}

void TLiveView::ShowHtml(const QString& html, const QUrl& base) {
    scroll_ = page()->scrollPosition();
    setHtml(html, base);
}

void TLiveView::ShowFile(const QUrl& file) {
    scroll_ = page()->scrollPosition();
    load(file);
}

}  // namespace pelm
