#pragma once
// The one choice the user has over the editor's keys: what Ctrl+Y does. The
// classic table deletes the line with it (Ctrl+Shift+Y deletes to the end of
// the line); the other map makes it Redo, as in most editors today, and moves
// the line deletion to Ctrl+Shift+Y. Also the key a menu shows for a command.
#include <string>

#include "core/editor/TCodeEditKeyStrokes.h"

namespace pelm {

enum class TCtrlYKey { DeleteLine = 0, Redo = 1 };

// Binds Ctrl+Y and Ctrl+Shift+Y as the map says; every other key is left alone.
void ApplyCtrlYKey(TCodeEditKeyStrokes& keys, TCtrlYKey map);

// The key a menu shows for a command: among the keys bound to it, a letter
// with the fewest modifiers (the first in table order of those); 0 when no
// letter key runs it.
TShortCut MenuShortCut(const TCodeEditKeyStrokes& keys, TCodeEditorCommand command);

// "Ctrl+Shift+Z": the modifiers in the order Ctrl, Shift, Alt, then the key
// (letters and digits as themselves, the named keys of the table by their
// usual names); empty for 0.
std::string ShortCutText(TShortCut shortCut);

}  // namespace pelm
