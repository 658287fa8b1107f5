// The preview module's one exported function and the program's icon set seen
// from inside the module.
#include "gui/preview/PreviewModule.h"
#include "gui/preview/TfrPreview.h"
#include "gui/preview/module/ModuleSupport.h"
#include "gui/preview/module/TLiveView.h"
#include "gui/ui/Icons.h"

namespace pelm {

namespace {

PreviewIconFunction hostIcons = nullptr;

class TPreviewModule final : public IPreviewModule {
public:
    TfrPreview* NewPreviewWindow(const QString& fileName, QWidget* parent) override {
        PrepareWebEngine();
        return new TfrPreview(fileName, parent);
    }
    ILiveView* NewLiveView(QWidget* parent) override {
        PrepareWebEngine();
        return new TLiveView(parent);
    }
};

}  // namespace

void SetHostIcons(PreviewIconFunction icons) {
    hostIcons = icons;
}

// The module's own PelmIcon: the program's, so that the icons it makes are
// the program's icons (PelmIconName knows them).
QIcon PelmIcon(const QString& name) {
    return hostIcons ? hostIcons(name) : QIcon();
}

}  // namespace pelm

extern "C" Q_DECL_EXPORT pelm::IPreviewModule* pelm_preview_module(int version, pelm::PreviewIconFunction icons) {
    if (version != pelm::kPreviewModuleVersion) return nullptr;
    pelm::SetHostIcons(icons);
    static pelm::TPreviewModule module;
    return &module;
}
