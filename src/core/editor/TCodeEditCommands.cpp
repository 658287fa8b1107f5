// PerformCommand and the editing commands: movement, typing, Tab and Shift+Tab,
// line breaks, deletions and the mode commands (block indentation: TCodeEditBlockIndent.cpp).
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/editor/PositionShift.h"
#include "core/editor/TCustomCodeEdit.h"

namespace pelm {

namespace {
// Only space and tab count as blank here; indentOfLine and the split branch of breakLine instead
// stop at the first byte above 32, so other control bytes count there too.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// ---------------------------------------------------------------- dispatch

void TCustomCodeEdit::PerformCommand(TCodeEditorCommand command, char ch, void* data) {
    // Commands from ecUserFirst upward go only to OnProcessUserCommand; all others go to
    // OnProcessCommand. The ecNone check comes after these calls, so both callbacks still see
    // ecNone.
    if (command >= ecUserFirst) {
        if (OnProcessUserCommand) OnProcessUserCommand(command, ch, data);
    } else if (OnProcessCommand) {
        OnProcessCommand(command, ch, data);
    }
    if (command == ecNone) return;
    // Both hook passes walk this same copy, so a hook added during the first pass is not called in
    // the second.
    auto hooks = commandHooks_;  // a hook may unregister itself
    bool handled = false;
    // First pass (false): any hook that sets handled cancels the built-in execution, and the
    // command is turned into ecNone from here on.
    for (auto& h : hooks) h.Handler(false, handled, command, ch, data, h.Data);
    if (handled) command = ecNone;
    // User commands are never executed here; they only reach the callbacks and the hooks.
    if (command != ecNone && command < ecUserFirst) executeCommand(command, ch, data);
    handled = false;
    // The after pass starts with handled reset and receives ecNone when a before hook took the
    // command, so a hook can tell a cancelled command from a run one.
    for (auto& h : hooks) h.Handler(true, handled, command, ch, data, h.Data);
    if (command != ecNone && OnCommandProcessed) OnCommandProcessed(command, ch, data);
}

void TCustomCodeEdit::groupBreak() {
    // The break goes in only when group undo is on and the list holds something, so a caret move
    // on a fresh list adds no empty marker.
    if (HasOption(eoGroupUndo) && undoList_.UndoAvailable()) undoList_.PushGroupBreak();
}

void TCustomCodeEdit::executeCommand(TCodeEditorCommand command, char ch, void* data) {
    EditTransaction view(*this, TEditScope::View);
    // Each selecting command is stored at ecSelection plus its plain movement command. For
    // example, ecSelection + ecLeft gives ecLeft with select true, so one switch serves both
    // kinds.
    bool select = command > ecSelection && command <= ecSelGotoXY;
    TCodeEditorCommand move = select ? static_cast<TCodeEditorCommand>(command - ecSelection) : command;
    TBufferCoord c = caret_;
    if (move >= ecLeft && move <= ecGotoXY) {
        switch (move) {
            case ecLeft:
                // With word wrap, one buffer position at a wrap boundary has two display places:
                // the end of the upper row or the start of the lower one. caretAtRowEnd_ chooses
                // between them.
                if (wordWrap_ && !caretAtRowEnd_ && c.Column > 1) {
                    TDisplayCoord d = TextToRowPos(c);
                    if (d.Column == 1 && d.Row > RowOfLine(c.Line)) {
                        // From the start of a lower row to the end of the upper one:
                        // the buffer position stays.
                        moveCaretTo(c, select);
                        caretAtRowEnd_ = true;
                        break;
                    }
                }
                // At column 1 Left stays at column 1 and does not go to the previous line.
                // prevColumn steps over a whole character.
                moveCaretTo(TBufferCoord{c.Column > 1 ? prevColumn(c.Line, c.Column) : 1, c.Line}, select);
                break;
            case ecRight: {
                // This is the mirror of the Left case above. From the end-of-row place the buffer
                // position stays the same and caretAtRowEnd_ is not set again.
                if (wordWrap_ && caretAtRowEnd_) {
                    moveCaretTo(c, select);
                    break;
                }
                int col = nextColumn(c.Line, c.Column);
                // Without wrap, Right may go past the line end into virtual space, but no further
                // than maxCaretColumn for that line.
                if (!wordWrap_) col = std::min(col, maxCaretColumn(c.Line));
                moveCaretTo(TBufferCoord{col, c.Line}, select);
                if (wordWrap_) {
                    TDisplayCoord d = TextToRowPos(caret_);
                    // A Right that lands exactly on a wrap boundary is first shown at the end of
                    // the upper row. The branch at the top of this case handles the next Right
                    // from there.
                    caretAtRowEnd_ = d.Column == 1 && d.Row > RowOfLine(caret_.Line);
                }
                break;
            }
            case ecUp: moveByRows(-1, select); break;
            case ecDown: moveByRows(1, select); break;
            case ecPageUp: pageMove(-1, select); break;
            case ecPageDown: pageMove(1, select); break;
            case ecPageTop:
            case ecPageBottom: {
                TDisplayCoord d = CaretDisplayPos();
                // The bottom row is the last visible one, capped at RowCount. For example,
                // firstRow_ 10 with 20 visible rows and 25 rows in total gives min(29, 25) = 25.
                // The display column is kept.
                int row = move == ecPageTop ? firstRow_
                                            : std::min(firstRow_ + std::max(1, VisibleRows()) - 1, RowCount());
                moveToDisplay(TDisplayCoord{d.Column, row}, select);
                break;
            }
            case ecEditorTop: moveCaretTo(TBufferCoord{1, 1}, select); break;
            case ecEditorBottom: {
                int last = std::max(1, lines_.Count());
                moveCaretTo(TBufferCoord{LineLength(last) + 1, last}, select);
                break;
            }
            case ecLineStart:
                // With wrap, Home goes to the start of the current display row, not of the buffer
                // line.
                if (wordWrap_) moveCaretTo(RowToTextPos(TDisplayCoord{1, CaretDisplayPos().Row}), select);
                else moveCaretTo(TBufferCoord{1, c.Line}, select);
                break;
            case ecLineEnd:
                if (wordWrap_) {
                    int row = CaretDisplayPos().Row;
                    // The rows of a line run from RowOfLine to RowOfLine + RowsOfLine - 1. For
                    // example, a line that starts at row 5 with 3 rows covers rows 5 to 7, and row
                    // 7 is its last.
                    bool lastRow = row == RowOfLine(c.Line) + wrap_->RowsOfLine(c.Line) - 1;
                    // On an earlier row, the target is the column just past that row's text, which
                    // is the wrap boundary. The flag then shows the caret at the row's end instead
                    // of at the start of the next row.
                    TBufferCoord p = lastRow ? TBufferCoord{LineLength(c.Line) + 1, c.Line}
                                             : RowToTextPos(TDisplayCoord{wrap_->RowLength(row) + 1, row});
                    moveCaretTo(p, select);
                    caretAtRowEnd_ = !lastRow;
                } else {
                    moveCaretTo(TBufferCoord{LineLength(c.Line) + 1, c.Line}, select);
                }
                break;
            case ecWordLeft: moveCaretTo(wordLeftPos(c), select); break;
            case ecWordRight: moveCaretTo(wordRightPos(c), select); break;
            case ecGotoXY:
                // data must point to a TBufferCoord; null data makes this a no-op.
                if (data) moveCaretTo(*static_cast<TBufferCoord*>(data), select);
                break;
            default: break;  // ecPageLeft, ecPageRight: not reached by any key
        }
        return;
    }
    switch (command) {
        case ecSelectAll: SelectAll(); break;
        case ecCopy: ClipboardCopy(); break;
        case ecCut: ClipboardCut(); break;
        case ecPaste: ClipboardPaste(); break;
        case ecUndo: Undo(); break;
        case ecRedo: Redo(); break;
        case ecScrollUp: scrollBy(-1); break;
        case ecScrollDown: scrollBy(1); break;
        case ecScrollLeft: SetFirstColumn(firstColumn_ - 1); break;
        case ecScrollRight: SetFirstColumn(firstColumn_ + 1); break;
        case ecInsertMode: SetInsertMode(true); break;
        case ecOverwriteMode: SetInsertMode(false); break;
        case ecToggleMode: SetInsertMode(!insertMode_); break;
        case ecNormalSelect: SetSelectionMode(smNormal); break;
        case ecColumnSelect: SetSelectionMode(smColumn); break;
        case ecLineSelect: SetSelectionMode(smLine); break;
        case ecMatchBracket: {
            TBufferCoord p = matchBracket(c);
            // matchBracket returns its input when there is no partner, so the caret stays put.
            // When it does move, any selection is dropped (select is false).
            if (!(p == c)) moveCaretTo(p, false);
            break;
        }
        // A character of several bytes comes whole in data (see KeyPressText).
        case ecChar:
            // The one-byte fallback views the parameter ch itself, so the view is valid only
            // during this call.
            commandChar(data ? *static_cast<const std::string_view*>(data) : std::string_view(&ch, 1));
            break;
        case ecImeStr:
            if (data) {
                EditTransaction tx(*this, TEditScope::Command);
                // data is read as a null-terminated string. It replaces the selection or goes in
                // at the caret.
                if (tx) SetSelectedText(static_cast<const char*>(data));
            }
            break;
        case ecTab: commandTab(); break;
        case ecShiftTab: commandShiftTab(); break;
        case ecLineBreak: commandLineBreak(true); break;
        case ecInsertLine: commandLineBreak(false); break;
        case ecDeleteLastChar: commandBackspace(); break;
        case ecDeleteChar: commandDelete(); break;
        case ecDeleteWord: commandDeleteWord(); break;
        case ecDeleteLastWord: commandDeleteLastWord(); break;
        case ecDeleteBOL: {
            EditTransaction tx(*this, TEditScope::Typing);
            if (!tx) break;
            if (HasSelection()) {
                deleteSelectionRecorded();
                break;
            }
            // The end is capped at the line end + 1, so a caret in virtual space deletes only real
            // text. For example, "abc" with the caret at column 7 deletes columns 1 to 3. The
            // caret always ends at column 1.
            if (c.Column > 1 && LineLength(c.Line) > 0)
                deleteCaretRange(TBufferCoord{1, c.Line}, TBufferCoord{std::min(c.Column, LineLength(c.Line) + 1), c.Line},
                                 ckCaretDelete, TBufferCoord{1, c.Line});
            break;
        }
        case ecDeleteEOL: {
            EditTransaction tx(*this, TEditScope::Typing);
            if (!tx) break;
            if (HasSelection()) {
                deleteSelectionRecorded();
                break;
            }
            // A caret at or past the line end has nothing to its right, so nothing is recorded.
            if (c.Column <= LineLength(c.Line))
                deleteCaretRange(c, TBufferCoord{LineLength(c.Line) + 1, c.Line}, ckCaretDeleteForward, c);
            break;
        }
        case ecDeleteLine: commandDeleteLine(); break;
        case ecClearAll: {
            EditTransaction tx(*this, TEditScope::Typing);
            if (tx) ClearAll();
            break;
        }
        case ecBlockIndent:
        case ecBlockUnindent: {
            // This is checked before the transaction opens, so without a selection no transaction
            // is started.
            if (!HasSelection()) break;
            EditTransaction tx(*this, TEditScope::Typing);
            if (!tx) break;
            // The selection ends are passed as anchor and active, so either order of the two ends
            // is handed on.
            if (command == ecBlockIndent) blockIndentAt(anchor_, active_, &undoList_);
            else blockUnindentAt(anchor_, active_, &undoList_);
            break;
        }
        default:
            // The ten marker commands are consecutive, so command - ecGotoMarker0 gives bookmark
            // index 0 to 9. BookmarkEnableKeys gates both going to and placing marks.
            if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
                if (BookmarkEnableKeys) JumpToBookmark(command - ecGotoMarker0);
            } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
                if (BookmarkEnableKeys) PlaceBookmark(command - ecSetMarker0, c.Column, c.Line);
            }
            // ecContextHelp and the commands no key reaches (case changes, comment
            // block, completion) do nothing here.
            break;
    }
}

// ---------------------------------------------------------------- movement

void TCustomCodeEdit::moveCaretTo(TBufferCoord p, bool select) {
    TBufferCoord old = caret_;
    // The caret is clamped with false, while the selection's active end below is clamped with
    // true. The two ends may therefore differ.
    p = ClampPos(p, false);
    if (select) {
        // If no selection exists, the caret's old position becomes the anchor, so Shift+move
        // starts the selection where the caret was.
        TBufferCoord a = HasSelection() ? anchor_ : old;
        TBufferCoord act = ClampPos(p, true);
        // In column mode an active end in the anchor's column is pushed one character right, so
        // the block never has equal columns at both ends.
        if (selectionMode_ == smColumn && act.Column == a.Column) act.Column = nextColumn(act.Line, act.Column);
        setCaretRaw(p);
        setSelectionRaw(a, act);
    } else {
        setCaretRaw(p);
        setSelectionRaw(p, p);
    }
    // This runs on every caret move, including moves to the same place, so typing at a new spot
    // starts a new undo group.
    groupBreak();
    EnsureCaretVisible();
}

void TCustomCodeEdit::moveByRows(int rows, bool select) {
    TDisplayCoord d = CaretDisplayPos();
    // The target row is kept within 1..RowCount. Up on row 1 or Down on the last row falls to the
    // same-row case below.
    int row = std::clamp(d.Row + rows, 1, RowCount());
    // Even when the row does not change, moveCaretTo still runs, so a selection is extended or
    // dropped and an undo group break is pushed.
    if (row == d.Row) {
        moveCaretTo(caret_, select);
        return;
    }
    // The display column is kept, so vertical moves follow one column across rows of different
    // lengths.
    moveToDisplay(TDisplayCoord{d.Column, row}, select);
}

void TCustomCodeEdit::moveToDisplay(TDisplayCoord d, bool select) {
    TBufferCoord p = RowToTextPos(d);
    moveCaretTo(p, select);
    // The row-end fix applies only to wrapped text and to lines the wrap map covers.
    if (!wordWrap_ || p.Line > wrap_->LineCount()) return;
    // A column past the end of a row that is not its line's last one lands on
    // the row boundary: the caret is shown at the end of that row, not at the
    // start of the next one.
    int lastRow = RowOfLine(p.Line) + wrap_->RowsOfLine(p.Line) - 1;
    // For example, a line on rows 5 to 7 whose row 5 holds 40 cells: Down to row 5 at column 60
    // maps to the boundary after those 40 cells, and the caret is shown at the end of row 5.
    if (d.Row < lastRow && d.Column > wrap_->RowLength(d.Row)) {
        caretAtRowEnd_ = true;
        EnsureCaretVisible();
    }
}

void TCustomCodeEdit::pageMove(int direction, bool select) {
    // The page size is the visible row count, at least 1. The view scrolls first and the caret
    // then moves the same number of rows, so it keeps its place on screen unless either step is
    // clamped.
    int n = std::max(1, VisibleRows());
    SetFirstRow(firstRow_ + direction * n);
    moveByRows(direction * n, select);
}

void TCustomCodeEdit::scrollBy(int rows) {
    TDisplayCoord d = CaretDisplayPos();
    int vr = std::max(1, VisibleRows());
    // When the caret is off screen, a scroll command only brings it into view and does not scroll.
    if (d.Row < firstRow_ || d.Row >= firstRow_ + vr) {
        EnsureCaretVisible();
        return;
    }
    // After scrolling, a caret that fell off the top is moved down to the first visible row, and
    // one that fell off the bottom is moved up to the last. firstRow_ is read again after
    // SetFirstRow, so a clamped scroll is taken into account.
    SetFirstRow(firstRow_ + rows);
    // For example, firstRow_ 10, 20 visible rows and the caret on row 10: ScrollDown makes
    // firstRow_ 11 and moves the caret 1 row down to row 11.
    if (d.Row < firstRow_) moveByRows(firstRow_ - d.Row, false);
    else if (d.Row >= firstRow_ + vr) moveByRows(firstRow_ + vr - 1 - d.Row, false);
}

TBufferCoord TCustomCodeEdit::wordRightPos(TBufferCoord p) const {
    std::string_view s = LineText(p.Line);
    int len = static_cast<int>(s.size());
    // Past the line end, the target is the first word character of the next line, or its column 1
    // if it has none. On the last line the position stays.
    if (p.Column > len) {
        if (p.Line >= lines_.Count()) return p;
        std::string_view n = LineText(p.Line + 1);
        for (int col = 1; col <= static_cast<int>(n.size()); col = nextColumn(p.Line + 1, col))
            if (wordCharAt(n, col)) return TBufferCoord{col, p.Line + 1};
        return TBufferCoord{1, p.Line + 1};
    }
    // First the rest of the current word is skipped, then the non-word characters after it. For
    // example, in "foo  bar" column 2 skips "oo" to 4, then the spaces to 6. The result can be len
    // + 1.
    int i = p.Column;
    while (i <= len && wordCharAt(s, i)) i = nextColumn(p.Line, i);
    while (i <= len && !wordCharAt(s, i)) i = nextColumn(p.Line, i);
    return TBufferCoord{i, p.Line};
}

TBufferCoord TCustomCodeEdit::wordLeftPos(TBufferCoord p) const {
    if (p.Column == 1) {
        if (p.Line <= 1) return p;
        return TBufferCoord{LineLength(p.Line - 1) + 1, p.Line - 1};
    }
    std::string_view s = LineText(p.Line);
    int len = static_cast<int>(s.size());
    // A caret in virtual space counts as sitting at the line end + 1. The loops below skip
    // non-word characters to the left, then word characters, and stop at a word start. For
    // example, in "foo  bar" column 6 goes back over the spaces to 4, then over "foo" to 1.
    int i = std::min(p.Column, len + 1);
    while (i > 1 && !wordCharAt(s, prevColumn(p.Line, i))) i = prevColumn(p.Line, i);
    while (i > 1 && wordCharAt(s, prevColumn(p.Line, i))) i = prevColumn(p.Line, i);
    return TBufferCoord{i, p.Line};
}

TBufferCoord TCustomCodeEdit::matchBracket(TBufferCoord p) const {
    // Opening brackets sit at even indices and their closers follow them, so the index alone gives
    // both the direction and the partner.
    static const char brackets[] = "()[]{}<>";
    std::string_view s = LineText(p.Line);
    // The caret must stand on a character; a caret at or past the line end finds nothing.
    if (p.Column < 1 || p.Column > static_cast<int>(s.size())) return p;
    char ch = s[static_cast<size_t>(p.Column - 1)];
    const char* at = std::strchr(brackets, ch);
    // strchr also matches the array's terminating null, so a null byte has to be ruled out
    // separately.
    if (!at || ch == 0) return p;
    int idx = static_cast<int>(at - brackets);
    // For example, '(' at index 0 searches forward for ')', and ']' at index 3 searches backward
    // for '['.
    bool forward = idx % 2 == 0;
    char partner = brackets[forward ? idx + 1 : idx - 1];
    // Brackets inside comments or strings are skipped only when a highlighter is linked. The line
    // is passed zero-based and the column as a 1-based byte column.
    auto ignored = [&](int line, int col) {
        return highlighter_ && const_cast<TCodeEditHighlighterLink*>(highlighter_)->InCommentOrString(lines_, line - 1, col);
    };
    const TCharModel& model = CharModel();
    // level counts unmatched brackets of the same kind met on the way. For example, from column 1
    // of "(a(b)c)": column 3 raises it to 1, column 5 lowers it to 0, and column 7 matches.
    int level = 0;
    int line = p.Line;
    size_t i = static_cast<size_t>(p.Column - 1);  // byte index of the character in `s`
    int count = lines_.Count();
    for (;;) {
        // Step to the next character in the search direction.
        if (forward) {
            // NextStart steps over whole characters. When the index runs off a line, the search
            // moves to the start of the next one, and the loop passes over empty lines.
            i = model.NextStart(s, i);
            while (line <= count && i >= s.size()) {
                if (++line <= count) s = LineText(line);
                i = 0;
            }
            if (line > count) return p;
        } else {
            // Backward, an index of 0 moves to the end of the previous line. An empty line keeps i
            // at 0, so the loop goes on upward.
            while (line >= 1 && i == 0) {
                if (--line >= 1) {
                    s = LineText(line);
                    i = s.size();
                }
            }
            // Running off the first line without a match leaves the caret where it was.
            if (line < 1) return p;
            i = model.PrevStart(s, i);
        }
        // Only the byte at the character's start is compared with the bracket.
        char c = s[i];
        if (c != ch && c != partner) continue;
        const int col = static_cast<int>(i) + 1;
        if (ignored(line, col)) continue;
        if (c == ch) ++level;
        else if (level == 0) return TBufferCoord{col, line};
        else --level;
    }
}

// ---------------------------------------------------------------- typing

int TCustomCodeEdit::indentOfLine(int line, bool tabAsWidth) const {
    // Leading bytes up to 32 are counted. A tab counts tabWidth_ when tabAsWidth is set, without
    // aligning to tab stops. For example, "\t  x" with tab width 4 gives 6, or 3 without
    // tabAsWidth.
    int n = 0;
    for (char c : LineText(line)) {
        if (static_cast<unsigned char>(c) > 32) break;
        n += c == '\t' && tabAsWidth ? tabWidth_ : 1;
    }
    return n;
}

void TCustomCodeEdit::commandChar(std::string_view ch) {
    if (ch.empty()) return;
    unsigned char u = static_cast<unsigned char>(ch[0]);
    // Only the first byte is tested, so control bytes and DEL are dropped, while lead bytes of
    // multi-byte characters (128 and up) pass.
    if (u < 32 || u == 127) return;
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    // With a selection, the character replaces it in the current selection mode. Overwrite mode,
    // gap filling and trimming do not apply.
    if (HasSelection()) {
        setSelTextInMode(ch, selectionMode_, ckInsert);
        return;
    }
    ensureLine();
    TBufferCoord c = ClampPos(caret_, false);
    int L = c.Line;
    std::string s(LineText(L));
    int len = static_cast<int>(s.size());
    // MaxScrollWidth bounds only virtual space: inside a longer line every column takes text.
    if (insertMode_ && !wordWrap_ && c.Column > maxScrollWidth_ && c.Column > len + 1) return;
    // This applies only to a space typed on a line that is empty or holds nothing but blanks.
    bool trimBlank = ch == " " && HasOption(eoTrimTrailingSpaces) &&
                     std::all_of(s.begin(), s.end(), isBlank);
    if (trimBlank) {
        // A line of blanks is stored without them; the caret goes to the display
        // width of the blanks typed so far (a tab counts its cells) + 1.
        int cell = ColumnToCell(L, c.Column) + 1;
        // Removing the blanks is one caret-delete record. The caret is then set in virtual space,
        // so no spaces stay in the line.
        if (len > 0) deleteRange(TBufferCoord{1, L}, TBufferCoord{len + 1, L}, smNormal, L, {&undoList_, ckCaretDelete});
        setCaretRaw(ClampPos(TBufferCoord{cell, L}, false));
        setSelectionRaw(caret_, caret_);
        EnsureCaretVisible();
        return;
    }
    // A filled gap and the character are one block; a plain character is a
    // record of its own, which groups with the characters typed before it.
    if (c.Column > len + 1) {
        // For example, a line of length 3 with the caret at column 7 gets 3 spaces appended
        // (columns 4 to 6), recorded as a fill, and the character goes in at column 7.
        tx.OpenUndoBlock();
        TBufferCoord from{len + 1, L};
        s.append(static_cast<size_t>(c.Column - 1 - len), ' ');
        putLine(L, s, {&undoList_, ckFillSpaces}, from, c);
        len = static_cast<int>(s.size());
    }
    size_t at = static_cast<size_t>(c.Column - 1);
    std::string replaced;
    // Overwrite replaces only when the caret is on a character; at or past the end it inserts.
    // replaced keeps the old bytes for the undo record.
    if (!insertMode_ && c.Column <= len) {
        // Overwriting takes the whole character at the caret.
        const size_t n = CharModel().NextStart(s, at) - at;
        replaced.assign(s, at, n);
        s.replace(at, n, ch);
    } else {
        s.insert(at, ch);
    }
    // EndOfInsertion gives the position after the inserted text; it is used both as the record's
    // end and as the new caret.
    const TBufferCoord end = EndOfInsertion(c, ch);
    putLine(L, std::move(s), {&undoList_, ckInsert}, c, end, std::move(replaced));
    setCaretRaw(end);
    setSelectionRaw(caret_, caret_);
    if (!wordWrap_) {
        int vc = std::max(1, VisibleColumns());
        int cell = CaretDisplayPos().Column;
        // When the caret reaches the right edge, the view jumps min(25, visible columns - 1)
        // columns, but at least 1. For example, 80 columns jump 25 and 10 columns jump 9.
        if (cell >= firstColumn_ + vc) SetFirstColumn(firstColumn_ + std::min(25, std::max(1, vc - 1)));
    }
    EnsureCaretVisible();
}

void TCustomCodeEdit::commandTab() {
    EditTransaction tx(*this, TEditScope::Command);
    if (!tx) return;
    // Tab first deletes the selection and then inserts spaces at the caret; it never inserts a tab
    // character.
    if (HasSelection()) deleteSelectionRecorded(false);
    TBufferCoord c = ClampPos(caret_, false);
    int width = 0;
    // Smart tabs look upward for the first line whose text reaches the caret's display cell. The
    // width is the cells from there to the next blank plus the blanks after it. For example, with
    // "int  value" above and the caret at column 1, the width is 3 + 2 = 5, which puts the caret
    // under 'v'.
    if (HasOption(eoSmartTabs) && c.Line > 1) {
        int cell = ColumnToCell(c.Line, c.Column);
        for (int l = c.Line - 1; l >= 1; --l) {
            int col = CellToColumn(l, cell);
            std::string_view s = LineText(l);
            int len = static_cast<int>(s.size());
            // A line too short for that cell is skipped, and the search goes on to the line above
            // it.
            if (col > len) continue;
            // The cells of the characters up to the next blank, then the blanks.
            int i = col;
            while (i <= len && !isBlank(s[static_cast<size_t>(i - 1)])) {
                width += CharModel().CellsAt(s, static_cast<size_t>(i - 1), 0, TTabRule(tabWidth_));
                i = nextColumn(l, i);
            }
            while (i <= len && isBlank(s[static_cast<size_t>(i - 1)])) {
                ++i;
                ++width;
            }
            break;
        }
    }
    // Without a smart width, the tab rule gives the span from the caret's zero-based column to the
    // next stop.
    if (width == 0) width = TTabRule(tabWidth_).Span(c.Column - 1);
    setCaretRaw(c);
    setSelectionRaw(c, c);
    // A column selection keeps the insertion in column mode; every other mode inserts normally.
    setSelTextInMode(std::string(static_cast<size_t>(width), ' '), selectionMode_ == smColumn ? smColumn : smNormal,
                     ckInsert);
    // The caret goes past the inserted spaces, clamped like every other caret set here.
    TBufferCoord to{c.Column + width, c.Line};
    setCaretRaw(ClampPos(to, false));
    setSelectionRaw(caret_, caret_);
    EnsureCaretVisible();
}

void TCustomCodeEdit::commandShiftTab() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    TBufferCoord c = ClampPos(caret_, false);
    // At column 1 there is nothing to the left, so nothing changes.
    if (c.Column <= 1) return;
    int newCol = c.Column;
    if (HasOption(eoSmartTabs)) {
        // Smart Shift+Tab uses the first line above that is at least c.Column - 1 long. Going left
        // from the caret, it skips spaces and then non-spaces, reaching the start of the word
        // above. For example, "foo bar" with the caret at column 6 gives 5, under 'b'.
        for (int l = c.Line - 1; l >= 1; --l) {
            std::string_view s = LineText(l);
            if (static_cast<int>(s.size()) < c.Column - 1) continue;
            // j: the column after the character looked at; spaces are one byte each.
            int j = c.Column;
            while (j > 1 && s[static_cast<size_t>(j - 2)] == ' ') --j;
            while (j > 1 && s[static_cast<size_t>(j - 2)] != ' ') j = prevColumn(l, j);
            newCol = j;
            break;
        }
        // The smart target never lies right of the caret.
        if (newCol >= c.Column) newCol = c.Column;
    }
    std::string_view s = LineText(c.Line);
    int len = static_cast<int>(s.size());
    if (newCol == c.Column) {
        // stop is the previous tab stop, made 1-based.
        int stop = static_cast<int>(TTabRule(tabWidth_).StopBefore(c.Column - 1)) + 1;
        if (c.Column > len + 1) {
            // In virtual space the caret simply goes back to the previous stop.
            newCol = stop;
        } else if (s[static_cast<size_t>(c.Column - 2)] == '\t') {
            // A tab just before the caret is removed whole, one character back.
            newCol = prevColumn(c.Line, c.Column);
        } else {
            // Otherwise only the spaces before the caret are removed, and no further back than the
            // stop.
            int j = c.Column;
            while (j > stop && s[static_cast<size_t>(j - 2)] == ' ') --j;
            newCol = j;
        }
    }
    if (newCol == c.Column) return;
    // Only real text up to the line end is deleted. The part of the move that lies in virtual
    // space only moves the caret.
    int to = std::min(c.Column, len + 1);
    // Everything between newCol and the caret is deleted as one record, and the caret is then set
    // to newCol.
    if (newCol < to)
        deleteCaretRange(TBufferCoord{newCol, c.Line}, TBufferCoord{to, c.Line}, ckDeleteForward,
                         TBufferCoord{newCol, c.Line});
    setCaretRaw(TBufferCoord{newCol, c.Line});
    setSelectionRaw(caret_, caret_);
    EnsureCaretVisible();
}

// ---------------------------------------------------------------- line breaks

TBufferCoord TCustomCodeEdit::breakLine(TBufferCoord at, bool indentAllowed, TCodeEditUndoList* list,
                                        bool trimLeft) {
    ensureLine();
    int L = at.Line;
    std::string s(LineText(L));
    int len = static_cast<int>(s.size());
    bool autoIndent = HasOption(eoAutoIndent) && indentAllowed;
    TBufferCoord caret;
    std::string right;
    // For an empty line, an empty line goes in before it and the caret moves to the original one
    // below. With auto-indent, the column comes from the nearest non-empty line above, so no
    // spaces are written and the caret sits in virtual space.
    if (len == 0) {
        lines_.InsertEmptyLines(L - 1, 1);
        int col = 1;
        if (autoIndent)
            for (int l = L; l >= 1; --l)
                if (LineLength(l) > 0) {
                    col = indentOfLine(l, true) + 1;
                    break;
                }
        caret = TBufferCoord{col, L + 1};
    } else if (at.Column > len) {
        std::string indent;
        if (autoIndent)
            for (char ch : s) {
                if (!isBlank(ch)) break;
                indent += ch;
            }
        lines_.Insert(L, indent);
        caret = TBufferCoord{static_cast<int>(indent.size()) + 1, L + 1};
    } else if (at.Column == 1) {
        lines_.InsertEmptyLines(L - 1, 1);
        right = s;
        caret = TBufferCoord{1, L + 1};
    } else {
        // In a split, the new line's indent is made of spaces only, a tab counting tabWidth_. For
        // example, a left part "\tif (" with tab width 4 gives 4 spaces before the right part.
        std::string left = s.substr(0, static_cast<size_t>(at.Column - 1));
        right = s.substr(static_cast<size_t>(at.Column - 1));
        // The auto-indent measure of the left part's leading bytes up to 32.
        int indent = 0;
        if (autoIndent) {
            for (char ch : left) {
                if (static_cast<unsigned char>(ch) > 32) break;
                indent += ch == '\t' ? tabWidth_ : 1;
            }
        }
        putLine(L, std::move(left));
        lines_.Insert(L, std::string(static_cast<size_t>(indent), ' ') + right);
        caret = TBufferCoord{indent + 1, L + 1};
    }
    // A record is made only when a list is passed. right holds the text moved to the new line,
    // which is empty for the end-of-line case.
    if (list) list->RecordChange(ckLineBreak, at, caret, std::move(right), selectionMode_);
    // The left part loses its trailing blanks, recorded after the break.
    if (list && trimLeft && at.Column > 1 && at.Column <= len) trimTrailingRecorded(L, L, *list);
    return caret;
}

void TCustomCodeEdit::commandLineBreak(bool moveCaret) {
    EditTransaction tx(*this, TEditScope::Command);
    if (!tx) return;
    if (HasSelection()) deleteSelectionRecorded(false);
    TBufferCoord old = ClampPos(caret_, false);
    if (lines_.Count() == 0) old = TBufferCoord{old.Column, 1};
    TBufferCoord c = breakLine(old, true, &undoList_, true);
    // ecInsertLine makes the same break but leaves the caret at its old position.
    setCaretRaw(moveCaret ? c : old);
    setSelectionRaw(caret_, caret_);
    EnsureCaretVisible();
}

// ---------------------------------------------------------------- deletions

void TCustomCodeEdit::deleteCaretRange(TBufferCoord b, TBufferCoord e, TChangeKind kind, TBufferCoord caretAfter) {
    // The deletion always runs in normal mode. The caret is set to caretAfter and any selection is
    // dropped.
    deleteRange(b, e, smNormal, b.Line, {&undoList_, kind});
    setCaretRaw(ClampPos(caretAfter, false));
    setSelectionRaw(caret_, caret_);
    EnsureCaretVisible();
}

void TCustomCodeEdit::commandBackspace() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    if (HasSelection()) {
        deleteSelectionRecorded();
        EnsureCaretVisible();
        return;
    }
    if (lines_.Count() == 0) return;
    TBufferCoord c = ClampPos(caret_, false);
    int L = c.Line;
    std::string_view s = LineText(L);
    int len = static_cast<int>(s.size());
    // With smart tab delete, Backspace in virtual space only moves the caret: to the line end, or
    // on an empty line to the indent of the nearest line above that is shallower than the caret.
    // For example, an empty line with the caret at 9 and an indent of 4 above goes to 5.
    if (c.Column > len + 1 && HasOption(eoSmartTabDelete)) {
        int target = len + 1;
        if (len == 0) {
            target = 1;
            for (int l = L - 1; l >= 1; --l) {
                int ind = indentOfLine(l, true);
                if (ind < c.Column - 1) {
                    target = ind + 1;
                    break;
                }
            }
        }
        moveCaretTo(TBufferCoord{target, L}, false);
        return;
    }
    if (c.Column == 1) {
        if (L < 2) return;
        int prevLen = LineLength(L - 1);
        // At column 1, the line break before the caret is deleted and the line joins the previous
        // one.
        deleteCaretRange(TBufferCoord{prevLen + 1, L - 1}, TBufferCoord{1, L}, ckCaretDelete,
                         TBufferCoord{prevLen + 1, L - 1});
        return;
    }
    int blanks = 0;
    while (blanks < len && isBlank(s[static_cast<size_t>(blanks)])) ++blanks;
    // This applies only when the caret stands right after the leading blanks. The indent is then
    // cut to that of the nearest line above with fewer blank bytes, or removed fully if there is
    // none. For example, 8 spaces with the caret at 9 and 4 blanks above cut 4, and the caret goes
    // to 5.
    if (HasOption(eoSmartTabDelete) && blanks > 0 && blanks == c.Column - 1) {
        int target = 0;
        for (int l = L - 1; l >= 1; --l) {
            // Here the indentation counts blank bytes, a tab as one.
            std::string_view a = LineText(l);
            int ind = 0;
            while (ind < static_cast<int>(a.size()) && isBlank(a[static_cast<size_t>(ind)])) ++ind;
            if (ind < blanks) {
                target = ind;
                break;
            }
        }
        int cut = blanks - target;
        deleteCaretRange(TBufferCoord{1, L}, TBufferCoord{cut + 1, L}, ckCaretDelete, TBufferCoord{c.Column - cut, L});
        return;
    }
    // Otherwise one whole character before the caret is deleted.
    const TBufferCoord before{prevColumn(L, c.Column), L};
    deleteCaretRange(before, c, ckCaretDelete, before);
}

void TCustomCodeEdit::commandDelete() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    if (HasSelection()) {
        deleteSelectionRecorded();
        EnsureCaretVisible();
        return;
    }
    if (lines_.Count() == 0) return;
    TBufferCoord c = ClampPos(caret_, false);
    int L = c.Line;
    int len = LineLength(L);
    // At or past the line end, Delete joins the next line; on the last line it does nothing.
    if (c.Column > len) {
        if (L >= lines_.Count()) return;
        tx.OpenUndoBlock();
        // A caret in virtual space first fills the gap with spaces, so the joined text starts at
        // the caret column. Both steps share one undo block.
        if (c.Column > len + 1) {
            std::string s(LineText(L));
            s.append(static_cast<size_t>(c.Column - 1 - len), ' ');
            putLine(L, std::move(s), {&undoList_, ckFillSpaces}, TBufferCoord{len + 1, L}, c);
        }
        deleteCaretRange(c, TBufferCoord{1, L + 1}, ckCaretDeleteForward, c);
        return;
    }
    // Otherwise one whole character at the caret is deleted.
    deleteCaretRange(c, TBufferCoord{nextColumn(L, c.Column), L}, ckCaretDeleteForward, c);
}

void TCustomCodeEdit::commandDeleteWord() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    if (HasSelection()) {
        deleteSelectionRecorded();
        return;
    }
    if (lines_.Count() == 0) return;
    TBufferCoord c = ClampPos(caret_, false);
    int L = c.Line;
    std::string_view s = LineText(L);
    int len = static_cast<int>(s.size());
    if (c.Column > len) {
        if (L >= lines_.Count()) return;
        tx.OpenUndoBlock();
        if (c.Column > len + 1) {
            std::string t(s);
            t.append(static_cast<size_t>(c.Column - 1 - len), ' ');
            putLine(L, std::move(t), {&undoList_, ckFillSpaces}, TBufferCoord{len + 1, L}, c);
        }
        std::string_view next = LineText(L + 1);
        int k = 0;
        while (k < static_cast<int>(next.size()) && next[static_cast<size_t>(k)] == ' ') ++k;
        // The join also removes the next line's leading spaces, but not its tabs.
        deleteCaretRange(c, TBufferCoord{k + 1, L + 1}, ckCaretDeleteForward, c);
        return;
    }
    auto at = [&](int col) { return s[static_cast<size_t>(col - 1)]; };
    // On a word character the deletion runs to the word's end; on a space, over the spaces; on any
    // other character, over that one character. Spaces after it are then taken too. For example,
    // "foo  bar" at column 1 deletes "foo  ".
    int i = c.Column;
    if (wordCharAt(s, i)) {
        while (i <= len && wordCharAt(s, i)) i = nextColumn(L, i);
    } else if (at(i) == ' ') {
        while (i <= len && at(i) == ' ') ++i;
    } else {
        i = nextColumn(L, i);
    }
    while (i <= len && at(i) == ' ') ++i;
    deleteCaretRange(c, TBufferCoord{i, L}, ckCaretDeleteForward, c);
}

void TCustomCodeEdit::commandDeleteLastWord() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    if (HasSelection()) {
        deleteSelectionRecorded();
        return;
    }
    if (lines_.Count() == 0) return;
    TBufferCoord c = ClampPos(caret_, false);
    TBufferCoord p = wordLeftPos(c);
    TBufferCoord e = c;
    // The end is capped at the line end + 1. At column 1 the word-left target is the end of the
    // previous line, so the line break is deleted.
    e.Column = std::min(e.Column, LineLength(e.Line) + 1);
    // If the caret is in virtual space with no text between, it only moves to the target.
    if (p < e) deleteCaretRange(p, e, ckCaretDelete, p);
    else if (p < c) moveCaretTo(p, false);
}

void TCustomCodeEdit::commandDeleteLine() {
    EditTransaction tx(*this, TEditScope::Typing);
    if (!tx) return;
    int count = lines_.Count();
    // A lone empty line, or no lines at all, leaves nothing to delete.
    if (count == 0 || (count == 1 && LineLength(1) == 0)) return;
    int L = std::clamp(caret_.Line, 1, count);
    // A single line keeps existing; only its text is cleared.
    if (count == 1) {
        deleteCaretRange(TBufferCoord{1, 1}, TBufferCoord{LineLength(1) + 1, 1}, ckCaretDeleteForward, TBufferCoord{1, 1});
    } else if (L < count) {
        // A line that is not the last is deleted together with its line break, and the caret goes
        // to column 1 of the line that takes its place.
        deleteCaretRange(TBufferCoord{1, L}, TBufferCoord{1, L + 1}, ckCaretDeleteForward, TBufferCoord{1, L});
    } else {
        // The last line is deleted from the end of the previous line, and the caret goes to column
        // 1 of that line.
        deleteCaretRange(TBufferCoord{LineLength(L - 1) + 1, L - 1}, TBufferCoord{LineLength(L) + 1, L},
                         ckCaretDeleteForward, TBufferCoord{1, L - 1});
    }
}

}  // namespace pelm
