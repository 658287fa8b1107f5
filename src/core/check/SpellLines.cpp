/*
 * Caches the misspelt word positions of each line, keyed by 0-based index, with what they depend
 * on: the highlighter state and raw-text state the line starts in, and the checker's generation.
 * Callbacks on the line list erase changed lines, re-key the entries after inserted or deleted
 * lines, and forget raw-text states from the edit on. CheckLines and FindNext get start states
 * from startOf, reuse an entry when all three match, and otherwise call check.
 */
#include "core/check/SpellLines.h"

#include <algorithm>

#include "core/editor/TCodeEditStringList.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/TLanguageHighlighter.h"

namespace pelm {

namespace {

// How much text one step of following the raw-text states may scan before
// the deadline is looked at again.
constexpr size_t RawStep = size_t{256} << 10;

}  // namespace

TSpellLines::TSpellLines(TCodeEditStringList& lines, TSpellChecker& checker) : lines_(lines), checker_(checker) {
    tokens_.push_back(lines_.OnLinePut.Subscribe([this](int i, int n) {
        // At least one line is erased, even when n is 0.
        erase(i, i + std::max(n, 1));
        raw_.Forget(i);
    }));
    tokens_.push_back(lines_.OnLinesInserted.Subscribe([this](int i, int n) {
        shift(i, n);
        raw_.Forget(i);
    }));
    tokens_.push_back(lines_.OnLinesDeleted.Subscribe([this](int i, int n) {
        // Erasing comes before shifting, so the entries of deleted lines never land on the lines
        // that follow; e.g. deleting 2 lines at 5 drops keys 5 and 6 and moves key 7 onward down
        // by 2.
        erase(i, i + n);
        shift(i + n, -n);
        raw_.Forget(i);
    }));
    tokens_.push_back(lines_.OnLinesCleared.Subscribe([this] {
        entries_.clear();
        raw_.Clear();
    }));
}

TSpellLines::~TSpellLines() {
    // These indices follow the subscription order in the constructor; the callbacks capture this,
    // so all four must be removed.
    lines_.OnLinePut.Unsubscribe(tokens_[0]);
    lines_.OnLinesInserted.Unsubscribe(tokens_[1]);
    lines_.OnLinesDeleted.Unsubscribe(tokens_[2]);
    lines_.OnLinesCleared.Unsubscribe(tokens_[3]);
}

void TSpellLines::SetLanguage(TLanguageHighlighter* highlighter, DocumentKind kind, TTextModel model) {
    highlighter_ = highlighter;
    kinds_.reset();
    if (highlighter) kinds_.emplace(*highlighter, kind);
    model_ = model;
    entries_.clear();
    raw_.Clear();
}

void TSpellLines::erase(int first, int end) {
    entries_.erase(entries_.lower_bound(first), entries_.lower_bound(end));
}

void TSpellLines::shift(int from, int by) {
    if (by == 0) return;
    auto it = entries_.lower_bound(from);
    if (it == entries_.end()) return;
    // Moved keys go into a separate map so that re-keying never collides with an entry not yet
    // moved; merge then puts them back.
    std::map<int, Entry> moved;
    while (it != entries_.end()) {
        moved.emplace(it->first + by, std::move(it->second));
        it = entries_.erase(it);
    }
    entries_.merge(moved);
}

void TSpellLines::trim(int first, int last) {
    if (entries_.size() <= MaxCachedLines) return;
    const int margin = static_cast<int>(MaxCachedLines / 4);
    erase(INT32_MIN, first - margin);
    erase(last + margin + 1, INT32_MAX);
}

bool TSpellLines::startOf(int index, Clock::time_point deadline, uint32_t& state, uint8_t& raw) {
    raw = rtNone;
    if (kinds_->Markup()) {
        // Each Ensure scans about RawStep bytes at most and keeps its progress, so a passed
        // deadline leaves the rest for the next call.
        while (!raw_.Ensure(lines_, index, RawStep))
            if (Clock::now() >= deadline) return false;
        raw = raw_.StateAt(index);
    }
    // The highlighter's states, as far as the deadline lets them be scanned.
    if (index > 0 && lines_.StatesValidTo() < index)
        while (!lines_.EnsureLineStates(index - 1, RawStep))
            if (Clock::now() >= deadline) return false;
    state = index == 0 ? 0 : static_cast<uint32_t>(lines_.LineState(index - 1));
    return true;
}

void TSpellLines::words(int index, uint32_t state, uint8_t raw, std::vector<TWord>& out) {
    thread_local std::vector<TByteSpan> spans;
    spans.clear();
    const std::string_view text = lines_.Line(index);
    ProseSpans(*highlighter_, *kinds_, text, index, state, raw, spans);
    for (const TByteSpan& s : spans) SplitWords(text, s.first, s.second, model_, out);
}

const TSpellLines::Entry& TSpellLines::check(int index, uint32_t state, uint8_t raw) {
    thread_local std::vector<TWord> found;
    found.clear();
    words(index, state, raw, found);
    ++checks_;
    Entry e{state, raw, checker_.Generation(), {}};
    for (const TWord& w : found)
        if (!checker_.IsCorrect(w)) e.words.push_back({w.start, w.length});
    // The returned reference stays valid until that key is erased, because std::map does not move
    // its elements.
    return entries_.insert_or_assign(index, std::move(e)).first->second;
}

bool TSpellLines::Current(int line) {
    const int index = line - 1;
    auto it = entries_.find(index);
    // Misspellings only compares the generation; this also compares both start states, scanning
    // with no deadline as far as needed.
    if (it == entries_.end() || it->second.generation != checker_.Generation()) return false;
    uint32_t state;
    uint8_t raw;
    if (!startOf(index, Clock::time_point::max(), state, raw)) return false;
    return it->second.startState == state && it->second.raw == raw;
}

bool TSpellLines::CheckLines(int first, int last, Clock::time_point deadline) {
    if (!highlighter_) return true;
    first = std::max(first, 1);
    last = std::min(last, lines_.Count());
    for (int line = first; line <= last; ++line) {
        const int index = line - 1;
        uint32_t state;
        uint8_t raw;
        if (!startOf(index, deadline, state, raw)) return false;
        auto it = entries_.find(index);
        // A result is reused only when the state, the raw-text state and the generation all match.
        if (it != entries_.end() && it->second.startState == state && it->second.raw == raw &&
            it->second.generation == checker_.Generation())
            continue;
        // Tested after startOf, which may itself have used up the time.
        if (Clock::now() >= deadline) return false;
        check(index, state, raw);
    }
    trim(first - 1, last - 1);
    return true;
}

const std::vector<TMisspelling>* TSpellLines::Misspellings(int line) const {
    auto it = entries_.find(line - 1);
    if (it == entries_.end() || it->second.generation != checker_.Generation()) return nullptr;
    return &it->second.words;
}

std::optional<TWord> TSpellLines::MisspeltWordAt(int line, int column) {
    if (!highlighter_ || line < 1 || line > lines_.Count()) return std::nullopt;
    const int index = line - 1;
    uint32_t state;
    uint8_t raw;
    startOf(index, Clock::time_point::max(), state, raw);
    std::vector<TWord> found;
    words(index, state, raw, found);
    const int byte = column - 1;
    for (TWord& w : found)
        if (byte >= w.start && byte <= w.start + w.length && !checker_.IsCorrect(w)) return std::move(w);
    return std::nullopt;
}

std::optional<TWord> TSpellLines::FindNext(TBufferCoord from, Clock::time_point deadline, int* stoppedAt,
                                           int* foundLine) {
    if (!highlighter_) {
        if (stoppedAt) *stoppedAt = lines_.Count() + 1;
        return std::nullopt;
    }
    std::vector<TWord> found;
    for (int line = std::max(from.Line, 1); line <= lines_.Count(); ++line) {
        const int index = line - 1;
        uint32_t state;
        uint8_t raw;
        if (Clock::now() >= deadline || !startOf(index, deadline, state, raw)) {
            if (stoppedAt) *stoppedAt = line;
            return std::nullopt;
        }
        const Entry* e = nullptr;
        auto it = entries_.find(index);
        if (it != entries_.end() && it->second.startState == state && it->second.raw == raw &&
            it->second.generation == checker_.Generation())
            e = &it->second;
        else
            e = &check(index, state, raw);
        for (const TMisspelling& m : e->words) {
            // m.start + 1 is the word's 1-based column, so a word that starts exactly at
            // from.Column is still found.
            if (line == from.Line && m.start + 1 < from.Column) continue;
            found.clear();
            // Entries keep only positions, so the line is split again to get the word's text and
            // script.
            words(index, state, raw, found);
            for (TWord& w : found)
                if (w.start == m.start) {
                    if (foundLine) *foundLine = line;
                    return std::move(w);
                }
        }
        // Keeps the cache bounded while a long search checks line after line.
        trim(index, index);
    }
    if (stoppedAt) *stoppedAt = lines_.Count() + 1;
    return std::nullopt;
}

bool ReplaceWord(TCustomCodeEdit& editor, int line, int start, int length, const std::string& utf8, TTextModel model) {
    std::string text;
    if (!TextFromUtf8(utf8, model, text)) return false;
    const TSelectionMode mode = editor.SelectionMode();
    // Normal mode makes the selection cover just these bytes of one line; the caller's mode is
    // restored afterwards.
    editor.SetSelectionMode(smNormal);
    editor.SetSelection({start + 1, line}, {start + length + 1, line});
    editor.SetSelectedText(text);
    editor.SetSelectionMode(mode);
    return true;
}

}  // namespace pelm
