#pragma once
// The page preview of the main window: the temporary page written beside the
// document (or, for a new document, in the program's folder), the built-in
// preview window over it, and the two external browsers named in pelm.ini.
// It owns the File menu's "Встроенный браузер" item and the toolbar's
// "Просмотр" button, and answers the browsers' items that the menus create
// and ApplyOptions names.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "core/platform/SafeWrite.h"

class QAction;

namespace pelm {

class Prompts;
class TfrMain;
class TfrPreview;

// The folder that takes a new document's page: the program's folder when it
// can be written, else the user's cache folder (made when missing). Both end in "/".
QString NewDocumentPreviewFolder(const QString& programDir);

class TPreviewController : public QObject {
    Q_OBJECT
public:
    TPreviewController(TfrMain& main, Prompts& prompts);
    ~TPreviewController() override;

    // The built-in item at the top of the preview submenu, the toolbar button,
    // and the browsers' items connected.
    void CreateMenus();

    // The full name of the temporary page as the last SaveTempPreview set it.
    const QString& PreviewFileName() const { return previewFileName_; }
    // Makes a new page and writes the editor's lines there the way a save
    // writes the document (same encoding and line breaks); the document's
    // name, file and modified flag stay as they are. The page is a hidden
    // file of the program's own beside the document (".a.html-preview-XXXXXX.htm";
    // a new document's in NewDocumentPreviewFolder), created exclusively:
    // never a file that was there, never through a link. The page made before
    // is removed first, so an external browser's page lasts until the next
    // preview or the end of the program. Throws the create error when the
    // page cannot be made or written.
    void SaveTempPreview();
    // Removes the last page, if it is still the file this program made.
    void RemovePage();

    // The commands; each reports its own errors.
    void pnkFilePreviewPelmClick();
    void pnkFilePreview1stClick() { ExternalBrowser(1); }
    void pnkFilePreview2ndClick() { ExternalBrowser(2); }
    void ExternalBrowser(int n);

    QAction* pnkFilePreviewPelm = nullptr;
    QAction* pnktbxFilePreviewPelm = nullptr;

    // Tests: the preview window, once its page is loading, is handed to this
    // hook instead of being shown modally; it is destroyed and the page
    // deleted afterwards as usual.
    std::function<void(TfrPreview&)> OnPreviewShown;

private:
    std::string pagePrefix() const;
    void writePage(int fd);

    TfrMain& main_;
    Prompts& prompts_;
    QString previewFileName_;
    TOwnFile page_;
};

}  // namespace pelm
