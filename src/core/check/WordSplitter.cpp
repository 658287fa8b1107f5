/*
 * Splits a byte range of a line into the words a spell checker should be asked about. Decode turns
 * the range into code points with a byte offset for each; SplitWords then walks them, first
 * marking each blank-delimited piece as an address or not, then taking runs of letters, digits and
 * underscores, with joiners allowed between letters. A run is dropped when its piece is an
 * address, when a sigil stands right before it, or when Skipped finds it a code, abbreviation or
 * mixed-case name; the rest are reported with byte offsets and UTF-8 text.
 */
#include "core/check/WordSplitter.h"

#include <algorithm>

namespace pelm {

namespace {

bool IsCyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

bool IsLatin(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}

bool IsUpper(char32_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 0x0410 && c <= 0x042F) return true;  // А..Я
    if (c >= 0x0400 && c <= 0x040F) return true;  // Ѐ..Џ, Ё among them
    if (c >= 0x00C0 && c <= 0x00DE) return true;
    // In this range even code points count as capitals and odd ones as small letters;
    // 0x0482..0x0489 are excluded.
    if (c >= 0x0460 && c <= 0x04FF) return (c & 1) == 0 && c != 0x0482 && !(c >= 0x0483 && c <= 0x0489);
    return false;
}

bool IsDigitOrUnderscore(char32_t c) { return (c >= '0' && c <= '9') || c == '_'; }

bool IsJoiner(char32_t c) { return c == '-' || c == '\'' || c == 0x2019; }

// Blanks, and the brackets and quotes that stand around a web or e-mail
// address without being part of it.
bool EndsPiece(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x00A0 || c == '"' || c == '<' || c == '>' || c == '(' || c == ')' ||
           c == '[' || c == ']' || c == '{' || c == '}' || c == 0x00AB || c == 0x00BB;
}

bool SkipsNextWord(char32_t c) {
    return c == '&' || c == '#' || c == '$' || c == '%' || c == '@' || c == '\\';
}

struct Decoded {
    std::vector<char32_t> code;
    std::vector<int> at;  // byte offset of each character; one more entry for the end
};

void Decode(std::string_view line, int from, int to, TTextModel model, Decoded& d) {
    d.code.clear();
    d.at.clear();
    size_t i = static_cast<size_t>(from);
    const size_t end = static_cast<size_t>(to);
    while (i < end) {
        const TTextChar c = CharAt(line, i, model);
        d.code.push_back(c.code);
        d.at.push_back(static_cast<int>(i));
        i += static_cast<size_t>(c.bytes);
    }
    // The extra end entry lets a word's byte length be at[e] - at[i] even for e = n; a character
    // that runs past to is cut off at to.
    d.at.push_back(static_cast<int>(std::min(i, end)));
}

bool LowerAt(const std::vector<char32_t>& s, size_t i, size_t n) {
    return i + n <= s.size() && std::equal(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i + n),
                                           U"www.", [](char32_t a, char32_t b) { return (a | 0x20) == b || a == b; });
}

// Whether the piece [b, e) is a web or an e-mail address.
bool IsAddress(const std::vector<char32_t>& s, size_t b, size_t e) {
    if (e - b >= 4 && LowerAt(s, b, 4)) return true;
    for (size_t i = b; i < e; ++i) {
        // An '@' counts only with a character before and after it inside the piece; "://" may
        // stand anywhere in it.
        if (s[i] == '@' && i > b && i + 1 < e) return true;
        if (s[i] == ':' && i + 2 < e && s[i + 1] == '/' && s[i + 2] == '/') return true;
    }
    return false;
}

// Whether a word (its characters [b, e)) is one to leave alone.
bool Skipped(const std::vector<char32_t>& s, size_t b, size_t e) {
    // Example: "getElementById" is one part with small letters and a capital past its start, so it
    // is mixed and skipped; "Jean-Luc" has capitals only at part starts and is kept; "HTML" is
    // four capitals and skipped, while six capitals are kept.
    int letters = 0, upper = 0;
    bool mixed = false;
    // Per part between joiners: a lower-case letter, and a capital past its first letter.
    bool partLower = false, partInnerUpper = false;
    size_t partStart = b;
    for (size_t i = b; i <= e; ++i) {
        if (i == e || IsJoiner(s[i])) {
            mixed = mixed || (partLower && partInnerUpper);
            partLower = partInnerUpper = false;
            partStart = i + 1;
            continue;
        }
        const char32_t c = s[i];
        if (IsDigitOrUnderscore(c)) return true;
        ++letters;
        if (IsUpper(c)) {
            ++upper;
            if (i > partStart) partInnerUpper = true;
        } else {
            partLower = true;
        }
    }
    if (letters < 2) return true;
    if (upper == letters && letters <= 5) return true;
    return mixed;
}

}  // namespace

bool IsWordLetter(char32_t c) { return IsLatin(c) || (IsCyrillic(c) && c != 0x0482 && !(c >= 0x0483 && c <= 0x0489)); }

void SplitWords(std::string_view line, int from, int to, TTextModel model, std::vector<TWord>& out) {
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(line.size()));
    if (from >= to) return;
    thread_local Decoded d;
    Decode(line, from, to, model, d);
    const std::vector<char32_t>& s = d.code;
    const size_t n = s.size();
    size_t pieceEnd = 0;      // end of the piece the scan is in
    bool pieceAddress = false;
    size_t i = 0;
    while (i < n) {
        if (i >= pieceEnd) {
            // A new blank-delimited piece begins here.
            size_t e = i;
            while (e < n && !EndsPiece(s[e])) ++e;
            // A blank or bracket forms a piece of its own, one character long, so the character
            // after it starts a new piece.
            pieceEnd = e == i ? i + 1 : e;
            pieceAddress = e > i && IsAddress(s, i, e);
        }
        const char32_t c = s[i];
        if (!IsWordLetter(c) && !IsDigitOrUnderscore(c)) {
            ++i;
            continue;
        }
        size_t e = i + 1;
        while (e < n) {
            if (IsWordLetter(s[e]) || IsDigitOrUnderscore(s[e])) {
                ++e;
            } else if (IsJoiner(s[e]) && e + 1 < n && IsWordLetter(s[e + 1]) && IsWordLetter(s[e - 1])) {
                e += 2;
            } else {
                break;
            }
        }
        // Only the character right before the word counts: "#header" and "$var" are skipped, "#
        // header" is not.
        const bool afterSigil = i > 0 && SkipsNextWord(s[i - 1]);
        if (!pieceAddress && !afterSigil && !Skipped(s, i, e)) {
            TWord w;
            w.start = d.at[i];
            w.length = d.at[e] - d.at[i];
            w.script = TWordScript::Latin;
            for (size_t k = i; k < e; ++k) {
                if (IsCyrillic(s[k])) w.script = TWordScript::Cyrillic;
                // The typographic apostrophe is written as '\'' in utf8, while start and length
                // still cover its original bytes.
                AppendUtf8(w.utf8, s[k] == 0x2019 ? U'\'' : s[k]);
            }
            out.push_back(std::move(w));
        }
        i = e;
    }
}

}  // namespace pelm
