// The search-replace loop: walks the lines of the search range with the search
// engine, selects each match, asks the host what to do with it and replaces it.
//
// Matches are found once per line, in the line's text as it was before any
// replacement on it. A match is tested against the range in those original
// columns and mapped to its present place through the line's column shift
// (and, after a replacement that broke the line, to the line now holding the
// rest of the original text).
//
// A replace-all without prompts does not replace match by match: it builds the
// line's new text in one pass (the text between the matches and their
// replacements) and puts it as one step, whose undo record holds the changed
// stretch of the old line whole, inside the run's undo block. That keeps a line
// with tens of thousands of matches linear, and one undo still reverts the run.
//
// An engine that searches blocks passes over the lines without a match a run of
// lines at a time (see TCodeEditLineRuns.h); the lines it stops at are searched
// line by line as before, so the matches are exactly those of a line search.
#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <optional>

#include "core/editor/PositionShift.h"
#include "core/editor/TCodeEditLineRuns.h"
#include "core/editor/TCustomCodeEdit.h"

namespace pelm {

namespace {

// Holds what a run opened (painting lock, undo block) and gives it back however
// the run ends, an engine error included.
class RunScope {
public:
    explicit RunScope(TCustomCodeEdit& e) : e_(e) {}
    ~RunScope() {
        if (painting_) e_.UnlockPainting();
        if (block_) e_.CloseUndoBlock();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    void StopPainting() {
        if (painting_) return;
        e_.LockPainting();
        painting_ = true;
    }
    void OpenUndoBlock() {
        if (block_) return;
        e_.OpenUndoBlock();
        block_ = true;
    }

private:
    TCustomCodeEdit& e_;
    bool painting_ = false;
    bool block_ = false;
};

// One match waiting for the line's one-pass rewrite, in present columns.
struct PendingReplacement {
    int column;
    int length;
    int index;  // the engine's number of the match
};

// A run of lines scanned as one block starts small, so that a find-next whose
// match is near costs little, and doubles up to this size while nothing is found.
constexpr size_t FirstRunBytes = 4096;
constexpr size_t LongestRunBytes = size_t{1} << 20;

// What a replace-all that can be called off must give back.
struct ReplaceSavepoint {
    int undoItems;
    int32_t maxUndo;
    TBufferCoord caret, anchor, active;
    int firstRow, firstColumn;
    std::optional<TCodeEditUndoList> redo;
};

}  // namespace

void TCustomCodeEdit::centreLine(TBufferCoord p) {
    // The line's start first, then the line into the middle of the window when
    // it was out of view by more than one row.
    SetFirstColumn(1);
    int row = TextToRowPos(p).Row;
    int rows = std::max(1, VisibleRows());
    if (row < firstRow_ - 1 || row > firstRow_ + rows) SetFirstRow(row - (rows - 1) / 2);
}

void TCustomCodeEdit::showFoundMatch(TBufferCoord start, TBufferCoord end, bool backwards) {
    centreLine(start);
    if (backwards) SetSelection(end, start);
    else SetSelection(start, end);
    EnsureCaretVisible();
}

// Replaces b..e (one line's bytes) by s as stream text, whatever the selection
// mode, as one undoable step; the caret ends after the inserted text.
//
// The line is trimmed of trailing blanks as every written line is, and the
// undo records cover exactly what changed, trimmed blanks included, so that
// undo gives back the line as it was.
TBufferCoord TCustomCodeEdit::replaceSpanRecorded(TBufferCoord b, TBufferCoord e, std::string_view s) {
    EditTransaction tx(*this, TEditScope::Host);
    const bool trim = HasOption(eoTrimTrailingSpaces);
    TBufferCoord end;
    if (s.find_first_of("\r\n") != std::string_view::npos) {
        // The replacement breaks the line: the general text replacement.
        if (b < e) deleteRange(b, e, smNormal, b.Line, {&undoList_, ckDelete});
        end = insertText(b, s, smNormal, {&undoList_, ckInsert});
        trimTrailingRecorded(b.Line, end.Line, undoList_);
    } else {
        std::string_view line = LineText(b.Line);
        const size_t from = std::min(static_cast<size_t>(b.Column - 1), line.size());
        const size_t to = std::min(static_cast<size_t>(e.Column - 1), line.size());
        std::string now;
        now.reserve(line.size() - (to - from) + s.size());
        now.append(line.substr(0, from)).append(s).append(line.substr(to));
        if (trim) {
            size_t n = now.size();
            while (n > 0 && (now[n - 1] == ' ' || now[n - 1] == '\t')) --n;
            now.resize(n);
        }
        // The changed stretch: what lies between the common start and end.
        size_t head = 0;
        const size_t common = std::min(line.size(), now.size());
        while (head < common && line[head] == now[head]) ++head;
        size_t tail = 0;
        while (tail < common - head && line[line.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
        std::string removed(line.substr(head, line.size() - tail - head));
        std::string_view added = std::string_view(now).substr(head, now.size() - tail - head);
        const TBufferCoord db{static_cast<int>(head) + 1, b.Line};
        const TBufferCoord de{static_cast<int>(line.size() - tail) + 1, b.Line};
        if (!removed.empty() || !added.empty()) {
            if (!removed.empty()) deleteRange(db, de, smNormal, b.Line, {&undoList_, ckDelete});
            insertText(db, added, smNormal, {&undoList_, ckInsert});
        }
        end = EndOfInsertion(b, s);
    }
    setCaretRaw(end);
    setSelectionRaw(end, end);
    return end;
}

void TCustomCodeEdit::replaceLineRecorded(int line, std::string now, int from) {
    EditTransaction tx(*this, TEditScope::Host);
    std::string_view old = LineText(line);
    if (HasOption(eoTrimTrailingSpaces)) {
        size_t n = now.size();
        while (n > 0 && (now[n - 1] == ' ' || now[n - 1] == '\t')) --n;
        now.resize(n);
    }
    // The old and the new line agree before the first match and, unless the
    // trim took blanks off, after the last one: only the stretch between is recorded.
    const size_t head = std::min({static_cast<size_t>(from - 1), old.size(), now.size()});
    size_t tail = 0;
    const size_t most = std::min(old.size(), now.size()) - head;
    while (tail < most && old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    std::string removed(old.substr(head, old.size() - tail - head));
    const size_t added = now.size() - tail - head;
    const TBufferCoord db{static_cast<int>(head) + 1, line};
    const TBufferCoord de{static_cast<int>(old.size() - tail) + 1, line};
    if (removed.empty() && added == 0) return;
    putLine(line, std::move(now));
    if (!removed.empty()) undoList_.RecordChange(ckDelete, db, de, std::move(removed), smNormal);
    if (added) undoList_.RecordChange(ckInsert, db, TBufferCoord{db.Column + static_cast<int>(added), line}, {}, smNormal);
}

int TCustomCodeEdit::FindAndReplace(std::string_view searchText, std::string_view replaceText,
                                    TSearchOptions options) {
    replaceCancelled_ = false;
    if (!searchEngine_) throw ECodeEditError("No search engine has been assigned");
    if (searchText.empty() || lines_.Count() == 0) return 0;
    // A replace that can be called off keeps what it must give back: nothing is
    // dropped from the undo list while it runs, and the redo list is kept aside.
    std::optional<ReplaceSavepoint> sp;
    if (OnReplaceProgress && (options & (soReplace | soReplaceAll))) {
        sp.emplace(ReplaceSavepoint{undoList_.ItemCount(), undoList_.MaxUndo(), caret_, anchor_, active_, firstRow_,
                                    firstColumn_, std::nullopt});
        if (redoList_.UndoAvailable()) sp->redo.emplace(redoList_);
        undoList_.SetMaxUndo(INT32_MAX);
    }
    bool cancelled = false;
    int count = 0;
    try {
        count = findAndReplaceRun(searchText, replaceText, options, cancelled);
    } catch (...) {
        if (sp) undoList_.SetMaxUndo(sp->maxUndo);
        throw;
    }
    if (!sp) return count;
    if (cancelled) {
        // Undo what the run did, record by record, without filling the redo list.
        {
            EditTransaction tx(*this, TEditScope::Host);
            redoList_.Lock();
            while (undoList_.ItemCount() > sp->undoItems) {
                TCodeEditUndoItem item = undoList_.Pop();
                undoItem(item);
            }
            redoList_.Unlock();
        }
        if (sp->redo) redoList_ = std::move(*sp->redo);
        else redoList_.Clear();
        setCaretRaw(sp->caret);
        setSelectionRaw(sp->anchor, sp->active);
        SetFirstRow(sp->firstRow);
        SetFirstColumn(sp->firstColumn);
        updateModifiedFromUndo();
        replaceCancelled_ = true;
    } else if (undoList_.ItemCount() == sp->undoItems && sp->redo) {
        // Nothing was replaced: the redo list stays as it was.
        redoList_ = std::move(*sp->redo);
    }
    undoList_.SetMaxUndo(sp->maxUndo);
    return count;
}

int TCustomCodeEdit::findAndReplaceRun(std::string_view searchText, std::string_view replaceText,
                                       TSearchOptions options, bool& cancelled) {
    if (!HasSelection()) options &= static_cast<TSearchOptions>(~soSelectedOnly);

    const bool backwards = options & soBackwards;
    const bool replace = options & soReplace;
    bool replaceAll = options & soReplaceAll;
    bool prompt = options & soPrompt;
    const TSelectionMode mode = selectionMode_;

    // The range.
    TBufferCoord start, end;
    if (options & soSelectedOnly) {
        start = SelBeginPos();
        end = SelEndPos();
        if (mode == smLine) {
            start.Column = 1;
            end.Column = LineLength(end.Line) + 1;
        } else if (mode == smColumn && end.Column < start.Column) {
            std::swap(start.Column, end.Column);
        }
    } else {
        int last = lines_.Count();
        start = TBufferCoord{1, 1};
        end = TBufferCoord{LineLength(last) + 1, last};
        if (!(options & soEntireScope)) {
            if (backwards) end = caret_;
            else start = caret_;
        }
    }
    start.Line = std::clamp(start.Line, 1, lines_.Count());
    end.Line = std::clamp(end.Line, 1, lines_.Count());
    const bool columnFilter = mode == smColumn && end.Column > start.Column;

    searchEngine_->SetSearchOptions(options);
    searchEngine_->SetPattern(searchText);
    const std::string search(searchText);
    const std::string replacement(replaceText);

    RunScope run(*this);
    // Replacing everything without asking: no painting, one undo block, and
    // each line rewritten in one pass.
    bool onePass = false;
    if (replaceAll && !prompt) {
        run.StopPainting();
        run.OpenUndoBlock();
        onePass = true;
    }

    int count = 0;
    bool rewritten = false;  // a one-pass rewrite happened: show where it ended
    TBufferCoord lastCaret;
    int firstLine = start.Line, lastLine = end.Line;
    const int total = lastLine - firstLine + 1;

    // Progress of a replace-all without prompts, reported now and then.
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastReport = Clock::now();
    auto goOn = [&](int line) {
        if (!onePass || !OnReplaceProgress) return true;
        const Clock::time_point now = Clock::now();
        if (now - lastReport < std::chrono::milliseconds(ReplaceProgressInterval)) return true;
        lastReport = now;
        const int done = std::clamp(backwards ? end.Line - line : line - start.Line, 0, total);
        if (OnReplaceProgress(done, total)) return true;
        cancelled = true;
        return false;
    };

    const bool blocks = searchEngine_->SearchesBlocks();
    TLineRun lineRun;
    size_t runBytes = FirstRunBytes;
    std::vector<PendingReplacement> pending;
    std::string rebuilt;
    for (int line = backwards ? lastLine : firstLine; backwards ? line >= firstLine : line <= lastLine;
         line += backwards ? -1 : 1) {
        if (!goOn(line)) return count;
        if (blocks) {
            // Pass over the lines ahead that hold no match, a run at a time.
            GatherLineRun(lines_, line - 1, (backwards ? firstLine : lastLine) - 1, runBytes, lineRun);
            const size_t at = searchEngine_->FindInBlock(lineRun.text, backwards);
            if (at == std::string_view::npos) {
                runBytes = std::min(runBytes * 2, LongestRunBytes);
                line = (backwards ? lineRun.first : lineRun.last) + 1;
                continue;
            }
            runBytes = FirstRunBytes;
            line = LineOfRunOffset(lines_, lineRun, at, backwards) + 1;
        }
        const int n = searchEngine_->FindAllInLine(LineText(line));
        if (n == 0) continue;
        const bool onFirst = line == firstLine, onLast = line == lastLine;
        // Where the rest of the original line lives now: forward, replacements
        // are left of the remaining matches and move them; backwards they are
        // right of them and move nothing.
        int curLine = line;
        int shift = 0;
        // The shift that also counts the replacements waiting for the one-pass
        // rewrite: the column filter sees each match where it will stand.
        int filterShift = 0;
        pending.clear();

        for (int k = 0; k < n; ++k) {
            const int i = backwards ? n - 1 - k : k;
            const int pos = searchEngine_->MatchPosition(i);
            const int len = searchEngine_->MatchLength(i);
            if (mode != smColumn) {
                // A line selection has whole lines for its range, which this
                // leaves whole; a range from the caret starts or ends there in
                // line mode too, or find next would stop on the same match again.
                if (onFirst && pos < start.Column) continue;
                if (onLast && pos + len > end.Column) continue;
            } else if (columnFilter) {
                int p = pos + filterShift;
                if (p < start.Column || p + len > end.Column) continue;
            }
            ++count;
            const TBufferCoord ms{pos + shift, curLine}, me{pos + shift + len, curLine};
            if (onePass) {
                pending.push_back({ms.Column, len, i});
                if (columnFilter && !backwards)
                    filterShift = EndOfInsertion(TBufferCoord{pos + filterShift, curLine},
                                                 searchEngine_->ReplacementForMatch(i, replacement)).Column -
                                  (pos + len);
                continue;
            }

            showFoundMatch(ms, me, backwards);
            if (!replace && !replaceAll) return count;

            TCodeReplaceAction action = raReplace;
            if (prompt && OnReplaceText) {
                OnReplaceText(search, replacement, ms.Line, ms.Column, action);
                if (action == raCancel) return count;
            }
            if (action == raSkip) {
                // Forward, the caret goes past the skipped match so that a later
                // find-next does not stop on it again.
                if (!backwards) SetCaretPos(me);
            } else {
                if (action == raReplaceAll) {
                    // This match already belongs to the run's one undo block.
                    replaceAll = true;
                    prompt = false;
                    run.StopPainting();
                    run.OpenUndoBlock();
                }
                TBufferCoord after = replaceSpanRecorded(ms, me, searchEngine_->ReplacementForMatch(i, replacement));
                if (!backwards) {
                    shift = after.Column - (pos + len);
                    filterShift = shift;
                    if (after.Line != curLine) {
                        lastLine += after.Line - curLine;
                        curLine = after.Line;
                    }
                    SetCaretPos(after);
                } else {
                    EnsureCaretVisible();
                }
                if (action == raReplaceAll) {
                    onePass = true;
                    lastReport = Clock::now();
                }
            }
            if (!replaceAll) return count;
        }

        if (!pending.empty()) {
            // The line's new text in one pass: the text between the matches and
            // their replacements, into a buffer reserved for it.
            if (backwards) std::reverse(pending.begin(), pending.end());
            // A match can lie past the line's present end when an earlier, prompted
            // replacement trimmed the trailing blanks it stood in: its replacement
            // then goes to the end of the line, as a prompted one would.
            std::string_view text = LineText(curLine);
            auto within = [&](int column) { return std::min(static_cast<size_t>(column - 1), text.size()); };
            const size_t spanStart = within(pending.front().column);
            const size_t spanEnd = within(pending.back().column + pending.back().length);
            rebuilt.clear();
            rebuilt.reserve(text.size() + pending.size() * replacement.size());
            size_t at = 0, firstReplacement = 0;
            bool breaks = false;
            for (const PendingReplacement& r : pending) {
                const size_t column = within(r.column);
                rebuilt.append(text.substr(at, column - at));
                const size_t before = rebuilt.size();
                searchEngine_->AppendReplacementForMatch(r.index, replacement, rebuilt);
                if (!breaks && rebuilt.find_first_of("\r\n", before) != std::string::npos) breaks = true;
                if (&r == &pending.front()) firstReplacement = rebuilt.size() - before;
                at = within(r.column + r.length);
            }
            const size_t spanLength = rebuilt.size() - spanStart;
            rebuilt.append(text.substr(at));
            const int spanColumn = static_cast<int>(spanStart) + 1;
            // Backwards, the run ends after the leftmost replacement, the last one made.
            const TBufferCoord firstEnd = EndOfInsertion(
                TBufferCoord{spanColumn, curLine}, std::string_view(rebuilt).substr(spanStart, firstReplacement));
            TBufferCoord after;
            if (breaks) {
                // The replacements break the line: the general replacement of the span.
                after = replaceSpanRecorded(TBufferCoord{spanColumn, curLine},
                                            TBufferCoord{static_cast<int>(spanEnd) + 1, curLine},
                                            std::string_view(rebuilt).substr(spanStart, spanLength));
            } else {
                after = TBufferCoord{spanColumn + static_cast<int>(spanLength), curLine};
                replaceLineRecorded(curLine, std::move(rebuilt), spanColumn);
                rebuilt = std::string();
            }
            if (backwards) {
                lastCaret = firstEnd;
            } else {
                lastCaret = after;
                if (after.Line != curLine) lastLine += after.Line - curLine;
                line = after.Line;
            }
            rewritten = true;
        } else if (!backwards) {
            line = curLine;
        }
    }
    if (rewritten) {
        SetCaretPos(lastCaret);
        centreLine(caret_);
        EnsureCaretVisible();
    }
    return count;
}

}  // namespace pelm
