// Editor state, the reactions to the line buffer's hooks, positions and their
// clamping, the display arithmetic, bookmarks and the mouse operations.
#include "core/editor/TCustomCodeEdit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pelm {

// Subscribes the editor to the buffer's six hooks and keeps their tokens in a fixed order, which
// the destructor relies on to unsubscribe each one from the right event. wrap_ starts empty, and
// nothing reads it while word wrap is off.
TCustomCodeEdit::TCustomCodeEdit() : wrap_(nullptr) {
    // The editor listens first: its own state follows the text before anyone
    // else hears of a change.
    lineListeners_ = {
        lines_.OnLinesChanging.Subscribe([this] { hookChanging(); }),
        lines_.OnLinesChanged.Subscribe([this] { hookChanged(); }),
        lines_.OnLinesCleared.Subscribe([this] { hookCleared(); }),
        lines_.OnLinesDeleted.Subscribe([this](int i, int n) { hookDeleted(i, n); }),
        lines_.OnLinesInserted.Subscribe([this](int i, int n) { hookInserted(i, n); }),
        lines_.OnLinePut.Subscribe([this](int i, int) { hookPut(i); }),
    };
    // The undo and redo lists share one handler; onItemAdded tells them apart by address, so an
    // item added to the redo list never empties the redo list.
    undoList_.OnItemAdded = [this](TCodeEditUndoList& l) { onItemAdded(l); };
    redoList_.OnItemAdded = [this](TCodeEditUndoList& l) { onItemAdded(l); };
    // Fills the word and break tables with the built-in rules before any wrap map or word command
    // can need them.
    updateWordChars();
    // Until a view reports its size, the model assumes a window of 80 columns
    // and 25 rows.
    clientWidth_ = GutterSpan() + 2 + 80 * cellWidth_;
    // With the defaults (gutter visible without line numbers, so 30 pixels; cells 8 wide; rows 15
    // high), the width is 30+2+640 = 672. VisibleColumns then gives (672-30-2)/8 = 80, and
    // VisibleRows gives 375/15 = 25.
    clientHeight_ = 25 * rowHeight_;
}

// Detaching from the highlighter comes first, so its change callback, which captures this, cannot
// run on a dying editor.
TCustomCodeEdit::~TCustomCodeEdit() {
    if (highlighter_) highlighter_->Subscribe(nullptr);
    lines_.SetStateScanner(nullptr);
    lines_.OnLinesChanging.Unsubscribe(lineListeners_[0]);
    lines_.OnLinesChanged.Unsubscribe(lineListeners_[1]);
    lines_.OnLinesCleared.Unsubscribe(lineListeners_[2]);
    lines_.OnLinesDeleted.Unsubscribe(lineListeners_[3]);
    lines_.OnLinesInserted.Unsubscribe(lineListeners_[4]);
    lines_.OnLinePut.Unsubscribe(lineListeners_[5]);
}

// ---------------------------------------------------------------- settings

void TCustomCodeEdit::SetOptions(TCodeEditorOptions o) {
    options_ = o;
    // The group-undo flag is copied to both lists on every call, changed or not; no status change
    // is reported for options.
    undoList_.SetGroupUndo(HasOption(eoGroupUndo));
    redoList_.SetGroupUndo(HasOption(eoGroupUndo));
}

void TCustomCodeEdit::SetReadOnly(bool v) {
    // An unchanged value returns early, so it raises no status report.
    if (readOnly_ == v) return;
    readOnly_ = v;
    statusChanged(scReadOnly);
}

void TCustomCodeEdit::SetMaxScrollWidth(int w) {
    // Passing the current first column back through SetFirstColumn checks it against the new
    // width, which may now be smaller.
    maxScrollWidth_ = std::max(1, w);
    SetFirstColumn(firstColumn_);
}

void TCustomCodeEdit::SetTabWidth(int w) {
    // Clamped to 1..256 before the comparison: 0 becomes 1 and 300 becomes 256, so setting 300
    // while the width is already 256 does nothing.
    w = std::clamp(w, 1, 256);
    if (w == tabWidth_) return;
    tabWidth_ = w;
    // The buffer recomputes its tab expansion. The widest line's width is then unknown, and
    // wrapped rows, which are cut in cells, must be rebuilt.
    lines_.ApplyTabWidth(w);
    longestDirty_ = true;
    if (wordWrap_) rebuildWrap();
    if (view_) view_->InvalidateAll();
}

void TCustomCodeEdit::SetCharModel(const TCharModel& model) {
    // Compared by address, not by value: an equal model held at another address still triggers the
    // full rebuild.
    if (&model == &lines_.CharModel()) return;
    lines_.SetCharModel(model);
    longestDirty_ = true;
    if (wordWrap_) rebuildWrap();
    if (view_) view_->InvalidateAll();
}

void TCustomCodeEdit::SetInsertMode(bool v) {
    if (insertMode_ == v) return;
    insertMode_ = v;
    statusChanged(scInsertMode);
}

void TCustomCodeEdit::SetSelectionMode(TSelectionMode m) {
    if (m == selectionMode_) return;
    selectionMode_ = m;
    // Only the selected lines change look, so only they are repainted; the status report is sent
    // even when there is no selection.
    if (HasSelection()) invalidateLines(SelBeginPos().Line, SelEndPos().Line, true, false);
    statusChanged(scSelection);
}

// ---------------------------------------------------------------- painting lock and status

void TCustomCodeEdit::LockPainting() { ++paintLock_; }

// Unlocking past zero is ignored, and only the outermost unlock reports. The view hears of scroll
// bars and caret each time, even if nothing changed.
void TCustomCodeEdit::UnlockPainting() {
    if (paintLock_ <= 0) return;
    if (--paintLock_ > 0) return;
    if (view_) {
        view_->ScrollBarsChanged();
        view_->CaretChanged();
    }
    if (pendingStatus_) {
        // The pending bits are cleared before the callback runs, so a change the handler makes
        // starts a new report instead of being lost in this one.
        TStatusChanges c = pendingStatus_;
        pendingStatus_ = 0;
        if (OnStatusChange) OnStatusChange(c);
    }
}

void TCustomCodeEdit::statusChanged(TStatusChanges c) {
    // Bits merge while painting is locked: scCaretX and then scCaretY give one report with both.
    // Unlocked, an empty lock and unlock pair reports at once.
    pendingStatus_ |= c;
    if (paintLock_ == 0) {
        LockPainting();
        UnlockPainting();
    }
}

// ---------------------------------------------------------------- buffer listeners

void TCustomCodeEdit::invalidateLines(int firstLine, int lastLine, bool text, bool gutter) {
    // While the buffer is in a change, the repaint is only merged into one range.
    // pendingFirstLine_ 0 means none, and a lastLine of -1 stays -1, so 5..7 merged with 3..-1
    // gives 3..-1.
    if (linesChanging_) {
        // Collected until the change of lines is over.
        if (pendingFirstLine_ == 0 || firstLine < pendingFirstLine_) pendingFirstLine_ = firstLine;
        if (lastLine < 0 || pendingLastLine_ < 0) pendingLastLine_ = -1;
        else pendingLastLine_ = std::max(pendingLastLine_, lastLine);
        return;
    }
    if (!view_) return;
    int firstRow = RowOfLine(firstLine);
    int lastRow = lastLine < 0 ? -1 : RowOfLine(lastLine + 1) - 1;
    view_->InvalidateRows(firstRow, lastRow, text, gutter);
}

void TCustomCodeEdit::hookChanging() { linesChanging_ = true; }

void TCustomCodeEdit::hookChanged() {
    linesChanging_ = false;
    // ownEdit_ is raised around the editor's own edits, so only outside changes collapse the
    // selection here.
    if (ownEdit_ == 0) {
        // A change made behind the editor's back (a load, a direct Lines call)
        // ends with the selection dropped at the caret.
        TBufferCoord c = ClampPos(caret_, false);
        caret_ = c;
        anchor_ = active_ = c;
        statusChanged(scSelection | scCaretX | scCaretY);
    }
    // With AutoSize, growing from 9999 to 10000 lines moves the count from 4 to 5 digits, which
    // narrows the text area and changes the wrap width.
    int digits = AutoSizeDigitCount();
    if (digits != lastDigits_) {
        // The line-number field widened or narrowed: fewer or more text columns.
        lastDigits_ = digits;
        GutterChanged();
    }
    // Flushed only now that linesChanging_ is false, so invalidateLines reaches the view instead
    // of collecting again.
    if (pendingFirstLine_ != 0) {
        int f = pendingFirstLine_, l = pendingLastLine_;
        pendingFirstLine_ = pendingLastLine_ = 0;
        invalidateLines(f, l, true, true);
    }
    // Passing the current top row back through SetFirstRow checks it against the new row count
    // after lines went.
    SetFirstRow(firstRow_);
}

void TCustomCodeEdit::noteLongestPut(int index) {
    // While the tracking is dirty nothing is updated; a full scan settles it later. When the
    // widest line shrinks, the next widest is unknown without a scan, so the tracking goes dirty
    // instead.
    if (longestDirty_) return;
    int w = lines_.ExpandedWidth(index);
    if (index == longestLine_) {
        if (w < longestWidth_) longestDirty_ = true;
        else longestWidth_ = w;
    } else if (w > longestWidth_) {
        longestLine_ = index;
        longestWidth_ = w;
    }
}

void TCustomCodeEdit::noteLongestInserted(int index, int count) {
    if (longestDirty_) return;
    // The widest line's index shifts before anything is measured. Inserting more than 64 lines,
    // such as a large paste, marks the tracking dirty rather than measuring each line.
    if (longestLine_ >= index) longestLine_ += count;
    if (count > 64) {
        longestDirty_ = true;
        return;
    }
    for (int k = index; k < index + count; ++k) noteLongestPut(k);
}

void TCustomCodeEdit::noteLongestDeleted(int index, int count) {
    if (longestDirty_) return;
    // A widest line below the deleted range moves up: with the widest at 10, deleting 5 lines from
    // index 3 leaves it at 5. A widest line inside the range is gone, so the tracking goes dirty.
    if (longestLine_ >= index + count) longestLine_ -= count;
    else if (longestLine_ >= index) longestDirty_ = true;
}

void TCustomCodeEdit::hookCleared() {
    longestDirty_ = true;
    if (wordWrap_) rebuildWrap();
    // The undo history goes because its positions refer to text that no longer exists; the caret,
    // the selection and the scroll position restart at 1,1.
    DiscardUndo();
    pendingFirstLine_ = pendingLastLine_ = 0;
    if (view_) view_->InvalidateAll();
    caret_ = anchor_ = active_ = TBufferCoord{1, 1};
    caretAtRowEnd_ = false;
    firstRow_ = 1;
    firstColumn_ = 1;
    statusChanged(scAll);
}

int TCustomCodeEdit::rescanFrom(int index, int count) {
    // Without a highlighter, index itself is returned, so callers taking a maximum with the result
    // still get a valid line. Insertions of several lines go through RescanInserted.
    if (!highlighter_ || lines_.Count() == 0) return index;
    if (count > 1) return highlighter_->RescanInserted(lines_, index, count);
    return highlighter_->RescanFrom(lines_, index);
}

void TCustomCodeEdit::hookDeleted(int index, int count) {
    // Rescans from the line that now sits at index, or from the last line when the tail was
    // removed: with 10 lines, deleting 2 from index 8 leaves 8 lines and rescans index 7.
    if (highlighter_ && lines_.Count() > 0) rescanFrom(std::min(index, lines_.Count() - 1), 1);
    if (wordWrap_) wrap_->LinesDeleted(index, count);
    noteLongestDeleted(index, count);
    // Marks use 1-based lines, hence index + 1; the count passed is the count after the deletion,
    // while hookInserted passes the count before the insertion.
    marks_.LinesDeleted(index + 1, count, lines_.Count());
    // Every line from the first affected one to the end has moved, so text and gutter are
    // repainted to the end.
    invalidateLines(index + 1, -1, true, true);
}

void TCustomCodeEdit::hookInserted(int index, int count) {
    rescanFrom(index, count);
    if (wordWrap_) wrap_->LinesInserted(index, count, WrapSliceBytes);
    noteLongestInserted(index, count);
    marks_.LinesInserted(index + 1, count, lines_.Count() - count);
    invalidateLines(index + 1, -1, true, true);
}

void TCustomCodeEdit::hookPut(int index) {
    // Short-circuits, so LinePut runs only while word wrap is on and the map exists.
    bool rowsChanged = wordWrap_ && wrap_->LinePut(index);
    noteLongestPut(index);
    int last = rescanFrom(index, 1);
    // Text down to the last line whose colours may have changed; the gutter
    // below only when the line's number of rows changed.
    invalidateLines(index + 1, rowsChanged ? -1 : std::max(index, last) + 1, true, false);
    invalidateLines(index + 1, rowsChanged ? -1 : index + 1, false, true);
}

// ---------------------------------------------------------------- highlighter seam

void TCustomCodeEdit::updateWordChars() {
    // With a highlighter, a byte breaks a row exactly when it is not one of the highlighter's
    // identifier characters.
    if (highlighter_) {
        wordChars_ = highlighter_->WordChars();
        auto ident = highlighter_->IdentChars();
        for (int c = 0; c < 256; ++c) breakChars_[c] = !ident[c];
    } else {
        for (int c = 0; c < 256; ++c) {
            // Without one, word characters are ASCII letters, digits, underscore and bytes from
            // 192 up except 215 and 247; rows break after control characters and space (codes up
            // to 32).
            bool w = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                     (c >= 192 && c != 215 && c != 247);
            wordChars_[c] = w;
            breakChars_[c] = c <= 32;
        }
    }
}

void TCustomCodeEdit::SetHighlighter(TCustomHighlighter* hl) {
    // SetHighlighterLink drops the old adapter because it differs from the new link; only then is
    // the new adapter stored.
    if (hl == Highlighter()) return;
    auto next = hl ? std::make_unique<TCodeEditHighlighterAdapter>(*hl) : nullptr;
    SetHighlighterLink(next.get());
    adapter_ = std::move(next);
}

void TCustomCodeEdit::SetHighlighterLink(TCodeEditHighlighterLink* link) {
    if (highlighter_ == link) return;
    if (highlighter_) highlighter_->Subscribe(nullptr);
    // The states the old highlighter scanned stay stored but nobody scans on.
    lines_.SetStateScanner(nullptr);
    // Attached straight through the seam, an owned adapter no longer matches the link and is
    // destroyed.
    if (adapter_ && adapter_.get() != link) adapter_.reset();
    highlighter_ = link;
    // Runs now and on each change the highlighter reports. The rescan runs inside a batch with
    // ownEdit_ raised, so hookChanged keeps the caret and the selection.
    auto refresh = [this] {
        updateWordChars();
        if (highlighter_) {
            BatchGuard batch(lines_);
            ++ownEdit_;
            highlighter_->FullRescan(lines_);
            --ownEdit_;
        }
        if (wordWrap_) rebuildWrap();
        if (view_) {
            view_->HighlighterChanged();
            view_->InvalidateAll();
        }
    };
    if (highlighter_) highlighter_->Subscribe(refresh);
    refresh();
}

// ---------------------------------------------------------------- positions

int TCustomCodeEdit::maxCaretColumn(int line) const {
    // MaxScrollWidth limits only virtual space: every byte of a longer line
    // stays reachable.
    return std::max(maxScrollWidth_ + 1, LineLength(line) + 1);
}

// An empty buffer counts as one line. Without wrap, the column stops at maxCaretColumn: with
// MaxScrollWidth 1024, a line of 2000 bytes allows 2001. Selection ends in normal mode also stop
// at the line's end + 1.
TBufferCoord TCustomCodeEdit::ClampPos(TBufferCoord p, bool selectionEnd) const {
    int count = std::max(1, lines_.Count());
    p.Line = std::clamp(p.Line, 1, count);
    p.Column = std::max(1, p.Column);
    if (!wordWrap_) p.Column = std::min(p.Column, maxCaretColumn(p.Line));
    if (selectionEnd && selectionMode_ == smNormal) p.Column = std::min(p.Column, LineLength(p.Line) + 1);
    // A column inside a character stands for the character's start.
    p.Column = static_cast<int>(CharModel().CharStart(LineText(p.Line), static_cast<size_t>(p.Column - 1))) + 1;
    return p;
}

// Raw: the caller must clamp first. Any caret move drops the end-of-row display choice.
void TCustomCodeEdit::setCaretRaw(TBufferCoord p) {
    TStatusChanges c = 0;
    if (p.Column != caret_.Column) c |= scCaretX;
    if (p.Line != caret_.Line) c |= scCaretY;
    caret_ = p;
    caretAtRowEnd_ = false;
    if (c) statusChanged(c);
}

void TCustomCodeEdit::setSelectionRaw(TBufferCoord anchor, TBufferCoord active) {
    bool had = HasSelection();
    // The old lines are read before assigning, so the repaint covers both extents: shrinking a
    // selection from 3..8 to 3..5 repaints 3..8. With no selection before or after, neither
    // repaint nor report happens.
    int oldB = SelBeginPos().Line, oldE = SelEndPos().Line;
    anchor_ = anchor;
    active_ = active;
    if (had || HasSelection()) {
        invalidateLines(std::min(oldB, SelBeginPos().Line), std::max(oldE, SelEndPos().Line), true, false);
        statusChanged(scSelection);
    }
}

// Collapses the selection onto the caret and scrolls it into view.
void TCustomCodeEdit::SetCaretPos(TBufferCoord p) {
    p = ClampPos(p, false);
    setCaretRaw(p);
    setSelectionRaw(p, p);
    EnsureCaretVisible();
}

// Clamps as a selection end, then puts anchor and active both at p, with no scrolling.
void TCustomCodeEdit::SetSelBeginPos(TBufferCoord p) {
    p = ClampPos(p, true);
    setCaretRaw(p);
    setSelectionRaw(p, p);
}

// Keeps the current anchor and moves the active end and the caret to p.
void TCustomCodeEdit::SetSelEndPos(TBufferCoord p) {
    p = ClampPos(p, true);
    setCaretRaw(p);
    setSelectionRaw(anchor_, p);
}

// The caret follows the active end; the view does not scroll.
void TCustomCodeEdit::SetSelection(TBufferCoord anchor, TBufferCoord active) {
    anchor = ClampPos(anchor, true);
    active = ClampPos(active, true);
    setCaretRaw(active);
    setSelectionRaw(anchor, active);
}

bool TCustomCodeEdit::HasSelection() const {
    // In column mode the block's width decides, so anchor (5,2) and active (5,7) select nothing
    // there but six lines in normal mode.
    return anchor_.Column != active_.Column || (anchor_.Line != active_.Line && selectionMode_ != smColumn);
}

// Each line break counts as two bytes: with lines "ab" and "cde", a caret at (2,2) gives 2+2+1 =
// 5. The result stops at INT_MAX.
int TCustomCodeEdit::SelOffset() const {
    TBufferCoord p = HasSelection() ? SelBeginPos() : caret_;
    long long off = 0;
    for (int l = 1; l < p.Line && l <= lines_.Count(); ++l) off += LineLength(l) + 2;
    off += p.Column - 1;
    return static_cast<int>(std::min<long long>(off, INT_MAX));
}

void TCustomCodeEdit::SetSelOffset(int n) {
    n = std::max(0, n);
    int count = lines_.Count();
    TBufferCoord p{1, 1};
    long long rest = n;
    int l = 1;
    for (; l <= count; ++l) {
        long long len = LineLength(l);
        // The last line has no line break after it.
        if (rest <= (l == count ? len : len + 1)) {
            // On the first break character: length + 1; on the second: length + 2.
            p = TBufferCoord{static_cast<int>(rest) + 1, l};
            break;
        }
        rest -= len + 2;
    }
    if (l > count) p = TBufferCoord{1, std::max(1, count)};
    p = ClampPos(p, false);
    setCaretRaw(p);
    setSelectionRaw(p, p);
    EnsureCaretVisible();
}

// Counts from the selection's begin, with breaks as two bytes. An offset inside a break lands at
// the next line's start: with "ab" and "cde", 3 bytes from (1,1) end at (1,2). Past the text, it
// ends at the end of the last line.
void TCustomCodeEdit::SelectChars(int n) {
    TBufferCoord b = SelBeginPos();
    auto offsetOf = [this](TBufferCoord p) {
        long long off = 0;
        for (int l = 1; l < p.Line; ++l) off += LineLength(l) + 2;
        return off + p.Column - 1;
    };
    auto posOf = [this](long long off) {
        int count = lines_.Count();
        for (int l = 1; l <= count; ++l) {
            long long len = LineLength(l);
            if (off <= len) return TBufferCoord{static_cast<int>(off) + 1, l};
            if (l == count) break;  // past the end of the text
            if (off < len + 2) return TBufferCoord{1, l + 1};
            off -= len + 2;
        }
        int last = std::max(1, count);
        return TBufferCoord{LineLength(last) + 1, last};
    };
    long long start = offsetOf(b);
    if (n >= 0) {
        TBufferCoord e = posOf(start + n);
        SetSelection(b, e);
    } else if (start + n >= 0) {
        TBufferCoord s = posOf(start + n);
        SetSelection(b, s);
    } else {
        int last = std::max(1, lines_.Count());
        SetSelection(b, TBufferCoord{LineLength(last) + 1, last});
    }
}

// ---------------------------------------------------------------- undo list glue

void TCustomCodeEdit::SetModified(bool value) {
    // Marking unmodified records the current undo position as the saved state. With group undo, a
    // break is pushed so later typing does not merge with edits from before the save.
    if (value == modified_) return;
    modified_ = value;
    if (!value && HasOption(eoGroupUndo) && undoList_.UndoAvailable()) undoList_.PushGroupBreak();
    undoList_.SetSavedState(!value);
    statusChanged(scModified);
}

void TCustomCodeEdit::updateModifiedFromUndo() {
    // Modified follows the undo position: undoing back to the saved state clears the flag and
    // reports it.
    bool m = !undoList_.IsSavedState();
    if (m != modified_) {
        modified_ = m;
        statusChanged(scModified);
    }
}

void TCustomCodeEdit::onItemAdded(TCodeEditUndoList& list) {
    updateModifiedFromUndo();
    // A new undo item invalidates redo, unless redo itself is adding it or the item is a group-end
    // marker.
    if (&list == &undoList_ && !inRedo_ && undoList_.LastKind() != ckGroupEnd) redoList_.Clear();
    // No OnChange is raised for items added while an undo block is open.
    if (list.BlockDepth() == 0 && OnChange) OnChange();
}

void TCustomCodeEdit::DiscardUndo() {
    undoList_.Clear();
    redoList_.Clear();
}

void TCustomCodeEdit::SuspendUndo() {
    undoList_.Lock();
    redoList_.Lock();
}

void TCustomCodeEdit::ResumeUndo() {
    undoList_.Unlock();
    redoList_.Unlock();
}

void TCustomCodeEdit::SetMaxUndo(int n) {
    // A negative limit is ignored; both lists always share one limit.
    if (n < 0) return;
    undoList_.SetMaxUndo(n);
    redoList_.SetMaxUndo(n);
}

// ---------------------------------------------------------------- handler lists

int TCustomCodeEdit::RegisterCommandHandler(THookedCommandHandler handler, void* data) {
    // One counter feeds every kind of handler, starting at 1, so an id names at most one entry of
    // any kind.
    int id = nextHandlerId_++;
    commandHooks_.push_back(THookedCommandHandlerEntry{std::move(handler), data, id});
    return id;
}

void TCustomCodeEdit::UnregisterCommandHandler(int id) {
    // An unknown id does nothing.
    std::erase_if(commandHooks_, [id](const THookedCommandHandlerEntry& e) { return e.Id == id; });
}

int TCustomCodeEdit::AddKeyDownHandler(KeyDownHandler h) {
    keyDownHandlers_.emplace_back(nextHandlerId_, std::move(h));
    return nextHandlerId_++;
}

int TCustomCodeEdit::AddKeyPressHandler(KeyPressHandler h) {
    keyPressHandlers_.emplace_back(nextHandlerId_, std::move(h));
    return nextHandlerId_++;
}

int TCustomCodeEdit::AddMouseDownHandler(MouseDownHandler h) {
    mouseDownHandlers_.emplace_back(nextHandlerId_, std::move(h));
    return nextHandlerId_++;
}

void TCustomCodeEdit::RemoveHandler(int id) {
    auto pred = [id](const auto& p) { return p.first == id; };
    std::erase_if(keyDownHandlers_, pred);
    std::erase_if(keyPressHandlers_, pred);
    std::erase_if(mouseDownHandlers_, pred);
}

// A handler that sets key to 0 consumes the press and the rest are skipped. After a command,
// dropNextChar_ makes KeyPress skip this press's character message.
bool TCustomCodeEdit::KeyDown(uint8_t key, TShiftState shift) {
    dropNextChar_ = false;
    for (auto& h : keyDownHandlers_) {
        h.second(key, shift);
        if (key == 0) return true;
    }
    TCodeEditorCommand cmd = keystrokes_.FindKeycode(key, shift);
    if (cmd == ecNone) return false;
    // Tab keys and Return are left to the view (returning false) unless the editor wants them.
    if ((cmd == ecTab || cmd == ecShiftTab) && !WantTabs) return false;
    if (cmd == ecLineBreak && key == VK_RETURN && !WantReturns) return false;
    PerformCommand(cmd, 0, nullptr);
    dropNextChar_ = true;
    return true;
}

void TCustomCodeEdit::KeyPress(char ch) {
    if (dropNextChar_) {
        dropNextChar_ = false;
        return;
    }
    for (auto& h : keyPressHandlers_) {
        h.second(ch);
        // A handler may rewrite ch or set it to 0 to swallow it.
        if (ch == 0) return;
    }
    PerformCommand(ecChar, ch, nullptr);
}

void TCustomCodeEdit::KeyPressText(std::string_view character) {
    // A single byte goes through KeyPress and its handlers.
    if (character.size() == 1) return KeyPress(character[0]);
    if (character.empty()) return;
    if (dropNextChar_) {
        dropNextChar_ = false;
        return;
    }
    // The handlers see single bytes only: they rewrite or swallow ASCII and
    // code-page keys, never a character of several bytes.
    PerformCommand(ecChar, character[0], &character);
}

// ---------------------------------------------------------------- bookmarks

void TCustomCodeEdit::PlaceBookmark(int n, int column, int line) {
    if (n < 0 || n > 9 || line < 1 || line > std::max(1, lines_.Count())) return;
    if (bookmarks_[static_cast<size_t>(n)]) RemoveBookmark(n);
    auto m = std::make_unique<TCodeEditMark>();
    m->Line = line;
    m->Column = std::max(1, column);
    m->ImageIndex = n;
    m->MarkSlot = n;
    m->Visible = true;
    m->UseBuiltInImage = !HasBookmarkImages;
    // marks_ owns the mark; the slot keeps a plain pointer to it until RemoveBookmark.
    bookmarks_[static_cast<size_t>(n)] = marks_.Add(std::move(m));
    if (OnPlaceBookmark) OnPlaceBookmark(n);
    invalidateLines(line, line, false, true);
}

void TCustomCodeEdit::JumpToBookmark(int n) {
    if (n < 0 || n > 9) return;
    TCodeEditMark* m = bookmarks_[static_cast<size_t>(n)];
    // A mark left past the last line is not followed.
    if (!m || m->Line > lines_.Count()) return;
    SetCaretPos(TBufferCoord{m->Column, m->Line});
    // Centres the caret's row: row 100 with 30 visible rows puts row 85 at the top.
    SetFirstRow(CaretDisplayPos().Row - VisibleRows() / 2);
}

void TCustomCodeEdit::RemoveBookmark(int n) {
    if (n < 0 || n > 9) return;
    TCodeEditMark* m = bookmarks_[static_cast<size_t>(n)];
    if (!m) return;
    // Raised before removal, so the handler still finds the mark in its slot.
    if (OnClearBookmark) OnClearBookmark(n);
    // The line is read before Remove, as m is not used after it.
    int line = m->Line;
    marks_.Remove(m);
    bookmarks_[static_cast<size_t>(n)] = nullptr;
    invalidateLines(line, line, false, true);
}

const TCodeEditMark* TCustomCodeEdit::Bookmark(int n) const {
    return n >= 0 && n <= 9 ? bookmarks_[static_cast<size_t>(n)] : nullptr;
}

// ---------------------------------------------------------------- display arithmetic

void TCustomCodeEdit::GutterChanged() {
    // The gutter's width sets the text columns, and so the wrap width.
    if (wordWrap_) rebuildWrap();
    if (view_) view_->InvalidateAll();
}

void TCustomCodeEdit::SetCellSize(int cellPixelWidth, int rowPixelHeight) {
    int oldCols = VisibleColumns();
    cellWidth_ = std::max(1, cellPixelWidth);
    rowHeight_ = std::max(1, rowPixelHeight);
    // The map is rebuilt only when the column count changes; a new row height alone keeps it.
    if (wordWrap_ && VisibleColumns() != oldCols) rebuildWrap();
    if (view_) view_->InvalidateAll();
}

// Negative sizes become 0. Passing the current top row back through SetFirstRow checks it against
// the new visible rows.
void TCustomCodeEdit::SetClientSize(int width, int height) {
    int oldCols = VisibleColumns();
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    if (wordWrap_ && VisibleColumns() != oldCols) rebuildWrap();
    SetFirstRow(firstRow_);
    if (view_) view_->ScrollBarsChanged();
}

int TCustomCodeEdit::AutoSizeDigitCount() const {
    // The digits of the highest number shown: with ZeroStart, 100 lines end at 99 (2 digits),
    // raised to DigitCount (4 by default). 12345 lines give 5.
    if (!(gutter_.Visible && gutter_.AutoSize && gutter_.ShowLineNumbers)) return gutter_.DigitCount;
    int n = lines_.Count() - (gutter_.ZeroStart ? 1 : 0);
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return std::max(gutter_.DigitCount, digits);
}

int TCustomCodeEdit::GutterSpan() const {
    if (!gutter_.Visible) return 0;
    if (gutter_.ShowLineNumbers)
        return gutter_.LeftOffset + gutter_.RightOffset + AutoSizeDigitCount() * cellWidth_ + 2;
    return gutter_.Width;
}

// A 2-pixel margin follows the gutter; a client narrower than gutter and margin gives 0 columns,
// not a negative count.
int TCustomCodeEdit::VisibleColumns() const { return std::max(clientWidth_ - GutterSpan() - 2, 0) / cellWidth_; }

// A partly shown row is not counted.
int TCustomCodeEdit::VisibleRows() const { return clientHeight_ / rowHeight_; }

int TCustomCodeEdit::RowCount() const {
    // At least 1, even for an empty buffer or map.
    if (wordWrap_) return std::max(1, wrap_->RowCount());
    return std::max(1, lines_.Count());
}

// The map is created on first use. Rebuild wraps only about WrapSliceBytes (4 MiB) of text from
// the top, and wrapNearView then wraps the lines the view needs.
void TCustomCodeEdit::rebuildWrap() {
    if (!wrap_) wrap_ = std::make_unique<TCodeEditWordWrap>(lines_);
    wrap_->Rebuild(VisibleColumns(), breakChars_, WrapSliceBytes);
    wrapNearView();
    if (view_) view_->InvalidateAll();
}

void TCustomCodeEdit::SetWordWrap(bool on) {
    if (on == wordWrap_) return;
    // The top line is read before switching, because TopLine maps through the current mode; it is
    // then turned into a row of the new mode.
    int topLine = TopLine();
    wordWrap_ = on;
    if (on) {
        rebuildWrap();
        // Wrapped rows never scroll sideways.
        firstColumn_ = 1;
    } else {
        wrap_.reset();
    }
    caretAtRowEnd_ = false;
    firstRow_ = RowOfLine(topLine);
    SetFirstRow(firstRow_);
    if (view_) {
        view_->InvalidateAll();
        view_->ScrollBarsChanged();
    }
}

int TCustomCodeEdit::LineOfRow(int row) const { return wordWrap_ ? wrap_->LineOfRow(row) : std::max(1, row); }

int TCustomCodeEdit::RowOfLine(int line) const { return wordWrap_ ? wrap_->RowOfLine(line) : std::max(1, line); }

int TCustomCodeEdit::ColumnToCell(int line, int column) const { return lines_.ColumnToCell(line - 1, column); }

int TCustomCodeEdit::CellToColumn(int line, int cell, bool ceil) const {
    return lines_.CellToColumn(line - 1, cell, ceil);
}

// Walks the line's rows, taking off each row's length: with rows of 10, 10 and 5, cell 15 gives
// offset 14, which lands at column 5 of the second row. Cell 11 gives column 1 of the second row,
// the lower side of the boundary.
TDisplayCoord TCustomCodeEdit::TextToRowPos(TBufferCoord p) const {
    int cell = ColumnToCell(p.Line, p.Column);
    // A line past the map sits on the row after the last one.
    if (!wordWrap_ || p.Line > wrap_->LineCount()) {
        if (!wordWrap_) return TDisplayCoord{cell, p.Line};
        return TDisplayCoord{cell, wrap_->RowOfLine(p.Line)};
    }
    int first = wrap_->RowOfLine(p.Line);
    int rows = wrap_->RowsOfLine(p.Line);
    int offset = cell - 1;
    for (int r = 0; r < rows - 1; ++r) {
        int len = wrap_->RowLength(first + r);
        if (offset < len) return TDisplayCoord{offset + 1, first + r};
        offset -= len;
    }
    // The last row takes any remaining offset, virtual space included.
    return TDisplayCoord{offset + 1, first + rows - 1};
}

TBufferCoord TCustomCodeEdit::RowToTextPos(TDisplayCoord p) const {
    if (!wordWrap_) {
        int line = std::max(1, p.Row);
        return TBufferCoord{CellToColumn(line, std::max(1, p.Column)), line};
    }
    int line = wrap_->LineOfRow(p.Row);
    // A row past the map gives a line past the end, with the column kept.
    if (line > wrap_->LineCount()) return TBufferCoord{std::max(1, p.Column), line};
    int first = wrap_->RowOfLine(line);
    int rows = wrap_->RowsOfLine(line);
    int idx = std::clamp(p.Row - first, 0, rows - 1);
    int col = std::max(1, p.Column);
    // Inner rows allow their length + 1; the last allows the row width or its length, whichever is
    // more, + 1. With rows of 10, 10 and 5 and width 10, column 20 on row 3 becomes 11 and cell
    // 31.
    if (idx < rows - 1) col = std::min(col, wrap_->RowLength(first + idx) + 1);
    else col = std::min(col, std::max(wrap_->RowWidth(), wrap_->RowLength(first + idx)) + 1);
    int cell = col;
    for (int r = 0; r < idx; ++r) cell += wrap_->RowLength(first + r);
    return TBufferCoord{CellToColumn(line, cell), line};
}

TDisplayCoord TCustomCodeEdit::CaretDisplayPos() const {
    TDisplayCoord d = TextToRowPos(caret_);
    // At a boundary the caret may be shown at the upper row's end: with rows of 10 and 10, cell 11
    // shows as (11, first row) instead of (1, next row).
    if (caretAtRowEnd_ && wordWrap_ && d.Column == 1 && d.Row > RowOfLine(caret_.Line)) {
        --d.Row;
        d.Column = wrap_->RowLength(d.Row) + 1;
    }
    return d;
}

std::pair<int, int> TCustomCodeEdit::CellToPixels(TDisplayCoord p) const {
    // Column 3, first column 1, cells 8 wide and a 52-pixel gutter give x = 52 + 2 + 16 = 70.
    return {GutterSpan() + 2 + (p.Column - firstColumn_) * cellWidth_, (p.Row - firstRow_) * rowHeight_};
}

TDisplayCoord TCustomCodeEdit::PixelsToCell(int x, int y) const {
    // Adding half a cell rounds to the nearest cell boundary: x = 70 gives column 3, while x = 60
    // gives dx 10 and column 2. The divisions round down for negative values too.
    int dx = x - GutterSpan() - 2 + cellWidth_ / 2;
    int col = firstColumn_ + (dx >= 0 ? dx / cellWidth_ : -((-dx + cellWidth_ - 1) / cellWidth_));
    int dy = y;
    int row = firstRow_ + (dy >= 0 ? dy / rowHeight_ : -((-dy + rowHeight_ - 1) / rowHeight_));
    return TDisplayCoord{std::max(1, col), std::max(1, row)};
}

// ---------------------------------------------------------------- mouse

void TCustomCodeEdit::MouseDown(TBufferCoord pos, TShiftState shift) {
    // A handler that sets handled skips the default placement.
    bool handled = false;
    for (auto& h : mouseDownHandlers_) {
        h.second(pos, shift, handled);
        if (handled) return;
    }
    EditTransaction view(*this, TEditScope::View);
    TBufferCoord p = ClampPos(pos, false);
    if (shift & ssShift) {
        // Shift extends from the anchor, or from the caret when nothing is selected. The caret is
        // clamped as a position and the selection end as a selection end, so in virtual space the
        // caret may lie past the line's end where the selection stops.
        TBufferCoord a = ClampPos(HasSelection() ? anchor_ : caret_, true);
        setCaretRaw(p);
        setSelectionRaw(a, ClampPos(pos, true));
    } else {
        setCaretRaw(p);
        setSelectionRaw(p, p);
    }
    EnsureCaretVisible();
}

void TCustomCodeEdit::MouseDragTo(TBufferCoord pos) {
    EditTransaction view(*this, TEditScope::View);
    // The anchor is kept while the caret and the active end follow the mouse.
    TBufferCoord a = anchor_;
    setCaretRaw(ClampPos(pos, false));
    setSelectionRaw(a, ClampPos(pos, true));
    EnsureCaretVisible();
}

void TCustomCodeEdit::SelectWordAt(TBufferCoord pos) {
    EditTransaction view(*this, TEditScope::View);
    pos = ClampPos(pos, true);
    std::string_view s = LineText(pos.Line);
    int len = static_cast<int>(s.size());
    int b = pos.Column, e = pos.Column;
    auto word = [&](int col) { return col >= 1 && col <= len && wordCharAt(s, col); };
    // before gives 0 at column 1, which word rejects, so the walk stops at the line's start.
    auto before = [&](int col) { return col > 1 ? prevColumn(pos.Line, col) : 0; };
    // A position just after a word steps back into it: in "foo bar", column 4 (the space) backs up
    // to 3, and the selection becomes columns 1..4, the caret at its end.
    if (!word(b) && word(before(b))) b = before(b);
    if (word(b)) {
        while (word(before(b))) b = before(b);
        e = b;
        while (word(e)) e = nextColumn(pos.Line, e);
    }
    setCaretRaw(TBufferCoord{e, pos.Line});
    setSelectionRaw(TBufferCoord{b, pos.Line}, TBufferCoord{e, pos.Line});
}

void TCustomCodeEdit::GutterClick(int row) {
    int line = LineOfRow(row);
    // Lines past the end are ignored; only bookmark marks count as the line's first mark.
    if (line > std::max(1, lines_.Count())) return;
    const TCodeEditMark* first = nullptr;
    for (int i = 0; i < marks_.Count() && !first; ++i)
        if (marks_.Items(i).Line == line && marks_.Items(i).IsBookmark()) first = &marks_.Items(i);
    if (OnGutterClick) OnGutterClick(line, first);
}

bool TCustomCodeEdit::DropInsideSelection(TBufferCoord pos, bool copy) const {
    TBufferCoord b = SelBeginPos(), e = SelEndPos();
    // With a selection from (1,2) to (5,2), a drop at (5,2) lands inside for a move and outside
    // for a copy.
    if (copy) return b < pos && pos < e;
    return b <= pos && pos <= e;
}

}  // namespace pelm
