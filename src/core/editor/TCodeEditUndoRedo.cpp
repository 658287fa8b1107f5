// Undo and redo: moving records between the two lists and reversing them.
//
// Insertion records (ckInsert, ckPaste, ckDragInsert, ckFillSpaces) say "the
// range StartPos..EndPos holds new text; Text is what it replaced", so undoing
// and redoing them is the same step: replace the range by Text and record the
// inverse on the other list. Deletion records hold the removed text and are
// reversed by putting it back. Paste brackets travel between the lists too
// (undo pushes the end marker first, so the redo list holds the bracket the
// other way round: redo starts at a begin marker and stops at the end marker).
#include <algorithm>

#include "core/editor/TCustomCodeEdit.h"

namespace pelm {

namespace {

bool isInsertion(TChangeKind k) { return k == ckInsert || k == ckPaste || k == ckDragInsert || k == ckFillSpaces; }
// The four deletion kinds differ only in where undoItem leaves the caret; redoItem treats them
// alike.
bool isDeletion(TChangeKind k) {
    return k == ckDelete || k == ckDeleteForward || k == ckCaretDelete || k == ckCaretDeleteForward;
}
// Brackets carry no text; they are only moved between the lists so that Undo and Redo can find
// both ends of a paste.
bool isBracket(TChangeKind k) { return k == ckPasteBegin || k == ckPasteEnd; }

// Restores the editor's selection mode when a record is done.
struct ModeSwitch {
    // The editor's mode is switched to the record's mode for the life of this object, so calls
    // made while a record is reversed run in that mode. The destructor restores the saved value on
    // every return path.
    TSelectionMode& mode;
    TSelectionMode saved;
    ModeSwitch(TSelectionMode& m, TSelectionMode to) : mode(m), saved(m) { mode = to; }
    ~ModeSwitch() { mode = saved; }
};

}  // namespace

// Reverses one record that the caller has already popped, and pushes its inverse onto the redo
// list with the same start position, so the pair can be undone and redone in turn.
void TCustomCodeEdit::undoItem(TCodeEditUndoItem& item) {
    // Paste brackets move along, so that redo sees the same bracket.
    if (isBracket(item.Kind)) {
        redoList_.RecordChange(item.Kind, item.StartPos, item.EndPos, {}, item.SelMode);
        return;
    }
    // A group break carries no change to reverse.
    if (item.Kind == ckGroupEnd) return;
    ModeSwitch sw(selectionMode_, item.SelMode);
    TSelectionMode mode = item.SelMode;
    TBufferCoord caret = item.StartPos;
    TBufferCoord anchor = caret;
    if (isInsertion(item.Kind)) {
        // The text now in the range is read before it is replaced, so the redo record can put it
        // back; the redo record's end is where replaceRange left the restored text.
        std::string removed = TextOfRange(item.StartPos, item.EndPos, mode);
        TBufferCoord end = replaceRange(item.StartPos, item.EndPos, mode, item.Text);
        redoList_.RecordChange(item.Kind, item.StartPos, end, std::move(removed), mode);
        anchor = caret = item.StartPos;
    } else if (isDeletion(item.Kind)) {
        // If the record starts below the last line, an empty line is added first so that
        // insertText has a line to write into.
        if (item.Kind == ckCaretDeleteForward && item.StartPos.Line > lines_.Count()) lines_.Add("");
        insertText(item.StartPos, item.Text, mode);
        // The text is back where it was, so the recorded range holds again (in
        // column mode the block's corner, which the last row need not reach).
        TBufferCoord end = item.EndPos;
        // The redo record carries no text, because redoItem reads it again from the range when it
        // deletes.
        redoList_.RecordChange(item.Kind, item.StartPos, end, {}, mode);
        // A record that kept the caret leaves caret and selection as they are and passes the flag
        // on to its inverse.
        if (item.KeepsCaret) {
            redoList_.MarkTopKeepsCaret();
            return;
        }
        // A deleted selection comes back selected, with the caret at its end for ckDelete and at
        // its start for ckDeleteForward. A backspace (ckCaretDelete) leaves the caret after the
        // restored text; the other kinds leave it before.
        switch (item.Kind) {
            case ckDelete: anchor = item.StartPos; caret = end; break;
            case ckDeleteForward: anchor = end; caret = item.StartPos; break;
            case ckCaretDelete: anchor = caret = end; break;
            default: anchor = caret = item.StartPos; break;
        }
    } else if (item.Kind == ckLineBreak) {
        int L = item.StartPos.Line;
        std::string line(LineText(L));
        // The break is joined back: the line is cut to Column-1 characters, or padded with spaces
        // up to that length when there is text to append, and then Text is added. Example: line
        // "ab", break at column 5, Text "cd" gives "ab  cd".
        size_t keep = static_cast<size_t>(std::max(0, item.StartPos.Column - 1));
        if (line.size() > keep) line.resize(keep);
        else if (!item.Text.empty()) line.append(keep - line.size(), ' ');
        line += item.Text;
        putLine(L, std::move(line));
        if (L < lines_.Count()) lines_.RemoveLines(L, 1);
        redoList_.RecordChange(ckLineBreak, item.StartPos, item.EndPos, {}, mode);
        anchor = caret = item.StartPos;
    } else if (item.Kind == ckIndent) {
        redoList_.RecordChange(ckIndent, item.StartPos, item.EndPos, item.Text, mode);
        anchor = item.StartPos;
        caret = item.EndPos;
    } else if (item.Kind == ckUnindent) {
        int first, last;
        affectedLines(item.StartPos, item.EndPos, first, last);
        // The text the unindent removed is put back as a column block starting at column 1 of the
        // first affected line.
        insertText(TBufferCoord{1, first}, item.Text, smColumn);
        redoList_.RecordChange(ckUnindent, item.StartPos, item.EndPos, item.Text, mode);
        anchor = item.StartPos;
        caret = item.EndPos;
    }
    // When anchor and caret coincide, the selection collapses onto the caret's own clamped
    // position, so the two cannot disagree after clamping.
    caret = ClampPos(caret, false);
    setCaretRaw(caret);
    setSelectionRaw(ClampPos(anchor, true), anchor == caret ? caret : ClampPos(caret, true));
}

// Replays one popped redo record and pushes its inverse onto the undo list; brackets and breaks
// are handled as in undoItem.
void TCustomCodeEdit::redoItem(TCodeEditUndoItem& item) {
    if (isBracket(item.Kind)) {
        undoList_.RecordChange(item.Kind, item.StartPos, item.EndPos, {}, item.SelMode);
        return;
    }
    if (item.Kind == ckGroupEnd) return;
    ModeSwitch sw(selectionMode_, item.SelMode);
    TSelectionMode mode = item.SelMode;
    TBufferCoord caret = item.StartPos;
    TBufferCoord anchor = caret;
    if (isInsertion(item.Kind)) {
        std::string removed = TextOfRange(item.StartPos, item.EndPos, mode);
        TBufferCoord end = replaceRange(item.StartPos, item.EndPos, mode, item.Text);
        undoList_.RecordChange(item.Kind, item.StartPos, end, std::move(removed), mode);
        // After a redo the caret follows the replayed text, except after a drag insert, which
        // leaves the text selected with the caret at its start.
        anchor = caret = end;
        if (item.Kind == ckDragInsert) {
            anchor = end;
            caret = item.StartPos;
        }
    } else if (isDeletion(item.Kind)) {
        // The text is read before deleting, because the redo record holds none; the undo record
        // gets it so that undoItem can put it back.
        std::string text = TextOfRange(item.StartPos, item.EndPos, mode);
        deleteRange(item.StartPos, item.EndPos, mode, item.StartPos.Line);
        undoList_.RecordChange(item.Kind, item.StartPos, item.EndPos, std::move(text), mode);
        if (item.KeepsCaret) {
            undoList_.MarkTopKeepsCaret();
            // The caret stays where it was, clamped to the shortened text, with an empty
            // selection.
            TBufferCoord c = ClampPos(caret_, false);
            setCaretRaw(c);
            setSelectionRaw(c, c);
            return;
        }
        anchor = caret = item.StartPos;
    } else if (item.Kind == ckLineBreak) {
        // breakLine splits the line and records its own entry on the undo list; the flag passed is
        // whether the record's end column lies past 1.
        anchor = caret = breakLine(item.StartPos, item.EndPos.Column > 1, &undoList_, false);
    } else if (item.Kind == ckIndent) {
        undoList_.RecordChange(ckIndent, item.StartPos, item.EndPos, item.Text, mode);
        int first, last;
        affectedLines(item.StartPos, item.EndPos, first, last);
        // In column mode the indent starts at the block's leftmost cell, taken from both ends of
        // the range; otherwise it starts at cell 1. shiftedByIndent then moves anchor and caret
        // past the inserted indent.
        int left = mode == smColumn ? std::min(ColumnToCell(item.StartPos.Line, item.StartPos.Column),
                                               ColumnToCell(item.EndPos.Line, item.EndPos.Column))
                                    : 1;
        anchor = shiftedByIndent(item.StartPos, first, last, left, mode);
        caret = shiftedByIndent(item.EndPos, first, last, left, mode);
    } else if (item.Kind == ckUnindent) {
        // blockUnindentAt records the change and places the caret itself, so the shared ending is
        // skipped.
        blockUnindentAt(item.StartPos, item.EndPos, &undoList_);
        return;
    }
    caret = ClampPos(caret, false);
    setCaretRaw(caret);
    setSelectionRaw(ClampPos(anchor, true), anchor == caret ? caret : ClampPos(caret, true));
}

// Undoes one step: the top record plus the records below it that share its group, or, with
// eoGroupUndo, have the same kind and lie outside a block. A paste is undone from its end marker
// down to its begin marker.
void TCustomCodeEdit::Undo() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    if (undoList_.LastKind() == ckGroupEnd) {
        TCodeEditUndoItem brk = undoList_.Pop();
        redoList_.PushGroupBreakNumbered(brk.GroupNumber);
    }
    if (const TCodeEditUndoItem* top = undoList_.Peek()) {
        TChangeKind k = top->Kind;
        int32_t g = top->GroupNumber;
        // Redo records made during this step get the step's group number, so Redo later replays
        // them as one step; the redo list's own number is restored afterwards.
        int32_t savedBlock = redoList_.BlockNumber();
        redoList_.SetBlockNumber(g);
        bool groupUndo = HasOption(eoGroupUndo);
        for (;;) {
            TCodeEditUndoItem item = undoList_.Pop();
            undoItem(item);
            const TCodeEditUndoItem* r = undoList_.Peek();
            if (!r) break;
            // Inside a paste bracket every record is undone regardless of group or kind, until the
            // begin marker is on top.
            if (k == ckPasteEnd) {
                if (r->Kind == ckPasteBegin) break;
                continue;
            }
            bool sameGroup = r->GroupNumber == g;
            bool sameKind = groupUndo && !item.InBlock && !r->InBlock && r->Kind == item.Kind &&
                            r->Kind != ckIndent && r->Kind != ckUnindent && r->Kind != ckGroupEnd;
            if (!sameGroup && !sameKind) break;
        }
        // The begin marker is undone as well, which moves it onto the redo list above the paste's
        // records.
        if (k == ckPasteEnd && undoList_.LastKind() == ckPasteBegin) {
            TCodeEditUndoItem m = undoList_.Pop();
            undoItem(m);
        }
        redoList_.SetBlockNumber(savedBlock);
    }
    updateModifiedFromUndo();
    EnsureCaretVisible();
}

// Mirrors Undo on the other list; inRedo_ is set only while records are replayed.
void TCustomCodeEdit::Redo() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    inRedo_ = true;
    if (const TCodeEditUndoItem* top = redoList_.Peek()) {
        TChangeKind k = top->Kind;
        int32_t g = top->GroupNumber;
        int32_t savedBlock = undoList_.BlockNumber();
        undoList_.SetBlockNumber(g);
        bool groupUndo = HasOption(eoGroupUndo);
        if (k == ckGroupEnd) {
            // A break on top of the redo list belongs below the step it follows.
            TCodeEditUndoItem brk = redoList_.Pop();
            undoList_.PushGroupBreakNumbered(brk.GroupNumber);
        } else {
            for (;;) {
                TCodeEditUndoItem item = redoList_.Pop();
                redoItem(item);
                const TCodeEditUndoItem* r = redoList_.Peek();
                if (!r) break;
                if (k == ckPasteBegin) {
                    if (r->Kind == ckPasteEnd) break;
                    continue;
                }
                // Unlike in Undo, a break that carries the step's group number ends the step here,
                // so it is moved later instead of being replayed.
                bool sameGroup = r->GroupNumber == g && r->Kind != ckGroupEnd;
                bool sameKind = groupUndo && !item.InBlock && !r->InBlock && r->Kind == item.Kind &&
                                r->Kind != ckIndent && r->Kind != ckUnindent && r->Kind != ckGroupEnd;
                if (!sameGroup && !sameKind) break;
            }
            if (k == ckPasteBegin && redoList_.LastKind() == ckPasteEnd) {
                TCodeEditUndoItem m = redoList_.Pop();
                redoItem(m);
            }
        }
        undoList_.SetBlockNumber(savedBlock);
        // A break left on top of the redo list is moved now, so it lands on the undo list right
        // above the step just redone, which is where Undo looks for it first.
        if (redoList_.LastKind() == ckGroupEnd) {
            TCodeEditUndoItem brk = redoList_.Pop();
            undoList_.PushGroupBreakNumbered(brk.GroupNumber);
        }
    }
    inRedo_ = false;
    updateModifiedFromUndo();
    EnsureCaretVisible();
}

}  // namespace pelm
