#pragma once
// Which lines of a text differ from an earlier state of it, followed through
// the line buffer's edits (put, insert, delete, clear) without keeping any
// text: a sorted list of regions, each "newCount lines at `at` of the text now
// stand where oldCount lines of the earlier text stood". Between the regions
// the lines are those of the earlier state. Applied in order, each at its
// `at`, the regions turn the earlier text into the text now, so the journal
// writes them with the lines' bytes taken when it writes.
//
// A horizon serves a copy of the text taken line by line while the user goes
// on typing: lines from the horizon on are not copied yet, so an edit there
// needs no region (the copy will take the line as it is then), and the copy
// moves the horizon down as it takes lines. Without a copy the horizon is
// past every line.
#include <climits>
#include <cstddef>
#include <vector>

namespace pelm {

class TEditRegions {
public:
    struct Region {
        int at = 0;        // first line of the region in the text now
        int newCount = 0;  // lines the region holds now
        int oldCount = 0;  // lines of the earlier state it replaced
        bool operator==(const Region&) const = default;
    };

    // At most this many regions; more are merged with their nearest
    // neighbour (the lines between them then count as changed).
    static constexpr int MaxRegions = 64;

    // The text has count lines and is the earlier state; horizon: lines from
    // there on are not followed yet (INT_MAX: every line is).
    void Reset(int count, int horizon = INT_MAX);

    void Put(int index, int count);
    void Inserted(int index, int count);
    void Deleted(int index, int count);
    void Cleared() { Deleted(0, count_); }

    // The copy took count lines at the horizon: they are followed from now on.
    void Advance(int count);
    int Horizon() const { return horizon_; }

    const std::vector<Region>& Regions() const { return regions_; }
    bool Empty() const { return regions_.empty(); }
    // Lines of the text now, and of the earlier state (past the horizon both
    // count the lines as they are now).
    int Count() const { return count_; }
    int OldCount() const;
    // Lines the regions hold now: what a write of them copies.
    long long ChangedLines() const;

private:
    // Marks [from, to) of the text now as changed, given that oldLines lines
    // of the earlier state went there (the unchanged lines inside the span
    // add themselves), and merges the regions it touches.
    void change(int from, int to, int oldLines);
    void shift(size_t fromRegion, int by);
    void limit();

    std::vector<Region> regions_;
    int count_ = 0;
    int horizon_ = INT_MAX;
};

}  // namespace pelm
