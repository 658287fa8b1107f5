#include "core/editor/TCodeEditLineRuns.h"

#include <cstdint>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

namespace {

// Two lines join a run when the bytes between the end of the earlier one and
// the start of the later one are exactly the `breaks` line breaks that end the
// earlier line and the empty lines between. Only a gap of a few bytes is read:
// separate heap blocks always lie further apart than that (each carries its own
// header), so such a gap is inside one block and may be read.
bool JoinedBy(const char* end, const char* start, int breaks) {
    const auto a = reinterpret_cast<uintptr_t>(end), b = reinterpret_cast<uintptr_t>(start);
    if (b <= a) return false;
    const uintptr_t gap = b - a;
    if (gap > 7 || gap < static_cast<uintptr_t>(breaks) || gap > 2 * static_cast<uintptr_t>(breaks)) return false;
    int seen = 0;
    for (const char* p = end; p < start; ++p) {
        if (*p == '\r') {
            if (p + 1 < start && p[1] == '\n') ++p;
        } else if (*p != '\n') {
            return false;
        }
        ++seen;
    }
    return seen == breaks;
}

}  // namespace

int LineOfRunOffset(const TCodeEditStringList& lines, const TLineRun& run, size_t offset, bool fromEnd) {
    const auto at = reinterpret_cast<uintptr_t>(run.text.data() + offset);
    for (int k = 0; k <= run.last - run.first; ++k) {
        const int i = fromEnd ? run.last - k : run.first + k;
        std::string_view l = lines.Line(i);
        const auto b = reinterpret_cast<uintptr_t>(l.data());
        if (!l.empty() && at >= b && at < b + l.size()) return i;
    }
    return fromEnd ? run.first : run.last;
}

void GatherLineRun(const TCodeEditStringList& lines, int from, int to, size_t maxBytes, TLineRun& run) {
    run.first = run.last = from;
    const char* begin = nullptr;
    const char* end = nullptr;
    const bool down = to >= from;
    int pendingEmpty = 0;  // empty lines since the last line with text
    for (int i = from; down ? i <= to : i >= to; i += down ? 1 : -1) {
        std::string_view l = lines.Line(i);
        if (l.empty()) {
            if (begin) ++pendingEmpty;
        } else if (!begin) {
            begin = l.data();
            end = l.data() + l.size();
        } else {
            if (static_cast<size_t>(end - begin) >= maxBytes) break;
            const int breaks = pendingEmpty + 1;
            if (down) {
                if (!JoinedBy(end, l.data(), breaks)) break;
                end = l.data() + l.size();
            } else {
                if (!JoinedBy(l.data() + l.size(), begin, breaks)) break;
                begin = l.data();
            }
            pendingEmpty = 0;
        }
        (down ? run.last : run.first) = i;
    }
    run.text = begin ? std::string_view(begin, static_cast<size_t>(end - begin)) : std::string_view();
}

}  // namespace pelm
