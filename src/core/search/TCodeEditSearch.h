#pragma once
// The plain search engine: every match of a byte pattern, compared through a case
// table, with an optional whole-word test. Matches are found left to right and
// never overlap: after a match the search goes on behind it.
//
// The scan tests 16 places at once (SSE2): a place is a candidate when its byte
// and the byte under the pattern's last byte both match, in either case; only
// candidates are compared in full. A line or a block of many lines is searched
// the same way.
//
// In UTF-8 text a match case search compares bytes as in Windows-1251 text; the
// whole-word test looks at the Unicode characters around the match. Without
// match case the characters are compared through their simple case folds, and a
// match may differ from the pattern in length (K and the Kelvin sign); the
// candidate test then looks at two bytes of the pattern's first characters whose
// every case form has the same length.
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
    void SetCharModel(SearchCharModel model) override;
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
    void PrepareFold();
    bool MatchesAt(const unsigned char* s, size_t n, size_t pos) const;
    // The length of a match at pos compared through case folds, or 0.
    size_t FoldMatchAt(const unsigned char* s, size_t n, size_t pos) const;
    // The length of the match at the candidate pos, or 0.
    size_t MatchAt(const unsigned char* s, size_t n, size_t pos) const {
        return fold_ ? FoldMatchAt(s, n, pos) : MatchesAt(s, n, pos) ? static_cast<size_t>(patLen_) : 0;
    }
    bool WholeWordAt(const unsigned char* s, size_t n, size_t pos, size_t end) const;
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
    // The candidate test looks at these two bytes from the match start (the first
    // and the last byte of the pattern, unless it compares case folds).
    size_t offA_ = 0, offB_ = 0;
    bool vectorScan_ = false;    // both byte sets have at most two members
    bool hasLineBreak_ = false;  // the pattern holds CR or LF: no line can match
    bool prepared_ = false;
    bool sensitive_ = false;
    bool whole_ = false;
    SearchCharModel model_ = SearchCharModel::Cp1251;
    bool fold_ = false;         // UTF-8 without match case
    bool checkStarts_ = false;  // a UTF-8 pattern with invalid bytes: matches must lie between characters
    std::u32string folded_;     // fold_: the pattern's characters, case-folded
    // fold_: the UTF-8 forms of each pattern character's case variants; empty
    // when the pattern holds an invalid byte (then the text is decoded instead).
    std::vector<std::vector<std::string>> forms_;
    std::vector<int> results_;
    std::vector<int> lengths_;  // fold_: the byte length of each match
    int count_ = 0;
};

}  // namespace pelm
