#include "core/recovery/EditRegions.h"

#include <algorithm>

namespace pelm {

namespace {

int End(const TEditRegions::Region& r) { return r.at + r.newCount; }

}  // namespace

void TEditRegions::Reset(int count, int horizon) {
    regions_.clear();
    count_ = count;
    horizon_ = horizon >= count ? INT_MAX : horizon;
}

int TEditRegions::OldCount() const {
    long long old = count_;
    for (const Region& r : regions_) old += r.oldCount - r.newCount;
    return static_cast<int>(old);
}

long long TEditRegions::ChangedLines() const {
    long long n = 0;
    for (const Region& r : regions_) n += r.newCount;
    return n;
}

void TEditRegions::shift(size_t fromRegion, int by) {
    for (size_t k = fromRegion; k < regions_.size(); ++k) regions_[k].at += by;
}

void TEditRegions::change(int from, int to, int oldLines) {
    // The regions that overlap or touch [from, to).
    size_t first = 0;
    while (first < regions_.size() && End(regions_[first]) < from) ++first;
    size_t last = first;
    while (last < regions_.size() && regions_[last].at <= to) ++last;
    Region merged;
    int start = from, end = to, newLines = 0;
    for (size_t k = first; k < last; ++k) {
        const Region& r = regions_[k];
        merged.oldCount += r.oldCount;
        newLines += r.newCount;
        start = std::min(start, r.at);
        end = std::max(end, End(r));
    }
    merged.at = start;
    merged.newCount = end - start;
    // The span's lines that no region held were lines of the earlier state,
    // one for one, apart from oldLines lines of it that went in [from, to).
    merged.oldCount += merged.newCount - newLines - ((to - from) - oldLines);
    regions_.erase(regions_.begin() + static_cast<long>(first), regions_.begin() + static_cast<long>(last));
    if (merged.newCount > 0 || merged.oldCount > 0) regions_.insert(regions_.begin() + static_cast<long>(first), merged);
    limit();
}

void TEditRegions::Put(int index, int count) {
    const int to = std::min(index + count, std::min(horizon_, count_));
    if (index < 0 || to <= index) return;
    change(index, to, to - index);
}

void TEditRegions::Inserted(int index, int count) {
    if (count <= 0) return;
    count_ += count;
    // Lines inserted from the horizon on are taken by the copy as they are.
    if (index >= horizon_) return;
    if (horizon_ != INT_MAX) horizon_ += count;
    size_t k = 0;
    while (k < regions_.size() && End(regions_[k]) <= index) ++k;
    if (k < regions_.size() && regions_[k].at < index) {
        // Inside a region: it grows.
        regions_[k].newCount += count;
        shift(k + 1, count);
        return;
    }
    shift(k, count);
    change(index, index + count, 0);
}

void TEditRegions::Deleted(int index, int count) {
    count = std::min(count, count_ - index);
    if (index < 0 || count <= 0) return;
    count_ -= count;
    // Lines past the horizon were never copied: they just go.
    const int to = std::min(index + count, horizon_);
    const int tracked = std::max(0, to - index);
    if (tracked == 0) return;
    if (horizon_ != INT_MAX) horizon_ -= tracked;
    // What the regions in [index, to) lose, and the lines of the earlier
    // state that go with the rest of the span.
    size_t first = 0;
    while (first < regions_.size() && End(regions_[first]) < index) ++first;
    size_t last = first;
    Region merged{index, 0, 0};
    int heldInSpan = 0;
    for (; last < regions_.size() && regions_[last].at <= to; ++last) {
        const Region& r = regions_[last];
        const int overlap = std::max(0, std::min(End(r), to) - std::max(r.at, index));
        heldInSpan += overlap;
        merged.at = std::min(merged.at, r.at);
        merged.newCount += r.newCount - overlap;
        merged.oldCount += r.oldCount;
    }
    merged.oldCount += tracked - heldInSpan;
    regions_.erase(regions_.begin() + static_cast<long>(first), regions_.begin() + static_cast<long>(last));
    shift(first, -tracked);
    if (merged.newCount > 0 || merged.oldCount > 0) regions_.insert(regions_.begin() + static_cast<long>(first), merged);
    limit();
}

void TEditRegions::Advance(int count) {
    if (horizon_ == INT_MAX) return;
    horizon_ += count;
    if (horizon_ >= count_) horizon_ = INT_MAX;
}

void TEditRegions::limit() {
    while (regions_.size() > static_cast<size_t>(MaxRegions)) {
        size_t best = 0;
        int gap = INT_MAX;
        for (size_t k = 0; k + 1 < regions_.size(); ++k) {
            const int g = regions_[k + 1].at - End(regions_[k]);
            if (g < gap) {
                gap = g;
                best = k;
            }
        }
        Region& a = regions_[best];
        const Region& b = regions_[best + 1];
        a.oldCount += b.oldCount + gap;
        a.newCount = End(b) - a.at;
        regions_.erase(regions_.begin() + static_cast<long>(best) + 1);
    }
}

}  // namespace pelm
