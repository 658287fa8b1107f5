#pragma once
// The plain search engine: every match of a byte pattern, compared through a case
// table, with an optional whole-word test. Matches are found left to right and
// never overlap: after a match the search goes on behind it.
//
// The scan tests 16 places at once (SSE2): a place is a candidate when its byte
// and the byte under the pattern's last byte both match, in either case; only
// candidates are compared in full. A line or a block of many lines is searched
// the same way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/search/TCodeEditSearchCustom.h"

namespace pelm {

class TCodeEditSearch : public TCodeEditSearchCustom {
public:
    TCodeEditSearch();

    std::string Pattern() const override { return pattern_; }
    void SetPattern(std::string_view s) override;
    int MatchLength(int i) const override;
    int MatchPosition(int i) const override;
    int MatchCount() const override { return count_; }
    void SetSearchOptions(SearchOptions options) override;
    // Fails with "Pattern is empty" for an empty pattern.
    int FindAllInLine(std::string_view line) override;
    // The replacement text itself: a plain search has no substitution marks.
    std::string ReplacementFor(std::string_view foundText, std::string_view replaceText) override;
    std::string ReplacementForMatch(int i, std::string_view replaceText) override;
    void AppendReplacementForMatch(int, std::string_view replaceText, std::string& out) override {
        out.append(replaceText);
    }

    bool SearchesBlocks() const override { return true; }
    size_t FindInBlock(std::string_view block, bool backwards) override;
    // The number of matches in a block of whole lines (see FindInBlock): the sum
    // of FindAllInLine over its lines.
    size_t CountInBlock(std::string_view block);

    // The list of 1-based match columns of the last FindAllInLine.
    const std::vector<int>& Positions() const { return results_; }

private:
    void BuildTranslation();
    void Prepare();
    bool MatchesAt(const unsigned char* s, size_t n, size_t pos) const;
    template <class Visit>
    bool ScanForward(const unsigned char* s, size_t n, Visit&& visit) const;
    template <class Visit>
    bool ScanBackward(const unsigned char* s, size_t n, Visit&& visit) const;

    std::string pattern_;
    int patLen_ = 0;
    std::array<unsigned char, 256> trans_{};
    std::array<bool, 256> delimiter_{};
    // Prepared for the pattern and the case mode: the translated pattern, the
    // bytes that match its first and its last byte (one or two each).
    std::string translated_;
    std::array<bool, 256> isFirst_{};
    std::array<bool, 256> isLast_{};
    std::array<unsigned char, 2> firstBytes_{};
    std::array<unsigned char, 2> lastBytes_{};
    bool vectorScan_ = false;    // both byte sets have at most two members
    bool hasLineBreak_ = false;  // the pattern holds CR or LF: no line can match
    bool prepared_ = false;
    bool sensitive_ = false;
    bool whole_ = false;
    std::vector<int> results_;
    int count_ = 0;
};

}  // namespace pelm
