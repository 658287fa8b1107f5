/*
 * Implements UTF-8 encoding, validation and the Unicode property queries, taking categories,
 * widths and case mappings from utf8proc. Case folding is computed once, on first use, into tables
 * over the first 0x20000 code points: each code point's fold, the sorted (fold, character) pairs
 * for reverse lookup, and the non-ASCII characters that fold into ASCII. Fold, CaseVariants and
 * NonAsciiFoldingToAscii read only these tables. The class tests answer ASCII inline and ask
 * utf8proc for anything else within Unicode.
 */
#include "core/text/Utf8.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <utf8proc.h>

namespace pelm::utf8 {

namespace {

// The case folding libutf8proc gives is the full one (ß to "ss"); where that is
// one character it is the simple folding too. Where it is several, the simple
// folding is the lower-case mapping (ẞ to ß, the Greek letters with
// prosgegrammeni), except for the dotted capital I, which simple folding leaves
// alone.
char32_t ComputeFold(char32_t cp) {
    // Values past Unicode, including the invalid-byte code points, are never passed to utf8proc
    // and fold to themselves.
    if (cp > 0x10FFFF) return cp;
    utf8proc_int32_t out[4];
    int boundclass = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), out, 4,
                                                       UTF8PROC_CASEFOLD, &boundclass);
    // Any result other than exactly one character, whether several or an error count, falls to the
    // cases below.
    if (n == 1) return static_cast<char32_t>(out[0]);
    if (cp == 0x130) return cp;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

// Case folding stays within the first 128K code points; the tables cover them.
constexpr char32_t kFoldTableSize = 0x20000;

struct FoldTables {
    // Indexed by code point, for every code point below kFoldTableSize.
    std::unique_ptr<char32_t[]> fold;
    // (fold, character) for every character that is not its own fold, sorted.
    std::vector<std::pair<char32_t, char32_t>> inverse;
    std::vector<char32_t> toAscii;

    // Asks utf8proc about every one of the 0x20000 code points, once per program run.
    FoldTables() : fold(new char32_t[kFoldTableSize]) {
        for (char32_t c = 0; c < kFoldTableSize; ++c) {
            const char32_t f = ComputeFold(c);
            fold[c] = f;
            if (f != c) {
                inverse.emplace_back(f, c);
                // Records characters such as those the header names, whose fold lands in ASCII
                // from outside it.
                if (c >= 0x80 && f < 0x80) toAscii.push_back(c);
            }
        }
        // Sorting by fold puts all characters of one case class together, so that lower_bound
        // finds them.
        std::sort(inverse.begin(), inverse.end());
    }
};

const FoldTables& Tables() {
    // A function-local static is initialized once, on first call; later calls reuse the tables.
    static const FoldTables t;
    return t;
}

utf8proc_category_t Category(char32_t cp) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(cp));
}

}  // namespace

void Append(std::string& out, char32_t cp) {
    // An invalid character gives back its raw byte: kInvalidBase + b appends the single byte b.
    if (cp >= kInvalidBase) {
        out.push_back(static_cast<char>(cp - kInvalidBase));
    } else if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // For example, U+00E9: 0xE9>>6 is 3, giving 0xC3, and 0xE9&0x3F is 0x29, giving 0xA9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // Every value below kInvalidBase is at most U+10FFFF, so four bytes always suffice here.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(char32_t cp) {
    std::string s;
    Append(s, cp);
    return s;
}

bool IsValid(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // ASCII eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t w = 0;
            // The word is assembled byte by byte, so the loads need no alignment. Any byte with
            // its high bit set shows up in the mask.
            for (int k = 0; k < 8; ++k) w |= static_cast<uint64_t>(s[i + static_cast<size_t>(k)]) << (8 * k);
            // Leaves i at the start of this group; the byte-wise steps below go through it.
            if (w & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const Char c = Decode(s + i, n - i);
        // One invalid byte makes the whole text invalid; empty text is valid.
        if (IsInvalid(c.cp)) return false;
        i += static_cast<size_t>(c.len);
    }
    return true;
}

char32_t Fold(char32_t cp) {
    // ASCII folds by the fixed case offset, giving the same value the table would.
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (cp < kFoldTableSize) return Tables().fold[cp];
    return cp;
}

std::vector<char32_t> CaseVariants(char32_t cp) {
    const char32_t f = Fold(cp);
    std::vector<char32_t> out{f};
    const auto& inv = Tables().inverse;
    // Pairing f with 0 finds the first pair whose fold is f.
    auto it = std::lower_bound(inv.begin(), inv.end(), std::make_pair(f, char32_t{0}));
    for (; it != inv.end() && it->first == f; ++it) out.push_back(it->second);
    std::sort(out.begin(), out.end());
    // For 'A': the fold is 'a', the inverse adds 'A', and sorting gives 'A', 'a'. unique drops any
    // repeat of f.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

const std::vector<char32_t>& NonAsciiFoldingToAscii() { return Tables().toAscii; }

bool IsLetter(char32_t cp) {
    // OR with 0x20 maps upper case onto lower, e.g. 'A' 0x41 to 0x61; non-letters stay outside
    // a..z.
    if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
    if (cp > 0x10FFFF) return false;
    const auto c = Category(cp);
    // Relies on utf8proc listing the letter categories Lu through Lo consecutively.
    return c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_LO;
}

bool IsDigit(char32_t cp) {
    if (cp < 0x80) return cp >= '0' && cp <= '9';
    if (cp > 0x10FFFF) return false;
    return Category(cp) == UTF8PROC_CATEGORY_ND;
}

bool IsSpace(char32_t cp) {
    // 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
    if (cp < 0x80) return cp == ' ' || (cp >= 9 && cp <= 13);
    // NEL is a control character rather than a separator category, so it is named explicitly.
    if (cp == 0x85) return true;
    if (cp > 0x10FFFF) return false;
    const auto c = Category(cp);
    return c == UTF8PROC_CATEGORY_ZS || c == UTF8PROC_CATEGORY_ZL || c == UTF8PROC_CATEGORY_ZP;
}

bool IsWordChar(char32_t cp) {
    if (cp < 0x80) return cp == '_' || (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
    if (cp > 0x10FFFF) return false;
    const auto c = Category(cp);
    // The range Lu to Me takes in the letters and all three mark categories.
    return (c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_ME) || c == UTF8PROC_CATEGORY_ND;
}

bool IsLetterOrDigit(char32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
    if (cp > 0x10FFFF) return false;
    const auto c = Category(cp);
    return (c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_LO) || c == UTF8PROC_CATEGORY_ND;
}

int CellWidth(char32_t cp) {
    if (cp < 0x80 || cp > 0x10FFFF) return 1;
    // utf8proc may report 0 here for marks and other zero-width characters.
    return utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
}

bool IsCombining(char32_t cp) {
    // Nothing below U+0300 is asked of utf8proc, and it always gets false.
    if (cp < 0x300 || cp > 0x10FFFF) return false;
    const auto c = Category(cp);
    return c == UTF8PROC_CATEGORY_MN || c == UTF8PROC_CATEGORY_ME;
}

}  // namespace pelm::utf8
