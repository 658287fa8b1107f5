/*
 * Converts between marker text and editor state, and drives the editor with typed steps. Load
 * parses the markers into buffer lines, a caret and the two selection ends, then installs them
 * with an empty undo history. Show walks every column of every line and prints the markers back,
 * so a Load followed by a Show gives back the same notation. Keys sends brace names as commands
 * and other characters as typed text. Apply runs the three in that order, so a test states only
 * before, steps and after.
 */
#include "EditorTestUtil.h"

#include <map>
#include <stdexcept>
#include <vector>

using namespace pelm;

namespace editortest {

void Load(TCustomCodeEdit& e, std::string_view marked) {
    // Starts with one empty line so an empty input still gives one line; each '\n' opens another.
    std::vector<std::string> lines(1);
    // A Line of 0 in open means no selection was marked.
    TBufferCoord caret{1, 1}, open{0, 0}, close{0, 0};
    bool haveCaret = false;
    int virt = 0;
    for (char c : marked) {
        // The column is one past the text read so far on this line, so a marker names the column
        // where the next character would go.
        TBufferCoord here{static_cast<int>(lines.back().size()) + 1, static_cast<int>(lines.size())};
        // Pending '~' columns go into the next marker's column and are then reset: "ab~~|" gives
        // line "ab" with the caret at column 3+2=5.
        if (c == '\n') lines.emplace_back();
        else if (c == '~') ++virt;
        else if (c == '|') { caret = here; caret.Column += virt; virt = 0; haveCaret = true; }
        else if (c == '[') { open = here; open.Column += virt; virt = 0; }
        else if (c == ']') { close = here; close.Column += virt; virt = 0; }
        else lines.back() += c;
    }
    // The lines are filled before the undo history is dropped and the modified flag cleared, so
    // loading is never an undo step and tests start unmodified.
    e.Lines().Clear();
    for (auto& l : lines) e.Lines().Add(l);
    e.DiscardUndo();
    e.SetModified(false);
    // With no caret marker the caret takes the close end of a selection, or 1:1 when nothing is
    // marked.
    if (!haveCaret) caret = open.Line ? close : TBufferCoord{1, 1};
    e.SetCaretPos(caret);
    if (open.Line) {
        // The anchor is whichever end the caret is not on: "[ab|]" anchors at '[', "[|ab]" at ']'.
        TBufferCoord anchor = caret == open ? close : open;
        e.SetSelection(anchor, caret);
        // The caret is set again when the selection call left it elsewhere, so a column past the
        // line's end survives.
        if (!(e.CaretPos() == caret)) e.SetCaretPos(caret);  // virtual-space caret
    }
}

// The caret, selection begin and selection end are printed in that order when they share a column,
// which keeps "[|ab]" and "[ab|]" distinct.
std::string Show(const TCustomCodeEdit& e) {
    const auto& l = e.Lines();
    bool sel = e.HasSelection();
    TBufferCoord b = e.SelBeginPos(), en = e.SelEndPos(), c = e.CaretPos();
    std::string out;
    // At least one line is printed, so the caret shows even in an empty buffer.
    int count = std::max(1, l.Count());
    for (int line = 1; line <= count; ++line) {
        if (line > 1) out += '\n';
        std::string s = l.Strings(line - 1);
        // A line prints up to one past its text, or further out to any marker on it: for "ab" with
        // the caret at 5, last is 5, columns 3 and 4 give '~' and column 5 gives '|'.
        int last = static_cast<int>(s.size()) + 1;
        if (c.Line == line) last = std::max(last, c.Column);
        if (sel && b.Line == line) last = std::max(last, b.Column);
        if (sel && en.Line == line) last = std::max(last, en.Column);
        for (int col = 1; col <= last; ++col) {
            TBufferCoord p{col, line};
            if (sel && p == b) out += '[';
            if (p == c) out += '|';
            if (sel && p == en) out += ']';
            if (col <= static_cast<int>(s.size())) out += s[static_cast<size_t>(col - 1)];
            else if (col < last) out += '~';
        }
    }
    return out;
}

// Each step is a {Name} looked up in the table below and run as a command, or one typed character.
void Keys(TCustomCodeEdit& e, std::string_view steps) {
    static const std::map<std::string, TCodeEditorCommand> names = {
        {"Left", ecLeft}, {"Right", ecRight}, {"Up", ecUp}, {"Down", ecDown},
        {"WordLeft", ecWordLeft}, {"WordRight", ecWordRight}, {"Home", ecLineStart}, {"End", ecLineEnd},
        {"PgUp", ecPageUp}, {"PgDn", ecPageDown}, {"PageTop", ecPageTop}, {"PageBottom", ecPageBottom},
        {"Top", ecEditorTop}, {"Bottom", ecEditorBottom},
        {"S-Left", ecSelLeft}, {"S-Right", ecSelRight}, {"S-Up", ecSelUp}, {"S-Down", ecSelDown},
        {"S-WordLeft", ecSelWordLeft}, {"S-WordRight", ecSelWordRight}, {"S-Home", ecSelLineStart},
        {"S-End", ecSelLineEnd}, {"S-Top", ecSelEditorTop}, {"S-Bottom", ecSelEditorBottom},
        {"S-PgDn", ecSelPageDown}, {"S-PgUp", ecSelPageUp},
        {"SelectAll", ecSelectAll}, {"Copy", ecCopy}, {"Cut", ecCut}, {"Paste", ecPaste},
        {"Undo", ecUndo}, {"Redo", ecRedo}, {"Enter", ecLineBreak}, {"InsLine", ecInsertLine},
        {"Tab", ecTab}, {"STab", ecShiftTab}, {"BS", ecDeleteLastChar}, {"Del", ecDeleteChar},
        {"DelWord", ecDeleteWord}, {"DelLastWord", ecDeleteLastWord}, {"DelBOL", ecDeleteBOL},
        {"DelEOL", ecDeleteEOL}, {"DelLine", ecDeleteLine}, {"Indent", ecBlockIndent},
        {"Unindent", ecBlockUnindent}, {"Normal", ecNormalSelect}, {"ColumnMode", ecColumnSelect},
        {"LineMode", ecLineSelect}, {"Match", ecMatchBracket}, {"Ins", ecToggleMode},
        {"ScrollUp", ecScrollUp}, {"ScrollDown", ecScrollDown}, {"ClearAll", ecClearAll},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // A '{' followed by another '{', or standing last, is typed rather than opening a name.
        if (steps[i] == '{' && i + 1 < steps.size() && steps[i + 1] != '{') {
            size_t end = steps.find('}', i);
            std::string name(steps.substr(i + 1, end - i - 1));
            auto it = names.find(name);
            // A name missing from the table stops the test with its name in the message.
            if (it == names.end()) throw std::runtime_error("unknown step " + name);
            e.PerformCommand(it->second);
            i = end;
        } else {
            if (steps[i] == '{') ++i;  // "{{" types a brace
            // In a single-byte model each byte is its own ecChar command.
            if (e.CharModel().SingleByte()) {
                e.PerformCommand(ecChar, steps[i]);
                continue;
            }
            // A whole character of the document's model, as the view sends it.
            const size_t next = e.CharModel().NextStart(steps, i);
            e.KeyPressText(steps.substr(i, next - i));
            // One less than next, because the loop's increment moves on to next.
            i = next - 1;
        }
    }
}

// Returns the final marker text, so a table row can compare it with its expected after.
std::string Apply(TCustomCodeEdit& e, std::string_view marked, std::string_view steps) {
    Load(e, marked);
    Keys(e, steps);
    return Show(e);
}

}  // namespace editortest
