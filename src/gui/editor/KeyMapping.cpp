/*
 * Translates Qt key events into the editor's keystroke terms and into layout-independent Qt key
 * combinations. LatinQtKey is the shared core: in turn it tries the event's key, shifted-digit
 * symbols, the X scan code, the native virtual key, a Cyrillic-to-Latin lookup and Ctrl control
 * characters, so that a press yields a Latin letter or digit key when any of these reveals one.
 * EditKeyOf turns that key and the modifiers into the table's code and shift flags.
 * LatinCombinationOf gives the same press as a QKeyCombination, and LayoutShortcutAction compares
 * it with the window's action shortcuts.
 */
#include "gui/editor/KeyMapping.h"

#include <QAction>
#include <QGuiApplication>
#include <QWidget>

#include "core/editor/TCodeEditKeyStrokes.h"

namespace pelm {

namespace {

// The Russian layout's letters in the order of the Latin keys that carry them.
constexpr char16_t CyrillicUpper[] = u"ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ";  // A..Z

// A key of Qt's numbering for the letter and digit keys, from the event's own
// key, its native key symbol or its text.
int LatinQtKey(const QKeyEvent& event) {
    const int key = event.key();
    // Shifted digits arrive as their symbols; the table and the shortcuts name the digit.
    if (event.modifiers() & Qt::ShiftModifier) {
        // Index d holds the symbol that Shift gives on digit d's key in a US layout, so a key of
        // '@' maps to Qt::Key_0 + 2, Key_2.
        static const char shifted[] = ")!@#$%^&*(";
        for (int d = 0; d < 10; ++d)
            if (key == shifted[d]) return Qt::Key_0 + d;
        if (key == 0x2116) return Qt::Key_3;  // "№" of the Russian layout
        // Other layouts put other symbols on the digit row: the X server's key
        // codes 10..19 are that row, 1 to 0, whatever the layout.
        const quint32 code = event.nativeScanCode();
        // The scan-code fallback applies only on the xcb platform: code 10 gives (10 - 9) % 10 =
        // 1, Key_1, and code 19 gives 10 % 10 = 0, Key_0.
        if (code >= 10 && code <= 19 && QGuiApplication::platformName() == QLatin1String("xcb"))
            return Qt::Key_0 + static_cast<int>((code - 9) % 10);
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    // Some events still report the Latin keysym natively; lower case is folded to Qt's upper-case
    // letter keys, so 'c' becomes 'C', which equals Qt::Key_C.
    const quint32 native = event.nativeVirtualKey();
    if (native >= 'a' && native <= 'z') return static_cast<int>(native - 'a' + 'A');
    if (native >= 'A' && native <= 'Z') return static_cast<int>(native);
    // The key code itself may be the Cyrillic letter, such as the "С" of the Russian layout, which
    // gives Key_C.
    if (int latin = LatinKeyOfCyrillic(static_cast<char32_t>(key))) return latin;
    const QString text = event.text();
    if (!text.isEmpty()) {
        // Some events carry the Cyrillic letter only in their text.
        if (int latin = LatinKeyOfCyrillic(text.at(0).unicode())) return latin;
        // Control characters of Ctrl+letter.
        const char16_t c = text.at(0).unicode();
        // With Ctrl held, the text may be control code 1..26; code 3 gives Key_A + 2, Key_C.
        if (c >= 1 && c <= 26 && (event.modifiers() & Qt::ControlModifier)) return Qt::Key_A + (c - 1);
    }
    // Anything else, such as the arrows or the function keys, passes through unchanged.
    return key;
}

}  // namespace

int LatinKeyOfCyrillic(char32_t c) {
    if (c == U'Ё' || c == U'ё') return Qt::Key_QuoteLeft;
    char32_t upper = c;
    // Lower case moves to upper case by the fixed distance between а and А, because both cases are
    // contiguous runs; ё lies outside that run and is handled above.
    if (c >= U'а' && c <= U'я') upper = c - (U'а' - U'А');
    // A letter's index in the table is its Latin key: "С" at index 2 gives Key_C.
    for (int i = 0; i < 26; ++i)
        if (CyrillicUpper[i] == upper) return Qt::Key_A + i;
    // Six letters sit on punctuation keys rather than on letter keys.
    switch (upper) {
        case U'Х': return Qt::Key_BracketLeft;
        case U'Ъ': return Qt::Key_BracketRight;
        case U'Ж': return Qt::Key_Semicolon;
        case U'Э': return Qt::Key_Apostrophe;
        case U'Б': return Qt::Key_Comma;
        case U'Ю': return Qt::Key_Period;
        default: return 0;
    }
}

TEditKeyPress EditKeyOf(const QKeyEvent& event) {
    // key stays 0 when the press has no code in the table; callers read 0 as "no table key".
    TEditKeyPress press;
    const Qt::KeyboardModifiers m = event.modifiers();
    if (m & Qt::ShiftModifier) press.shift |= ssShift;
    if (m & Qt::ControlModifier) press.shift |= ssCtrl;
    if (m & Qt::AltModifier) press.shift |= ssAlt;
    const int key = LatinQtKey(event);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) press.key = static_cast<uint8_t>('A' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9) press.key = static_cast<uint8_t>('0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) press.key = static_cast<uint8_t>(VK_F1 + (key - Qt::Key_F1));
    else {
        switch (key) {
            case Qt::Key_Backspace: press.key = VK_BACK; break;
            case Qt::Key_Tab: press.key = VK_TAB; break;
            // Qt reports Shift+Tab as Backtab; the table sees Tab with Shift set.
            case Qt::Key_Backtab: press.key = VK_TAB; press.shift |= ssShift; break;
            case Qt::Key_Return:
            case Qt::Key_Enter: press.key = VK_RETURN; break;
            case Qt::Key_PageUp: press.key = VK_PRIOR; break;
            case Qt::Key_PageDown: press.key = VK_NEXT; break;
            case Qt::Key_End: press.key = VK_END; break;
            case Qt::Key_Home: press.key = VK_HOME; break;
            case Qt::Key_Left: press.key = VK_LEFT; break;
            case Qt::Key_Up: press.key = VK_UP; break;
            case Qt::Key_Right: press.key = VK_RIGHT; break;
            case Qt::Key_Down: press.key = VK_DOWN; break;
            case Qt::Key_Insert: press.key = VK_INSERT; break;
            case Qt::Key_Delete: press.key = VK_DELETE; break;
            // Escape and Space use their ASCII codes.
            case Qt::Key_Escape: press.key = 27; break;
            case Qt::Key_Space: press.key = 32; break;
            default: break;
        }
    }
    return press;
}

QKeyCombination LatinCombinationOf(const QKeyEvent& event) {
    // Only the four command modifiers are kept, so keypad or group-switch flags don't prevent a
    // match with a shortcut.
    Qt::KeyboardModifiers m = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = LatinQtKey(event);
    // Backtab becomes Shift+Tab, the form that shortcuts are written in.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        m |= Qt::ShiftModifier;
    }
    return QKeyCombination(m, static_cast<Qt::Key>(key));
}

QAction* LayoutShortcutAction(const QKeyEvent& event, const QWidget& window) {
    const QKeyCombination latin = LatinCombinationOf(event);
    // No action is returned when the key stays unresolved, or when the Latin form equals the press
    // as Qt sees it, since Qt's own shortcut map then matches it.
    if (latin.key() == Qt::Key_unknown || latin.key() == 0 || latin == event.keyCombination()) return nullptr;
    const QKeySequence pressed(latin);
    for (QAction* a : window.findChildren<QAction*>()) {
        // Disabled actions and actions bound to a single widget are skipped; the first match in
        // findChildren order wins.
        if (!a->isEnabled() || a->shortcutContext() == Qt::WidgetShortcut) continue;
        for (const QKeySequence& s : a->shortcuts())
            if (s == pressed) return a;
    }
    return nullptr;
}

}  // namespace pelm
