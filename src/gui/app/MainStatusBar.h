#pragma once
// The main window's status bar and its six panels, named as in the window's
// form: the modified flag's picture, the file's path, the highlighter, the
// current tag, the selection mode and the "DONATE" button.

namespace pelm {

class TfrMain;

// Makes the panels in the window's status bar (TfrMain::barStatus, btnDonate).
void CreateStatusPanels(TfrMain& w);

}  // namespace pelm
