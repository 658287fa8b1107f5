// The character sets of UTF-8 expressions: members as code-point ranges, case
// folding, and the byte table that answers the ASCII characters at once.
#include <algorithm>

#include "core/search/TRegEngineParse.h"

namespace pelm::regengine {

namespace {

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

// Case folding maps no character from this one on.
constexpr char32_t kFoldEnd = 0x20000;

void Merge(Ranges& r) {
    std::sort(r.begin(), r.end());
    Ranges out;
    for (const auto& x : r) {
        if (!out.empty() && x.first <= out.back().second + 1) out.back().second = std::max(out.back().second, x.second);
        else out.push_back(x);
    }
    r = std::move(out);
}

bool Contains(const Ranges& r, char32_t c) {
    auto it = std::lower_bound(r.begin(), r.end(), c, [](const auto& x, char32_t v) { return x.second < v; });
    return it != r.end() && it->first <= c;
}

}  // namespace

uint8_t ClassBit(unsigned char letter) {
    switch (letter) {
        case 'w': return clsWord;
        case 'W': return clsNotWord;
        case 'd': return clsDigit;
        case 'D': return clsNotDigit;
        case 's': return clsSpace;
        case 'S': return clsNotSpace;
        default: return 0;
    }
}

USet USetBuilder::Finish(bool fold, bool negate, const CharTable& blank, const CharTable& word) const {
    USet u;
    u.ranges = ranges;
    Merge(u.ranges);
    if (fold) {
        // The set of folds: a character is a member when its fold is one.
        Ranges folded;
        std::vector<char32_t> singles;
        for (const auto& [lo, hi] : u.ranges) {
            for (char32_t c = lo; c <= hi && c < kFoldEnd; ++c) singles.push_back(utf8::Fold(c));
            if (hi >= kFoldEnd) folded.emplace_back(std::max(lo, kFoldEnd), hi);
        }
        std::sort(singles.begin(), singles.end());
        singles.erase(std::unique(singles.begin(), singles.end()), singles.end());
        for (char32_t c : singles) folded.emplace_back(c, c);
        Merge(folded);
        u.ranges = std::move(folded);
    }
    u.classes = classes;
    u.fold = fold;
    u.negate = negate;
    for (int c = 0; c < 0x80; ++c) {
        const auto ch = static_cast<char32_t>(c);
        bool in = Contains(u.ranges, fold ? utf8::Fold(ch) : ch);
        const bool digit = c >= '0' && c <= '9';
        in = in || ((classes & clsWord) && word[c]) || ((classes & clsNotWord) && !word[c]) ||
             ((classes & clsDigit) && digit) || ((classes & clsNotDigit) && !digit) ||
             ((classes & clsSpace) && blank[c]) || ((classes & clsNotSpace) && !blank[c]);
        u.ascii[static_cast<size_t>(c)] = in != negate;
    }
    // Whether a character from U+0080 on can be a member at all.
    bool high = classes != 0 || (!u.ranges.empty() && u.ranges.back().second >= 0x80);
    if (fold && !high)
        for (char32_t c : utf8::NonAsciiFoldingToAscii())
            if (Contains(u.ranges, utf8::Fold(c))) high = true;
    if (!high) u.high = negate ? High::All : High::None;
    for (char32_t c = 0x80; c < 0x800; ++c)
        if (u.HasHigh(c)) u.twoByte[c >> 6] |= uint64_t{1} << (c & 63);
    return u;
}

}  // namespace pelm::regengine
