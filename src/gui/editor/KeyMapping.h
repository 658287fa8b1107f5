#pragma once
// Qt key events in the terms of the editor's keystroke table: a key code (the
// table's codes: letters and digits as upper-case ASCII) and a shift state.
// Letters are taken by their Latin meaning, so that Ctrl+C is Ctrl+C whatever
// keyboard layout is active (the key carrying "С" in the Russian layout).
#include <QKeyEvent>
#include <QKeySequence>
#include <cstdint>

class QAction;
class QWidget;

#include "core/editor/TCodeEditTypes.h"

namespace pelm {

struct TEditKeyPress {
    uint8_t key = 0;  // 0: no key of the table
    TShiftState shift = 0;
};

// The Latin letter key of a Cyrillic letter of the ЙЦУКЕН layout (upper or
// lower case), or 0.
int LatinKeyOfCyrillic(char32_t c);

TEditKeyPress EditKeyOf(const QKeyEvent& event);
// The same press as a Qt key combination with a layout-independent key, to
// compare with menu shortcuts.
QKeyCombination LatinCombinationOf(const QKeyEvent& event);

// The enabled action of window (or of its children) whose one-key shortcut the
// press means under another layout, when the press itself is not that
// shortcut (Ctrl+Ё of a Russian layout for Ctrl+`); nullptr otherwise. Each
// command has its shortcut once, by its Latin key: a second shortcut for the
// same key under another layout would make Qt's shortcut map, which offers
// both meanings of the key, find two matches and run neither.
QAction* LayoutShortcutAction(const QKeyEvent& event, const QWidget& window);

}  // namespace pelm
