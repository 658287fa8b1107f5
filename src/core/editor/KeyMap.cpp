/*
 * Rebinds Ctrl+Y in a keystroke table, picks a command's menu shortcut from that table, and spells
 * a shortcut as menu text. A shortcut's low byte is the key, and its sc flags are the modifiers.
 */
#include "core/editor/KeyMap.h"

#include <bit>

namespace pelm {

void ApplyCtrlYKey(TCodeEditKeyStrokes& keys, TCtrlYKey map) {
    // Both Y bindings are removed first, so the two the chosen map adds take the place of whatever
    // those keys had.
    keys.Remove('Y', ssCtrl);
    keys.Remove('Y', ssCtrl | ssShift);
    if (map == TCtrlYKey::Redo) {
        keys.Add(ecRedo, 'Y', ssCtrl);
        keys.Add(ecDeleteLine, 'Y', ssCtrl | ssShift);
    } else {
        keys.Add(ecDeleteLine, 'Y', ssCtrl);
        keys.Add(ecDeleteEOL, 'Y', ssCtrl | ssShift);
    }
}

TShortCut MenuShortCut(const TCodeEditKeyStrokes& keys, TCodeEditorCommand command) {
    TShortCut best = 0;
    // Four is more than the three modifiers that can be counted, so the first letter key found
    // always wins; the strict comparison keeps the earliest of equally few.
    int fewest = 4;
    for (int i = 0; i < keys.Count(); ++i) {
        const TCodeEditKeyStroke& k = keys.Items(i);
        const int key = k.ShortCut & 0xFF;
        // Two-stroke bindings and keys outside A to Z are never offered to a menu.
        if (k.Command != command || k.ShortCut2 != 0 || key < 'A' || key > 'Z') continue;
        const int modifiers = std::popcount(static_cast<unsigned>(k.ShortCut & (scShift | scCtrl | scAlt)));
        if (modifiers < fewest) {
            fewest = modifiers;
            best = k.ShortCut;
        }
    }
    return best;
}

std::string ShortCutText(TShortCut shortCut) {
    if (shortCut == 0) return {};
    std::string text;
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scAlt) text += "Alt+";
    const int key = shortCut & 0xFF;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return text + static_cast<char>(key);
    switch (key) {
        case VK_BACK: return text + "Backspace";
        case VK_TAB: return text + "Tab";
        case VK_RETURN: return text + "Enter";
        case VK_PRIOR: return text + "PgUp";
        case VK_NEXT: return text + "PgDown";
        case VK_END: return text + "End";
        case VK_HOME: return text + "Home";
        case VK_LEFT: return text + "Left";
        case VK_UP: return text + "Up";
        case VK_RIGHT: return text + "Right";
        case VK_DOWN: return text + "Down";
        case VK_INSERT: return text + "Ins";
        case VK_DELETE: return text + "Del";
        case VK_F1: return text + "F1";
        // Any other key is shown as two hexadecimal digits of its code; for example, code 186
        // gives "0xBA" after the modifiers.
        default: return text + "0x" + std::string(1, "0123456789ABCDEF"[key >> 4]) + "0123456789ABCDEF"[key & 15];
    }
}

}  // namespace pelm
