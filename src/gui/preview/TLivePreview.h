#pragma once
// The live preview: a dock beside the editor that shows the page as the text
// stands, refreshed from memory half a second after the typing stops (no file
// is written; relative links resolve against the document's folder, and the
// scroll position is kept). Off by default; the switch is kept in pelm.ini,
// section "Preview", key "Live". The web view is made only when the dock is
// first switched on, so the web engine (the preview module, PreviewModule.h)
// never loads for a user who does not.
#include <QObject>
#include <QByteArray>
#include <QString>
#include <QUrl>

#include "core/platform/SafeWrite.h"

class QAction;
class QDockWidget;
class QTimer;

namespace pelm {

class ILiveView;
class Prompts;
class TfrMain;

class TLivePreview : public QObject {
    Q_OBJECT
public:
    TLivePreview(TfrMain& main, Prompts& prompts);
    ~TLivePreview() override;

    // The Service menu's item and the standard toolbar's toggle.
    void CreateMenus();
    // Switches the dock on as pelm.ini remembers it (after the settings are read).
    void Restore();
    void pnkServiceLivePreviewClick(bool on);

    bool Active() const;
    // Milliseconds between the last change of the text and the refresh.
    static constexpr int kDelay = 500;

    QDockWidget* pnlLivePreview = nullptr;
    QAction* pnkServiceLivePreview = nullptr;
    // The web view (a QWebEngineView), made on first use by the preview module.
    QWidget* brsLivePreview = nullptr;
    // Refreshes made so far (tests).
    int Refreshes() const { return refreshes_; }

    // Shows the text as it stands now.
    void Refresh();

    // The web engine takes a page from memory as a data: address of at most
    // 2 MB (base64, 4 bytes for every 3); a bigger page is written to a file
    // in the user's cache folder (never beside the document) and loaded from
    // there, with a <base> giving the document's folder for its links.
    static constexpr qsizetype kMaxInMemory = 1'500'000;
    // The folder of the big pages' files: the user's cache folder.
    static QString CacheFolder();
    // The file the page shown last was written to ("live-preview-XXXXXX.htm",
    // a new one for each refresh); empty when the page came from memory.
    QString CacheFileName() const;
    // The page with <base href="folder"> put at the start of its <head> (after
    // <html> or the doctype when it has none), unless it has a <base> of its own.
    static QByteArray WithBase(const QByteArray& html, const QUrl& folder);

private:
    void setActive(bool on);
    // Writes the page to CacheFileName(); the name, or empty when it fails.
    QString WriteCacheFile(const QByteArray& html);

    TfrMain& main_;
    Prompts& prompts_;
    ILiveView* view_ = nullptr;  // brsLivePreview's interface
    QTimer* timer_ = nullptr;
    int refreshes_ = 0;
    TOwnFile cacheFile_;  // written by a big page; removed with the next one or with the preview
};

}  // namespace pelm
