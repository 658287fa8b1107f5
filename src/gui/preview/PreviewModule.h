#pragma once
// The page preview's web engine lives in a module of its own (libpelm_preview.so),
// loaded when the first preview is opened: the program itself never links the
// engine, so a start that shows no page does not pay for loading it. What the
// program asks of the module goes through the abstract classes below; the
// module exports one function with C linkage, kPreviewModuleEntry, that gives
// its IPreviewModule.
#include <QIcon>
#include <QString>
#include <QUrl>

class QWidget;

namespace pelm {

class TfrPreview;

// The live preview's web view as the program sees it.
class ILiveView {
public:
    virtual ~ILiveView() = default;
    // The view itself (a QWebEngineView), to be put in a dock.
    virtual QWidget* Widget() = 0;
    // Shows a page from memory, its links read against base; the place the
    // reader had reached is given back once the page is loaded.
    virtual void ShowHtml(const QString& html, const QUrl& base) = 0;
    // Shows a page from a file, keeping the reader's place the same way.
    virtual void ShowFile(const QUrl& file) = 0;
};

class IPreviewModule {
public:
    virtual ~IPreviewModule() = default;
    // The built-in preview window over fileName (see TfrPreview.h); the caller owns it.
    virtual TfrPreview* NewPreviewWindow(const QString& fileName, QWidget* parent) = 0;
    // The live preview's view, owned by parent (its widget's parent).
    virtual ILiveView* NewLiveView(QWidget* parent) = 0;
};

// The exported entry: the module's interface, given the version of this
// header the program was built with (nullptr when the module was built with
// another) and the program's icon set, which the module's toolbar draws from.
using PreviewIconFunction = QIcon (*)(const QString& name);
using PreviewModuleEntry = IPreviewModule* (*)(int version, PreviewIconFunction icons);
inline constexpr int kPreviewModuleVersion = 1;
inline constexpr char kPreviewModuleEntry[] = "pelm_preview_module";

// The module, loaded (dlopen) on the first call; nullptr with the reason in *error when
// it cannot be loaded (a later call tries again). It is looked for in
// PELM_PREVIEW_MODULE when that names a file, else beside the program (a build
// folder), else in the installed library folder <prefix>/lib[/<multiarch>]/pelm.
IPreviewModule* LoadPreviewModule(QString* error);
// The files tried, in order.
QStringList PreviewModuleCandidates();
// The message shown when the module cannot be loaded.
QString PreviewModuleError(const QString& reason);

}  // namespace pelm
