// Block indentation and unindentation of the lines a selection touches, and
// where the selection's ends go with the text.
#include <algorithm>

#include "core/editor/PositionShift.h"
#include "core/editor/TCustomCodeEdit.h"

namespace pelm {

// An end at column 1 of a later line does not count that line as touched, and the last line is
// capped at the line count, at least 1.
void TCustomCodeEdit::affectedLines(TBufferCoord anchor, TBufferCoord active, int& first, int& last) const {
    TBufferCoord b = std::min(anchor, active), e = std::max(anchor, active);
    first = b.Line;
    last = e.Line;
    if (e.Column == 1 && last > first) --last;
    last = std::min(last, std::max(1, lines_.Count()));
}

TBufferCoord TCustomCodeEdit::shiftedByIndent(TBufferCoord p, int first, int last, int leftCell,
                                              TSelectionMode mode) const {
    if (p.Line < first || p.Line > last) return p;
    // In column mode a line's spaces go in at the byte column of the block's left cell, else at
    // column 1; positions from there on move right by tabWidth_ bytes.
    const TBufferCoord at{mode == smColumn ? CellToColumn(p.Line, leftCell, true) : 1, p.Line};
    return ShiftForInsertion(p, at, TBufferCoord{at.Column + tabWidth_, p.Line});
}

void TCustomCodeEdit::blockIndentAt(TBufferCoord anchor, TBufferCoord active, TCodeEditUndoList* list) {
    EditTransaction tx(*this, TEditScope::Host);
    int first, last;
    affectedLines(anchor, active, first, last);
    // A column block indents at the leftmost cell of its two ends, so every row gets its spaces in
    // the same screen column.
    int left = selectionMode_ == smColumn ? std::min(ColumnToCell(anchor.Line, anchor.Column),
                                                     ColumnToCell(active.Line, active.Column))
                                          : 1;
    std::string rows;
    // One row of tabWidth_ spaces per line, joined by CR LF, pasted as a column block so that each
    // row lands on its own line.
    for (int l = first; l <= last; ++l) {
        if (l > first) rows += "\r\n";
        rows.append(static_cast<size_t>(tabWidth_), ' ');
    }
    // A record of the selection before and after the rows, so that both undo and
    // redo end by restoring it.
    list->RecordChange(ckIndent, anchor, active, {}, selectionMode_);
    insertText(TBufferCoord{CellToColumn(first, left, true), first}, rows, smColumn, {list, ckPaste});
    list->RecordChange(ckIndent, anchor, active, {}, selectionMode_);
    TBufferCoord a = shiftedByIndent(anchor, first, last, left, selectionMode_);
    TBufferCoord act = shiftedByIndent(active, first, last, left, selectionMode_);
    setCaretRaw(act);
    setSelectionRaw(a, act);
}

void TCustomCodeEdit::blockUnindentAt(TBufferCoord anchor, TBufferCoord active, TCodeEditUndoList* list) {
    EditTransaction tx(*this, TEditScope::Typing);
    int first, last;
    affectedLines(anchor, active, first, last);
    std::vector<int> removed;
    std::string text;
    bool any = false;
    for (int l = first; l <= last; ++l) {
        std::string_view s = LineText(l);
        int k = 0;
        // A leading tab is removed alone. Otherwise up to tabWidth_ spaces go, plus one tab after
        // them while still short: with tabWidth_ 4, "  \tx" loses 3 bytes.
        if (!s.empty() && s[0] == '\t') {
            k = 1;
        } else {
            while (k < tabWidth_ && k < static_cast<int>(s.size()) && s[static_cast<size_t>(k)] == ' ') ++k;
            if (k < tabWidth_ && k < static_cast<int>(s.size()) && s[static_cast<size_t>(k)] == '\t') ++k;
        }
        removed.push_back(k);
        if (l > first) text += "\r\n";
        // The removed bytes of every line, joined by CR LF, become the text of the undo record.
        text += s.substr(0, static_cast<size_t>(k));
        any = any || k > 0;
    }
    // When no line had anything to remove, nothing changes and no undo block is opened.
    if (!any) return;
    tx.OpenUndoBlock();
    for (int l = first; l <= last; ++l) {
        int k = removed[static_cast<size_t>(l - first)];
        if (k > 0) putLine(l, std::string(LineText(l).substr(static_cast<size_t>(k))));
    }
    list->RecordChange(ckUnindent, anchor, active, std::move(text), selectionMode_);
    auto shift = [&](TBufferCoord p) {
        if (p.Line < first || p.Line > last) return p;
        const int k = removed[static_cast<size_t>(p.Line - first)];
        // A position inside a line's removed prefix goes to column 1; one after it moves left by
        // that line's own count.
        return ShiftForDeletion(p, TBufferCoord{1, p.Line}, TBufferCoord{1 + k, p.Line});
    };
    TBufferCoord a = shift(anchor), act = shift(active);
    setCaretRaw(act);
    setSelectionRaw(a, act);
}

}  // namespace pelm
