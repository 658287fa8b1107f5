#include "core/search/TCodeEditSearch.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/platform/Cp1251.h"
#include "core/platform/Errors.h"
#include "core/text/Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelm {

#if defined(__SSE2__)
namespace {

// Which of sixteen places starting at p hold one of the first bytes offA on and
// one of the last bytes offB on (the pattern's first and last byte): one bit
// per place.
class TCandidateMask {
public:
    TCandidateMask(const std::array<unsigned char, 2>& first, const std::array<unsigned char, 2>& last, size_t offA,
                   size_t offB)
        : f0_(_mm_set1_epi8(static_cast<char>(first[0]))), f1_(_mm_set1_epi8(static_cast<char>(first[1]))),
          l0_(_mm_set1_epi8(static_cast<char>(last[0]))), l1_(_mm_set1_epi8(static_cast<char>(last[1]))),
          firstOffset_(offA), lastOffset_(offB) {}
    unsigned At(const unsigned char* p) const {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + firstOffset_));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lastOffset_));
        const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(a, f0_), _mm_cmpeq_epi8(a, f1_));
        const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(b, l0_), _mm_cmpeq_epi8(b, l1_));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
    }

private:
    __m128i f0_, f1_, l0_, l1_;
    size_t firstOffset_, lastOffset_;
};

}  // namespace
#endif

TCodeEditSearch::TCodeEditSearch() {
    // Every byte that is not a letter or digit of the code page separates words,
    // except the underscore, which belongs to words as in identifiers.
    for (int c = 0; c < 256; ++c)
        delimiter_[c] = !cp1251::IsAlphaNumeric(static_cast<unsigned char>(c)) && c != '_';
    BuildTranslation();
}

void TCodeEditSearch::BuildTranslation() {
    for (int c = 0; c < 256; ++c)
        trans_[c] = sensitive_ ? static_cast<unsigned char>(c) : cp1251::ToLower(static_cast<unsigned char>(c));
}

void TCodeEditSearch::SetPattern(std::string_view s) {
    if (s != pattern_) {
        pattern_.assign(s.data(), s.size());
        patLen_ = static_cast<int>(pattern_.size());
        prepared_ = false;
    }
    count_ = 0;
}

void TCodeEditSearch::SetCharModel(SearchCharModel model) {
    if (model == model_) return;
    model_ = model;
    prepared_ = false;
}

void TCodeEditSearch::SetSearchOptions(SearchOptions options) {
    bool sensitive = (options & soMatchCase) != 0;
    if (sensitive != sensitive_) {
        sensitive_ = sensitive;
        BuildTranslation();
        prepared_ = false;
    }
    whole_ = (options & soWholeWord) != 0;
}

int TCodeEditSearch::MatchLength(int i) const {
    if (!fold_) return patLen_;
    if (i < 0 || i >= static_cast<int>(lengths_.size())) return 0;
    return lengths_[static_cast<size_t>(i)];
}

int TCodeEditSearch::MatchPosition(int i) const {
    if (i < 0 || i >= static_cast<int>(results_.size())) return 0;
    return results_[static_cast<size_t>(i)];
}

void TCodeEditSearch::Prepare() {
    if (patLen_ == 0) throw EError("Pattern is empty");
    const bool utf8 = model_ == SearchCharModel::Utf8;
    fold_ = utf8 && !sensitive_;
    checkStarts_ = utf8 && !utf8::IsValid(pattern_);
    if (fold_) {
        PrepareFold();
        return;
    }
    // In UTF-8 a pattern beginning with a character of several bytes is looked
    // for by that character's second byte: its lead byte is that of every letter
    // of the script.
    offA_ = utf8 && sensitive_ && pattern_.size() >= 3 && static_cast<unsigned char>(pattern_[0]) >= 0xC0 ? 1 : 0;
    offB_ = pattern_.size() - 1;
    translated_.resize(pattern_.size());
    hasLineBreak_ = false;
    for (size_t j = 0; j < pattern_.size(); ++j) {
        unsigned char t = trans_[static_cast<unsigned char>(pattern_[j])];
        translated_[j] = static_cast<char>(t);
        if (t == trans_['\r'] || t == trans_['\n']) hasLineBreak_ = true;
    }
    const auto first = static_cast<unsigned char>(translated_[offA_]);
    const auto last = static_cast<unsigned char>(translated_.back());
    int nFirst = 0, nLast = 0;
    for (int c = 0; c < 256; ++c) {
        isFirst_[c] = trans_[c] == first;
        isLast_[c] = trans_[c] == last;
        if (isFirst_[c] && nFirst++ < 2) firstBytes_[static_cast<size_t>(nFirst - 1)] = static_cast<unsigned char>(c);
        if (isLast_[c] && nLast++ < 2) lastBytes_[static_cast<size_t>(nLast - 1)] = static_cast<unsigned char>(c);
    }
    if (nFirst == 1) firstBytes_[1] = firstBytes_[0];
    if (nLast == 1) lastBytes_[1] = lastBytes_[0];
    vectorScan_ = nFirst <= 2 && nLast <= 2;
    prepared_ = true;
}

void TCodeEditSearch::PrepareFold() {
    const auto* p = reinterpret_cast<const unsigned char*>(pattern_.data());
    const size_t m = pattern_.size();
    folded_.clear();
    forms_.clear();
    bool invalid = false;
    hasLineBreak_ = false;
    // The byte sets of the leading characters whose case forms all have one
    // length: they lie at the same offsets in every match.
    std::vector<std::array<bool, 256>> sets;
    bool regular = true;
    size_t firstLength = 0;
    for (size_t i = 0; i < m;) {
        const utf8::Char c = utf8::Decode(p + i, m - i);
        folded_.push_back(utf8::Fold(c.cp));
        if (c.cp == '\r' || c.cp == '\n') hasLineBreak_ = true;
        const std::vector<char32_t> variants =
            utf8::IsInvalid(c.cp) ? std::vector<char32_t>{c.cp} : utf8::CaseVariants(c.cp);
        std::vector<std::string> forms;
        for (char32_t v : variants) forms.push_back(utf8::Encode(v));
        forms_.push_back(forms);
        invalid = invalid || utf8::IsInvalid(c.cp);
        if (i == 0) firstLength = forms.front().size();
        for (const std::string& f : forms)
            if (f.size() != forms.front().size()) regular = false;
        if (regular) {
            for (size_t k = 0; k < forms.front().size(); ++k) {
                std::array<bool, 256> set{};
                for (const std::string& f : forms) set[static_cast<unsigned char>(f[k])] = true;
                sets.push_back(set);
            }
        } else if (sets.empty()) {
            // Even the first character's forms differ in length: their first bytes.
            std::array<bool, 256> set{};
            for (const std::string& f : forms) set[static_cast<unsigned char>(f[0])] = true;
            sets.push_back(set);
            firstLength = 1;
        }
        i += static_cast<size_t>(c.len);
    }
    auto members = [](const std::array<bool, 256>& set) { return static_cast<int>(std::count(set.begin(), set.end(), true)); };
    // A byte of the first character, its last when that has few forms (in text
    // of one script the lead bytes repeat everywhere), and the last byte of the
    // fixed part.
    offA_ = 0;
    for (size_t k = 1; k < firstLength; ++k)
        if (members(sets[k]) <= std::max(2, members(sets[offA_]))) offA_ = k;
    offB_ = std::max(offA_, sets.size() - 1);
    isFirst_ = sets[offA_];
    isLast_ = sets[offB_];
    int nFirst = 0, nLast = 0;
    for (int c = 0; c < 256; ++c) {
        if (isFirst_[c] && nFirst++ < 2) firstBytes_[static_cast<size_t>(nFirst - 1)] = static_cast<unsigned char>(c);
        if (isLast_[c] && nLast++ < 2) lastBytes_[static_cast<size_t>(nLast - 1)] = static_cast<unsigned char>(c);
    }
    if (nFirst == 1) firstBytes_[1] = firstBytes_[0];
    if (nLast == 1) lastBytes_[1] = lastBytes_[0];
    vectorScan_ = nFirst <= 2 && nLast <= 2;
    // An invalid byte must be found as a character of its own: the text is decoded.
    if (invalid) forms_.clear();
    prepared_ = true;
}

// Whether the word test passes for a match from pos to end: the characters
// around it are no letters, digits or underscores.
bool TCodeEditSearch::WholeWordAt(const unsigned char* s, size_t n, size_t pos, size_t end) const {
    if (model_ != SearchCharModel::Utf8)
        return (pos == 0 || delimiter_[s[pos - 1]]) && (end >= n || delimiter_[s[end]]);
    if (pos > 0) {
        const size_t at = utf8::PrevCharStart(s, pos);
        if (utf8::IsWordChar(utf8::Decode(s + at, pos - at).cp)) return false;
    }
    return end >= n || !utf8::IsWordChar(utf8::Decode(s + end, n - end).cp);
}

size_t TCodeEditSearch::FoldMatchAt(const unsigned char* s, size_t n, size_t pos) const {
    if (utf8::IsContinuation(s[pos]) && !utf8::IsCharStart(s, n, pos)) return 0;
    size_t p = pos;
    if (!forms_.empty()) {
        // Each character as one of its case forms' bytes: no form of a valid
        // character begins another, so the first that fits is the character.
        for (const std::vector<std::string>& forms : forms_) {
            size_t took = 0;
            for (const std::string& f : forms) {
                const size_t len = f.size();
                if (len > n - p) continue;
                size_t q = 0;
                while (q < len && s[p + q] == static_cast<unsigned char>(f[q])) ++q;
                if (q == len) {
                    took = len;
                    break;
                }
            }
            if (took == 0) return 0;
            p += took;
        }
        if (whole_ && !WholeWordAt(s, n, pos, p)) return 0;
        return p - pos;
    }
    for (char32_t f : folded_) {
        if (p >= n) return 0;
        const unsigned char b = s[p];
        if (b < 0x80) {
            if ((b >= 'A' && b <= 'Z' ? b + 32u : b) != f) return 0;
            ++p;
            continue;
        }
        const utf8::Char c = utf8::Decode(s + p, n - p);
        if (utf8::Fold(c.cp) != f) return 0;
        p += static_cast<size_t>(c.len);
    }
    if (whole_ && !WholeWordAt(s, n, pos, p)) return 0;
    return p - pos;
}

// A full test of the candidate at pos, whose two tested bytes already match:
// the bytes between, then the word boundaries (the block's ends count as outside).
bool TCodeEditSearch::MatchesAt(const unsigned char* s, size_t n, size_t pos) const {
    const size_t m = static_cast<size_t>(patLen_);
    const auto* p = reinterpret_cast<const unsigned char*>(translated_.data());
    if (sensitive_) {
        if (m > 2 && std::memcmp(s + pos + 1, p + 1, m - 2) != 0) return false;
        if (offA_ != 0 && s[pos] != p[0]) return false;
    } else {
        const unsigned char* tr = trans_.data();
        for (size_t j = 1; j + 1 < m; ++j)
            if (tr[s[pos + j]] != p[j]) return false;
    }
    if (checkStarts_ && !(utf8::IsCharStart(s, n, pos) && utf8::IsCharStart(s, n, pos + m))) return false;
    if (!whole_) return true;
    return WholeWordAt(s, n, pos, pos + m);
}

// Calls visit(pos) for every candidate place, left to right, until it says stop.
template <class Visit>
bool TCodeEditSearch::ScanForward(const unsigned char* s, size_t n, Visit&& visit) const {
    const size_t m = offB_ + 1;  // the bytes a candidate needs
    if (n < m) return true;
    const size_t places = n - m + 1;
    size_t i = 0;
#if defined(__SSE2__)
    if (vectorScan_) {
        const TCandidateMask candidates(firstBytes_, lastBytes_, offA_, offB_);
        // Sixteen places at once while both loads stay inside the text.
        for (; i + 16 <= places; i += 16) {
            unsigned mask = candidates.At(s + i);
            while (mask) {
                const auto k = static_cast<size_t>(__builtin_ctz(mask));
                mask &= mask - 1;
                if (!visit(i + k)) return false;
            }
        }
    }
#endif
    for (; i < places; ++i)
        if (isFirst_[s[i + offA_]] && isLast_[s[i + offB_]] && !visit(i)) return false;
    return true;
}

// The same from right to left.
template <class Visit>
bool TCodeEditSearch::ScanBackward(const unsigned char* s, size_t n, Visit&& visit) const {
    const size_t m = offB_ + 1;
    if (n < m) return true;
    size_t below = n - m + 1;  // places still to test: 0 .. below-1
#if defined(__SSE2__)
    if (vectorScan_) {
        const TCandidateMask candidates(firstBytes_, lastBytes_, offA_, offB_);
        for (; below >= 16; below -= 16) {
            const size_t i = below - 16;
            unsigned mask = candidates.At(s + i);
            while (mask) {
                const auto k = static_cast<size_t>(31 - __builtin_clz(mask));
                mask &= ~(1u << k);
                if (!visit(i + k)) return false;
            }
        }
    }
#endif
    while (below > 0) {
        --below;
        if (isFirst_[s[below + offA_]] && isLast_[s[below + offB_]] && !visit(below)) return false;
    }
    return true;
}

int TCodeEditSearch::FindAllInLine(std::string_view lineText) {
    if (!prepared_) Prepare();
    results_.clear();
    lengths_.clear();
    count_ = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(lineText.data());
    const size_t n = lineText.size();
    size_t next = 0;  // matches do not overlap: the next one starts here or later
    ScanForward(s, n, [&](size_t pos) {
        if (pos < next) return true;
        if (const size_t len = MatchAt(s, n, pos)) {
            results_.push_back(static_cast<int>(pos) + 1);
            if (fold_) lengths_.push_back(static_cast<int>(len));
            next = pos + len;
        }
        return true;
    });
    count_ = static_cast<int>(results_.size());
    return count_;
}

size_t TCodeEditSearch::FindInBlock(std::string_view block, bool backwards) {
    if (!prepared_) Prepare();
    size_t found = std::string_view::npos;
    if (hasLineBreak_) return found;
    const auto* s = reinterpret_cast<const unsigned char*>(block.data());
    const size_t n = block.size();
    // Any match tells its line: the line's own search then takes its matches in order.
    auto visit = [&](size_t pos) {
        if (!MatchAt(s, n, pos)) return true;
        found = pos;
        return false;
    };
    if (backwards) ScanBackward(s, n, visit);
    else ScanForward(s, n, visit);
    return found;
}

size_t TCodeEditSearch::CountInBlock(std::string_view block) {
    if (!prepared_) Prepare();
    if (hasLineBreak_) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(block.data());
    const size_t n = block.size();
    size_t next = 0, count = 0;
    // No match holds a line break, so a match never spans two lines, and the
    // line breaks bound words as the ends of a line do.
    ScanForward(s, n, [&](size_t pos) {
        if (pos < next) return true;
        if (const size_t len = MatchAt(s, n, pos)) {
            ++count;
            next = pos + len;
        }
        return true;
    });
    return count;
}

std::string TCodeEditSearch::ReplacementFor(std::string_view, std::string_view replaceText) {
    return std::string(replaceText);
}

std::string TCodeEditSearch::ReplacementForMatch(int, std::string_view replaceText) {
    return std::string(replaceText);
}

}  // namespace pelm
