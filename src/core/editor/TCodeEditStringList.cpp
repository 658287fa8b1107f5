/*
 * Keeps the document's lines in a gap array: records and a parallel byte array of flags, with the
 * free records sitting at gapStart_ so that phys maps a line index past them. Every insertion and
 * removal first moves the gap to the edit point with moveGap, so only the records between the old
 * and new gap positions are moved. Text edits run inside a BatchGuard, so OnLinesChanging and
 * OnLinesChanged bracket them. They bump editCount_, update longestIndex_, adjust the state marks,
 * and then raise their own hook. Widths are cached lazily through the TabsAbsent, TabsPresent and
 * ExpansionStale flags and computed through model_.
 */
#include "core/editor/TCodeEditStringList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pelm {

TCodeEditStringList::TCodeEditStringList() = default;

TCodeEditStringList::~TCodeEditStringList() {
    // The hooks go first, so that releasing the lines reports nothing.
    OnLinesChanged.Clear();
    OnLinesChanging.Clear();
    OnLinesCleared.Clear();
    OnLinesDeleted.Clear();
    OnLinesInserted.Clear();
    OnLinePut.Clear();
    clearAll();
}

// The limit is inclusive: callers pass count_ - 1 for an existing line and count_ for an insertion
// point. With 3 lines, Insert accepts 0..3 while Delete accepts 0..2.
void TCodeEditStringList::checkIndex(int i, int limit) const {
    if (i < 0 || i > limit) throw ECodeEditStringList(Format("Invalid stringlist index %d", i));
}

// The gap holds capacity_ - count_ free records. Example: capacity 20, count 16, gap at 10, then
// moveGap(7). The 3 records at physical 7..9 move to 11..13, leaving the gap at physical 7..10.
void TCodeEditStringList::moveGap(int to) {
    const int gap = capacity_ - count_;
    if (gap > 0 && to != gapStart_) {
        if (to < gapStart_) {
            size_t n = static_cast<size_t>(gapStart_ - to);
            std::memmove(recs_ + to + gap, recs_ + to, sizeof(Rec) * n);
            std::memmove(flags_ + to + gap, flags_ + to, n);
        } else {
            size_t n = static_cast<size_t>(to - gapStart_);
            std::memmove(recs_ + gapStart_, recs_ + gapStart_ + gap, sizeof(Rec) * n);
            std::memmove(flags_ + gapStart_, flags_ + gapStart_ + gap, n);
        }
    }
    // With no gap, phys adds nothing, so gapStart_ may take any value without moving data.
    gapStart_ = to;
}

void TCodeEditStringList::setCapacityRaw(int newCapacity) {
    if (newCapacity == capacity_) return;
    // The gap is pushed to the end first, so realloc keeps the lines in order and the added
    // records become the gap beyond count_.
    moveGap(count_);
    if (newCapacity == 0) {
        std::free(recs_);
        std::free(flags_);
        recs_ = nullptr;
        flags_ = nullptr;
    } else {
        Rec* r = static_cast<Rec*>(std::realloc(recs_, sizeof(Rec) * static_cast<size_t>(newCapacity)));
        if (!r) throw std::bad_alloc();
        recs_ = r;
        uint8_t* f = static_cast<uint8_t*>(std::realloc(flags_, static_cast<size_t>(newCapacity)));
        if (!f) throw std::bad_alloc();
        flags_ = f;
    }
    capacity_ = newCapacity;
}

void TCodeEditStringList::SetCapacity(int newCapacity) {
    if (newCapacity < count_)
        throw ECodeEditStringList("Stringlist capacity cannot be smaller than count");
    setCapacityRaw(newCapacity);
}

void TCodeEditStringList::grow() {
    // Grows by 16 while small and by a quarter beyond 64 records: 64 becomes 80, and 80 becomes
    // 100.
    int delta = capacity_ > 64 ? capacity_ / 4 : 16;
    setCapacityRaw(capacity_ + delta);
}

void TCodeEditStringList::ensureCapacity(int needed) {
    while (capacity_ < needed) grow();
}

std::string_view TCodeEditStringList::Line(int i) const {
    if (i < 0 || i >= count_) return {};
    // A line with no text has a null pointer and length 0, which gives an empty view.
    return {rec(i).text, rec(i).length};
}

int TCodeEditStringList::LineLength(int i) const {
    if (i < 0 || i >= count_) return 0;
    return static_cast<int>(rec(i).length);
}

void TCodeEditStringList::releaseText(int i) {
    // Only text this record owns is freed; text inside a shared block stays alive through blocks_
    // or stringBlocks_.
    if (flg(i) & OwnsText) std::free(const_cast<char*>(rec(i).text));
    rec(i).text = nullptr;
    rec(i).length = 0;
    flg(i) = static_cast<uint8_t>(flg(i) & ~OwnsText);
}

void TCodeEditStringList::storeText(int i, std::string_view s) {
    releaseText(i);
    // An empty string leaves the record with null text; otherwise an exact-size copy is made, with
    // no terminator, because the length is stored.
    if (s.empty()) return;
    char* p = static_cast<char*>(std::malloc(s.size()));
    if (!p) throw std::bad_alloc();
    std::memcpy(p, s.data(), s.size());
    rec(i).text = p;
    rec(i).length = static_cast<uint32_t>(s.size());
    flg(i) |= OwnsText;
}

void TCodeEditStringList::insertRecords(int index, int n) {
    if (count_ + n > capacity_) {
        // A single insert takes exactly one growth step; a multi-line insert grows repeatedly
        // until it fits.
        if (n == 1) grow();
        ensureCapacity(count_ + n);
    }
    // The new records take the front of the gap, which moves to the insertion point.
    moveGap(index);
    for (int k = index; k < index + n; ++k) {
        recs_[k] = Rec{nullptr, 0, NoLineState};
        flags_[k] = ExpansionStale;
    }
    gapStart_ += n;
    count_ += n;
    // objects_ is kept parallel to the lines only once it exists; while it is empty it stays
    // empty.
    if (!objects_.empty()) objects_.insert(objects_.begin() + index, static_cast<size_t>(n), nullptr);
    // A new line may be the longest.
    longestIndex_ = -1;
    ++editCount_;
}

void TCodeEditStringList::SetStrings(int i, std::string_view s) {
    if (i == count_) {
        Add(s);
        return;
    }
    checkIndex(i, count_ - 1);
    BatchGuard batch(*this);
    storeText(i, s);
    // Keeps the OwnsText bit that storeText set, drops the old tab flags and marks the width for
    // remeasuring.
    flg(i) = static_cast<uint8_t>((flg(i) & OwnsText) | ExpansionStale);
    longestIndex_ = -1;
    ++editCount_;
    statesPut(i);
    OnLinePut.Notify(i, 1);
}

void* TCodeEditStringList::Objects(int i) const {
    if (i < 0 || i >= count_ || objects_.empty()) return nullptr;
    return objects_[static_cast<size_t>(i)];
}

void TCodeEditStringList::SetObjects(int i, void* obj) {
    checkIndex(i, count_ - 1);
    // The object array is created only when a non-null object is stored; storing null into no
    // array changes nothing, since Objects already returns null.
    if (objects_.empty()) {
        if (!obj) return;
        objects_.assign(static_cast<size_t>(count_), nullptr);
    }
    objects_[static_cast<size_t>(i)] = obj;
}

int TCodeEditStringList::Add(std::string_view s) {
    int index = count_;
    Insert(index, s);
    return index;
}

void TCodeEditStringList::Insert(int i, std::string_view s) {
    checkIndex(i, count_);
    BatchGuard batch(*this);
    insertRecords(i, 1);
    storeText(i, s);
    statesInserted(i, 1);
    notifyInserted(i, 1);
}

void TCodeEditStringList::Delete(int i) {
    checkIndex(i, count_ - 1);
    RemoveLines(i, 1);
}

// Frees owned texts, both arrays and all shared blocks, and resets the state marks. It raises no
// hook, so callers notify.
void TCodeEditStringList::clearAll() {
    for (int i = 0; i < count_; ++i)
        if (flg(i) & OwnsText) std::free(const_cast<char*>(rec(i).text));
    count_ = 0;
    gapStart_ = 0;
    setCapacityRaw(0);
    objects_.clear();
    blocks_.clear();
    stringBlocks_.clear();
    ++editCount_;
    statesReset();
}

void TCodeEditStringList::Clear() {
    if (count_ > 0) {
        BatchGuard batch(*this);
        clearAll();
        longestIndex_ = -1;
        OnLinesCleared.Notify();
    }
    longestIndex_ = -1;
}

void TCodeEditStringList::Exchange(int i, int j) {
    checkIndex(i, count_ - 1);
    checkIndex(j, count_ - 1);
    if (i == j) return;
    BatchGuard batch(*this);
    // Swapping whole records also swaps their end states, so both lines are reported to the state
    // marks.
    std::swap(rec(i), rec(j));
    std::swap(flg(i), flg(j));
    if (!objects_.empty()) std::swap(objects_[static_cast<size_t>(i)], objects_[static_cast<size_t>(j)]);
    if (longestIndex_ == i) longestIndex_ = j;
    else if (longestIndex_ == j) longestIndex_ = i;
    ++editCount_;
    statesPut(i);
    statesPut(j);
}

void TCodeEditStringList::AppendLines(const std::vector<std::string>& list) {
    if (list.empty()) return;
    BatchGuard batch(*this);
    int first = count_;
    int n = static_cast<int>(list.size());
    // Rounds the capacity up to a multiple of 16: 10 lines plus 20 gives 32.
    int wanted = (count_ + n + 15) / 16 * 16;
    if (capacity_ < wanted) setCapacityRaw(wanted);
    size_t total = 0;
    for (const std::string& s : list) total += s.size();
    char* block = nullptr;
    if (total > 0) {
        // All texts go into one shared block, and the records point into it without OwnsText. The
        // block is freed with blocks_ when the buffer empties or is cleared.
        blocks_.push_back(NewTextBlock(total));
        block = blocks_.back().get();
    }
    insertRecords(first, n);
    for (int k = 0; k < n; ++k) {
        const std::string& s = list[static_cast<size_t>(k)];
        if (!s.empty()) {
            std::memcpy(block, s.data(), s.size());
            rec(first + k).text = block;
            rec(first + k).length = static_cast<uint32_t>(s.size());
            block += s.size();
        }
    }
    statesInserted(first, n);
    notifyInserted(first, n);
}

void TCodeEditStringList::AppendLines(const TCodeEditStringList& list) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Line(i));
    int first = count_;
    AppendLines(lines);
    // The vector overload carries no objects, so they are copied afterwards, offset by the first
    // new index.
    if (!list.objects_.empty())
        for (int i = 0; i < list.Count(); ++i)
            if (list.Objects(i)) SetObjects(first + i, list.Objects(i));
}

std::string TCodeEditStringList::Text() const {
    if (count_ == 0) return {};
    size_t total = 0;
    for (int i = 0; i < count_; ++i) total += rec(i).length + 2;
    std::string out;
    // Each line was counted with two break bytes, but the last has none.
    out.reserve(total - 2);
    for (int i = 0; i < count_; ++i) {
        if (i > 0) out += "\r\n";
        out.append(rec(i).text ? rec(i).text : "", rec(i).length);
    }
    return out;
}

void TCodeEditStringList::SetText(std::string_view text) {
    BatchGuard batch(*this);
    Clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t stop = text.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos) stop = text.size();
        Add(text.substr(pos, stop - pos));
        pos = stop;
        // A CR LF pair ends one line, and a lone CR or LF ends one each. A final break adds no
        // empty line, so "a\r\n" gives one line and empty text gives none.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
}

void TCodeEditStringList::Assign(const TCodeEditStringList& list) {
    if (&list == this) return;
    BatchGuard batch(*this);
    Clear();
    for (int i = 0; i < list.Count(); ++i) Add(list.Line(i));
}

void TCodeEditStringList::BeginBatch() {
    // The counter nests; only the outermost BeginBatch and EndBatch raise hooks, and an unmatched
    // EndBatch is ignored.
    if (updateCount_++ == 0) OnLinesChanging.Notify();
}

void TCodeEditStringList::EndBatch() {
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0) OnLinesChanged.Notify();
}

void TCodeEditStringList::InsertEmptyLines(int index, int numLines) {
    checkIndex(index, count_);
    if (numLines <= 0) return;
    BatchGuard batch(*this);
    insertRecords(index, numLines);
    for (int k = index; k < index + numLines; ++k) {
        // These records get end state 0 and no flags, replacing the NoLineState and ExpansionStale
        // that insertRecords set.
        rec(k) = Rec{nullptr, 0, 0};
        flg(k) = 0;
    }
    statesInserted(index, numLines);
    notifyInserted(index, numLines);
}

void TCodeEditStringList::RemoveLines(int index, int numLines) {
    if (numLines <= 0) return;
    checkIndex(index, count_ - 1);
    // The count is clamped: RemoveLines(8, 5) on 10 lines removes 2.
    numLines = std::min(numLines, count_ - index);
    BatchGuard batch(*this);
    for (int k = index; k < index + numLines; ++k) releaseText(k);
    // The removed records join the gap, which moves to where they stood.
    moveGap(index + numLines);
    // After the move, the removed records lie just before the gap, so lowering gapStart_ to index
    // makes them part of it.
    gapStart_ = index;
    if (!objects_.empty()) objects_.erase(objects_.begin() + index, objects_.begin() + index + numLines);
    count_ -= numLines;
    // A longest line inside the removed range forces a rescan; one below it shifts up by numLines.
    if (longestIndex_ >= index) longestIndex_ = longestIndex_ < index + numLines ? -1 : longestIndex_ - numLines;
    if (count_ == 0) {
        blocks_.clear();
        stringBlocks_.clear();
    }
    ++editCount_;
    statesDeleted(index, numLines);
    OnLinesDeleted.Notify(index, numLines);
}

// Whether the line is plain (cells are bytes): for a single-byte model, whether
// it holds no tab, one vectorised search rather than a step per byte.
void TCodeEditStringList::computeExpansion(int i) const {
    const Rec& r = rec(i);
    const bool plain = model_->IsPlain(std::string_view(r.text, r.length));
    // Replaces the tab and stale bits and keeps only OwnsText.
    flg(i) = static_cast<uint8_t>((flg(i) & OwnsText) | (plain ? TabsAbsent : TabsPresent));
}

// The width of a line that is not plain, kept for the line measured last.
int TCodeEditStringList::tabbedWidth(int i) const {
    // The cache is valid for one line and one edit count; any edit or new tab width invalidates
    // it.
    if (i == widthLine_ && widthEdit_ == editCount_) return widthValue_;
    const Rec& r = rec(i);
    const int64_t cells = model_->LineCells(std::string_view(r.text, r.length), TTabRule(tabWidth_));
    widthLine_ = i;
    widthEdit_ = editCount_;
    // Clamped so a huge cell count still fits an int.
    widthValue_ = static_cast<int>(std::min<int64_t>(cells, INT32_MAX));
    return widthValue_;
}

std::string_view TCodeEditStringList::ExpandedView(int i, std::string& scratch) const {
    if (i < 0 || i >= count_) return {};
    if (flg(i) & TabsAbsent) return Line(i);
    // A stale line or one with tabs is rechecked before expanding, since its flags may be out of
    // date.
    computeExpansion(i);
    if (flg(i) & TabsAbsent) return Line(i);
    return model_->CellView(Line(i), TTabRule(tabWidth_), scratch);
}

std::string TCodeEditStringList::ExpandedText(int i) const {
    std::string scratch;
    return std::string(ExpandedView(i, scratch));
}

int TCodeEditStringList::ExpandedWidth(int i) const {
    if (i < 0 || i >= count_) return 0;
    if (flg(i) & ExpansionStale) computeExpansion(i);
    // A plain line is as wide as its byte length.
    if (flg(i) & TabsAbsent) return static_cast<int>(std::min<uint32_t>(rec(i).length, INT32_MAX));
    return tabbedWidth(i);
}

int TCodeEditStringList::LongestLineWidth() const {
    if (count_ == 0) return 0;
    if (longestIndex_ < 0) {
        // Scans every line once; on ties the first line is kept. The result is reused until an
        // edit resets longestIndex_.
        int best = 0, bestWidth = -1;
        for (int i = 0; i < count_; ++i) {
            int w = ExpandedWidth(i);
            if (w > bestWidth) { bestWidth = w; best = i; }
        }
        longestIndex_ = best;
    }
    return ExpandedWidth(longestIndex_);
}

void TCodeEditStringList::ApplyTabWidth(int n) {
    if (n != tabWidth_) {
        tabWidth_ = n;
        longestIndex_ = -1;
        ++editCount_;
    }
    // Marks every line for remeasuring even when the width is unchanged.
    markAllStale();
}

void TCodeEditStringList::SetCharModel(const TCharModel& model) {
    if (&model == model_) return;
    model_ = &model;
    longestIndex_ = -1;
    ++editCount_;
    markAllStale();
}

void TCodeEditStringList::markAllStale() {
    // TabsAbsent is cleared so no line takes the plain shortcut before it is measured again.
    for (int i = 0; i < count_; ++i) flg(i) = static_cast<uint8_t>((flg(i) & ~TabsAbsent) | ExpansionStale);
}

bool TCodeEditStringList::cellsAreBytes(int i) const {
    // A single-byte line is as wide as it is long exactly when every tab in it
    // takes one cell; a multi-byte line must be plain.
    if (model_->SingleByte()) return ExpandedWidth(i) == LineLength(i);
    if (flg(i) & ExpansionStale) computeExpansion(i);
    return (flg(i) & TabsAbsent) != 0;
}

int TCodeEditStringList::ColumnToCell(int i, int column) const {
    if (cellsAreBytes(i)) return column;
    return model_->ColumnToCell(Line(i), column, TTabRule(tabWidth_));
}

int TCodeEditStringList::CellToColumn(int i, int cell, bool ceil) const {
    // Columns are 1-based, so a cell below 1 still maps to column 1.
    if (cellsAreBytes(i)) return std::max(1, cell);
    return model_->CellToColumn(Line(i), cell, TTabRule(tabWidth_), ceil);
}

int32_t TCodeEditStringList::CachedExpandedLength(int i) const {
    if (i < 0 || i >= count_) return 0;
    // -1 means the line has not been measured since it was marked stale; no measurement is made
    // here.
    if (flg(i) & ExpansionStale) return -1;
    return flg(i) & TabsAbsent ? static_cast<int32_t>(rec(i).length) : tabbedWidth(i);
}

uint8_t TCodeEditStringList::CachedFlags(int i) const {
    // OwnsText is masked out, so only the cache bits are reported.
    return i >= 0 && i < count_ ? static_cast<uint8_t>(flg(i) & (TabsPresent | TabsAbsent | ExpansionStale)) : 0;
}

}  // namespace pelm
