/*
 * Runs a TRegEngine expression over single lines or over blocks of lines. FindAllInLine stores
 * every match of a line, with its groups' spans and its own copy of the line, so MatchPosition,
 * MatchLength and ReplacementForMatch can answer later; SetPattern clears these. FindInBlock and
 * CountInBlock use the engine's candidate search to jump to lines that may match, and they run the
 * expression on each such line alone. The engine drops their input when they return, even by an
 * exception.
 */
#include "core/search/TCodeEditRegexSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelm {

namespace {

// The first line break (CR or LF) at or after from, or n.
size_t BreakFrom(const char* s, size_t from, size_t n) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    // Compares 16 bytes at a time with CR and LF; the lowest set bit of the mask is the first
    // break in the chunk, and the loop below finishes the tail of fewer than 16 bytes.
    for (; from + 16 <= n; from += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)))))
            return from + static_cast<size_t>(__builtin_ctz(m));
    }
#endif
    while (from < n && s[from] != '\r' && s[from] != '\n') ++from;
    return from;
}

// The start of the line that holds offset at, the line starting at from or later.
size_t LineStart(const char* s, size_t from, size_t at) {
    size_t start = from;
    if (at > from) {
        // The later of the last LF and the last CR before "at" ends the previous line; with
        // neither, the line starts at "from".
        if (const void* lf = memrchr(s + from, '\n', at - from))
            start = std::max(start, static_cast<size_t>(static_cast<const char*>(lf) - s) + 1);
        if (const void* cr = memrchr(s + from, '\r', at - from))
            start = std::max(start, static_cast<size_t>(static_cast<const char*>(cr) - s) + 1);
    }
    return start;
}

// Where the line after the one ending at end (at its break) starts.
size_t AfterBreak(const char* s, size_t end, size_t n) {
    // CR LF is one break of two bytes, and a lone CR or LF is one byte; end must be below n.
    return end + (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n' ? 2 : 1);
}

// Forgets the caller's text however the search ends.
struct DropInputAfter {
    TRegEngine& engine;
    ~DropInputAfter() { engine.DropInput(); }
};

}  // namespace

TCodeEditRegexSearch::TCodeEditRegexSearch() {
    // A new engine ignores case, like the plain one.
    engine_.SetModifier(TRegEngine::modIndexI, true);
}

void TCodeEditRegexSearch::SetPattern(std::string_view s) {
    engine_.SetExpressionText(s);
    positions_.clear();
    lengths_.clear();
    spans_.clear();
}

void TCodeEditRegexSearch::SetSearchOptions(SearchOptions options) {
    engine_.SetModifier(TRegEngine::modIndexI, (options & soMatchCase) == 0);
}

int TCodeEditRegexSearch::MatchLength(int i) const {
    if (i < 0 || i >= static_cast<int>(lengths_.size())) return 0;
    return lengths_[static_cast<size_t>(i)];
}

int TCodeEditRegexSearch::MatchPosition(int i) const {
    if (i < 0 || i >= static_cast<int>(positions_.size())) return 0;
    return positions_[static_cast<size_t>(i)];
}

int TCodeEditRegexSearch::FindAllInLine(std::string_view line) {
    positions_.clear();
    lengths_.clear();
    spans_.clear();
    // The line is copied so the stored spans still point into its text when ReplacementForMatch
    // runs after the caller's buffer has changed.
    line_.assign(line.data(), line.size());
    bool found = engine_.RunOnView(line_);
    // Each match stores a start and a length for groups 0..GroupCount: with two groups the stride
    // is 6 and match i starts at spans_[6i].
    stride_ = 2 * (engine_.GroupCount() + 1);
    while (found) {
        positions_.push_back(engine_.GroupStart(0));
        lengths_.push_back(engine_.GroupLength(0));
        for (int g = 0; g <= engine_.GroupCount(); ++g) {
            spans_.push_back(engine_.GroupStart(g));
            spans_.push_back(engine_.GroupLength(g));
        }
        found = engine_.RunNext();
    }
    return static_cast<int>(positions_.size());
}

template <class Visit>
void TCodeEditRegexSearch::ForCandidateLines(std::string_view block, Visit&& visit) {
    const char* s = block.data();
    const size_t n = block.size();
    size_t pos = 0;
    do {
        const size_t candidate = engine_.NextCandidate(block, pos);
        if (candidate == std::string_view::npos) return;
        // pos is always a line start. Lines between pos and the candidate hold no candidate and
        // are passed over.
        const size_t start = LineStart(s, pos, candidate);
        const size_t end = BreakFrom(s, candidate, n);
        if (!visit(start, end)) return;
        if (end >= n) return;
        pos = AfterBreak(s, end, n);
    } while (pos < n);
}

size_t TCodeEditRegexSearch::CountInBlock(std::string_view block) {
    DropInputAfter drop{engine_};
    size_t count = 0;
    // The block is checked once for a NUL byte, and the answer is given to every line's run.
    const bool nul = !block.empty() && std::memchr(block.data(), 0, block.size());
    ForCandidateLines(block, [&](size_t start, size_t end) {
        for (bool f = engine_.RunOnView(block.substr(start, end - start), nul); f; f = engine_.RunNext()) ++count;
        return true;
    });
    return count;
}

size_t TCodeEditRegexSearch::FindInBlock(std::string_view block, bool backwards) {
    DropInputAfter drop{engine_};
    size_t found = std::string_view::npos;
    if (!backwards) {
        ForCandidateLines(block, [&](size_t start, size_t end) {
            if (!engine_.RunOnView(block.substr(start, end - start))) return true;
            // GroupStart is 1-based: a match at GroupStart 3 in a line that starts at block offset
            // 40 gives offset 42.
            found = start + static_cast<size_t>(engine_.GroupStart(0) - 1);
            return false;
        });
        return found;
    }
    // Backwards: the candidate lines, then searched from the last up.
    std::vector<std::pair<size_t, size_t>> lines;
    ForCandidateLines(block, [&](size_t start, size_t end) {
        lines.emplace_back(start, end);
        return true;
    });
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (engine_.RunOnView(block.substr(it->first, it->second - it->first)))
            return it->first + static_cast<size_t>(engine_.GroupStart(0) - 1);
    return found;
}

std::string TCodeEditRegexSearch::ReplacementFor(std::string_view foundText, std::string_view replaceText) {
    // With no match, foundText comes back as it is. Example: foundText "abc" matching "b" at
    // GroupStart 2 gives start 1 and length 1, and the result is "a", then the filled template,
    // then "c".
    if (!engine_.RunOn(foundText)) return std::string(foundText);
    size_t start = static_cast<size_t>(engine_.GroupStart(0) - 1);
    size_t len = static_cast<size_t>(engine_.GroupLength(0));
    std::string out(foundText.substr(0, start));
    out += engine_.FillTemplate(replaceText);
    out.append(foundText.substr(start + len));
    return out;
}

std::string TCodeEditRegexSearch::ReplacementForMatch(int i, std::string_view replaceText) {
    // An index with no stored match returns the template text unfilled.
    if (i < 0 || i >= static_cast<int>(positions_.size())) return std::string(replaceText);
    const int* span = spans_.data() + static_cast<size_t>(i) * static_cast<size_t>(stride_);
    return TRegEngine::FillTemplateFrom(replaceText, line_, span, stride_ / 2);
}

}  // namespace pelm
