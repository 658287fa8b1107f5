#pragma once
// The live preview's web view: the page from memory or from a file, and the
// reader's scroll position kept across refreshes.
#include <QPointF>
#include <QWebEngineView>

#include "gui/preview/PreviewModule.h"

namespace pelm {

class TLiveView : public QWebEngineView, public ILiveView {
    Q_OBJECT
public:
    explicit TLiveView(QWidget* parent);

    QWidget* Widget() override { return this; }
    void ShowHtml(const QString& html, const QUrl& base) override;
    void ShowFile(const QUrl& file) override;

private:
    QPointF scroll_;
};

}  // namespace pelm
