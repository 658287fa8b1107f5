/*
 * Follows every change to a line list through its four hooks and keeps three trackers in step.
 * hashes_ gives a digest of the text, current_ holds the regions changed since the last record,
 * and next_ holds the regions changed while a snapshot is being copied. BeginSnapshot starts a
 * snapshot, and repeated TakeSnapshot calls write it a budget at a time; once it finishes, its
 * generation takes over. TakeEdits writes nothing until a generation has begun.
 */
#include "core/recovery/EditJournal.h"

#include <algorithm>

namespace pelm {

TEditJournal::TEditJournal(TCodeEditStringList& lines) : lines_(lines) {
    hashes_.Reset(lines.Count());
    current_.Reset(lines.Count());
    // The tokens are kept for the destructor's unsubscribes, which go through lines_, so the list
    // must outlive the journal.
    tokens_[0] = lines_.OnLinePut.Subscribe([this](int i, int n) { put(i, n); });
    tokens_[1] = lines_.OnLinesInserted.Subscribe([this](int i, int n) { inserted(i, n); });
    tokens_[2] = lines_.OnLinesDeleted.Subscribe([this](int i, int n) { deleted(i, n); });
    tokens_[3] = lines_.OnLinesCleared.Subscribe([this] { cleared(); });
}

TEditJournal::~TEditJournal() {
    lines_.OnLinePut.Unsubscribe(tokens_[0]);
    lines_.OnLinesInserted.Unsubscribe(tokens_[1]);
    lines_.OnLinesDeleted.Unsubscribe(tokens_[2]);
    lines_.OnLinesCleared.Unsubscribe(tokens_[3]);
}

void TEditJournal::put(int index, int count) {
    hashes_.Put(index, count);
    current_.Put(index, count);
    if (Snapshotting()) next_.Put(index, count);
}

void TEditJournal::inserted(int index, int count) {
    hashes_.Inserted(index, count);
    current_.Inserted(index, count);
    if (Snapshotting()) next_.Inserted(index, count);
}

void TEditJournal::deleted(int index, int count) {
    hashes_.Deleted(index, count);
    current_.Deleted(index, count);
    if (Snapshotting()) next_.Deleted(index, count);
}

void TEditJournal::cleared() {
    hashes_.Reset(0);
    current_.Cleared();
    if (Snapshotting()) next_.Cleared();
}

// A count mismatch means the lines changed without the hooks firing.
bool TEditJournal::InStep() const {
    return hashes_.Count() == lines_.Count() && current_.Count() == lines_.Count() &&
           (!Snapshotting() || next_.Count() == lines_.Count());
}

// Generation 0 makes TakeEdits write nothing until a new generation begins.
void TEditJournal::Stop() {
    generation_ = 0;
    snapshotGeneration_ = 0;
    longIndex_ = -1;
    longText_ = std::string();
}

void TEditJournal::MarkClean() {
    Stop();
    current_.Reset(lines_.Count());
    // Hashes are rebuilt only when they are out of step; otherwise the ones already held stay.
    if (hashes_.Count() != lines_.Count()) hashes_.Reset(lines_.Count());
}

uint64_t TEditJournal::BeginFileGeneration() {
    generation_ = nextGeneration_++;
    // The sequence restarts, so the first record of a generation is number 1.
    sequence_ = 0;
    logBytes_ = 0;
    longIndex_ = -1;
    return generation_;
}

uint64_t TEditJournal::BeginSnapshot() {
    if (!InStep()) {
        // Something changed the text behind the hooks' back: what was
        // followed is worth nothing, the snapshot starts from the text as it is.
        hashes_.Reset(lines_.Count());
        current_.Reset(lines_.Count());
    }
    snapshotGeneration_ = nextGeneration_++;
    next_.Reset(lines_.Count(), 0);
    snapshotFold_ = TDigestFold();
    return snapshotGeneration_;
}

bool TEditJournal::TakeSnapshot(std::string& out, size_t budgetBytes, const TJournalMeta& meta) {
    if (!Snapshotting()) return false;
    const int from = next_.Horizon();
    if (from != INT_MAX) {
        int to = from;
        size_t bytes = 0;
        const int count = lines_.Count();
        while (to < count && (to == from || bytes < budgetBytes)) bytes += static_cast<size_t>(lines_.LineLength(to++)) + 4;
        AppendSnapshotLines(out, lines_, from, to - from, snapshotFold_, &hashes_);
        next_.Advance(to - from);
    }
    // INT_MAX means every line has been copied. Until then the call returns false and must be
    // repeated.
    if (next_.Horizon() != INT_MAX) return false;
    AppendSnapshotEnd(out, snapshotFold_.Digest());
    // The snapshot's generation takes over: what was edited during the copy
    // is its first record.
    current_ = next_;
    generation_ = snapshotGeneration_;
    snapshotGeneration_ = 0;
    sequence_ = 0;
    logBytes_ = 0;
    longIndex_ = -1;
    longText_ = std::string();
    appendEdits(out, meta);
    return true;
}

void TEditJournal::TakeEdits(std::string& out, const TJournalMeta& meta) {
    if (generation_ != 0) appendEdits(out, meta);
}

void TEditJournal::appendEdits(std::string& out, const TJournalMeta& meta) {
    const size_t start = out.size();
    lastDigest_ = hashes_.Digest(lines_);
    TEditRecordBuilder record(++sequence_, meta, lastDigest_);
    // Where each region stood in the text as the last record left it, and
    // where the long line kept from then went.
    int oldShift = 0;
    int longShift = 0;
    bool longTouched = longIndex_ < 0;
    int newLongIndex = -1;
    std::string newLongText;
    for (const TEditRegions::Region& r : current_.Regions()) {
        // r.at is a position in the current text, and oldShift maps it back to where the last
        // record left it. A region at 2 that turned 1 line into 3 shifts later regions by -2, so a
        // region now at 10 was at 8.
        const int oldAt = r.at + oldShift;
        const bool single = r.newCount == 1 && r.oldCount == 1;
        const std::string_view line = single ? lines_.Line(r.at) : std::string_view();
        if (single && oldAt == longIndex_) {
            // Only the bytes that differ from the line's copy.
            const std::string_view was = longText_;
            size_t prefix = 0;
            const size_t shorter = std::min(was.size(), line.size());
            while (prefix < shorter && was[prefix] == line[prefix]) ++prefix;
            size_t suffix = 0;
            while (suffix < shorter - prefix && was[was.size() - 1 - suffix] == line[line.size() - 1 - suffix]) ++suffix;
            record.ReplaceBytes(r.at, static_cast<uint32_t>(prefix), static_cast<uint32_t>(was.size() - prefix - suffix),
                                line.substr(prefix, line.size() - prefix - suffix));
        } else {
            record.ReplaceLines(lines_, r);
        }
        // A one-line region at least LongLine bytes long becomes the next kept copy. If there are
        // several, the last one wins.
        if (single && line.size() >= LongLine) {
            newLongIndex = r.at;
            newLongText.assign(line.data(), line.size());
        }
        // The kept line moves with regions wholly before it. Any region reaching it makes the copy
        // stale.
        if (longIndex_ >= 0) {
            if (oldAt + r.oldCount <= longIndex_) longShift += r.newCount - r.oldCount;
            else if (oldAt <= longIndex_) longTouched = true;
        }
        oldShift += r.oldCount - r.newCount;
    }
    if (newLongIndex >= 0) {
        longIndex_ = newLongIndex;
        longText_ = std::move(newLongText);
    } else if (!longTouched) {
        longIndex_ += longShift;
    } else {
        longIndex_ = -1;
        longText_ = std::string();
    }
    record.Finish(out);
    logBytes_ += out.size() - start;
    current_.Reset(lines_.Count());
}

}  // namespace pelm
