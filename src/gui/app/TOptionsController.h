#pragma once
// The settings of pelm.ini pushed into the main window: the options into the
// editor, the recent-files list, the theme, the browser menu items, the
// autocorrect list, the tag list and the checkers; then the look: the key
// map, the editor's font and the highlighters' colours. The window keeps the
// options read (TfrMain::Options); this class does the pushing.
#include <QString>

namespace pelm {

class TfrMain;

class TOptionsController {
public:
    explicit TOptionsController(TfrMain& main) : main_(main) {}

    void ApplyOptions();
    void ApplyLook();
    // The editor's font of a face and a pixel size, and the gutter's, the same
    // face in proportion.
    void SetEditorFonts(const QString& family, int pixelSize);

private:
    TfrMain& main_;
};

}  // namespace pelm
