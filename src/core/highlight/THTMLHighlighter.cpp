/*
 * Cuts HTML lines into tokens: text, tag names, attribute names and values, comments and character
 * references. The range state in state_ records where the scan stands: text, tag name, inside a
 * tag, after '=', inside a quoted value or inside a comment. SetState restores that state at a
 * line's start. Tag names are looked up ignoring case in a scheme built once from kTagNames; named
 * references are checked against an open-addressing set of kEntityNames. When textProc finds a
 * reference, it ends the text token and leaves rsAmpersand and pendingEntity_, so ampersandProc
 * takes the reference as the next token.
 */
#include "core/highlight/THTMLHighlighter.h"

#include <array>
#include <cstring>

#include "core/highlight/LanguageScanner.h"

namespace pelm {

namespace {

// The named entities, each recognised as "&name;" with letter case significant.
constexpr const char* kEntityNames[] = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa",
    "Lambda", "Mu", "Nu", "Xi", "Omicron", "Pi", "Rho", "Sigma", "Tau", "Upsilon", "Phi", "Chi",
    "Psi", "Omega", "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota",
    "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigmaf", "sigma", "tau",
    "upsilon", "phi", "chi", "psi", "omega", "thetasym", "upsih", "piv", "bull", "hellip", "prime",
    "Prime", "oline", "frasl", "weierp", "image", "real", "trade", "alefsym", "larr", "uarr",
    "rarr", "darr", "harr", "crarr", "lArr", "uArr", "rArr", "dArr", "hArr", "forall", "part",
    "exist", "empty", "nabla", "isin", "notin", "ni", "prod", "sum", "minus", "lowast", "radic",
    "prop", "infin", "ang", "and", "or", "cap", "cup", "int", "there4", "sim", "cong", "asymp",
    "ne", "equiv", "le", "ge", "sub", "sup", "nsub", "sube", "supe", "oplus", "otimes", "perp",
    "sdot", "lceil", "rceil", "lfloor", "rfloor", "lang", "rang", "loz", "spades", "clubs",
    "hearts", "diams", "lsquo", "rsquo", "sbquo", "ldquo", "rdquo", "bdquo", "dagger", "Dagger",
    "permil", "lsaquo", "rsaquo", "quot", "amp", "lt", "gt", "ndash", "mdash", "nbsp", "thinsp",
    "ensp", "emsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "brkbar", "sect", "uml",
    "die", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "hibar", "deg", "plusmn", "sup2",
    "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14",
    "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig",
    "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH",
    "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute",
    "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
    "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
    "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash",
    "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml", "euro", "OElig", "oelig",
    "scaron", "Scaron", "fnof", "circ",
};
// 249 names is well under EntitySet's 1024 slots, so its probe loops always reach an empty slot.
constexpr int kEntityCount = static_cast<int>(sizeof(kEntityNames) / sizeof(kEntityNames[0]));
static_assert(kEntityCount == 249);

// The known tag names, compared without regard to letter case: the tag
// library's and those of old pages, written by scripts/gen-tags.py.
constexpr const char* kTagNames[] = {
#include "core/highlight/HtmlTagNames.inc"
};

// Which scanning routine handles each character.
enum TRoutine : uint8_t { prNull, prSpace, prLF, prCR, prQuote, prAmpersand, prOpen, prEquals, prClose, prWord };

// Bytes 1 to 32 are blanks, except CR and LF, which are set after the loop. Both quote kinds share
// one routine, and every other byte, including those of 128 or more, is a word.
constexpr std::array<uint8_t, 256> makeRoutines() {
    std::array<uint8_t, 256> t{};
    for (auto& r : t) r = prWord;
    for (int c = 1; c <= 32; ++c) t[static_cast<size_t>(c)] = prSpace;
    t[0] = prNull;
    t['\n'] = prLF;
    t['\r'] = prCR;
    t['"'] = prQuote;
    t['\''] = prQuote;
    t['&'] = prAmpersand;
    t['<'] = prOpen;
    t['='] = prEquals;
    t['>'] = prClose;
    return t;
}
constexpr std::array<uint8_t, 256> kRoutines = makeRoutines();

// What ends a tag name's run of letters: letters, '!' and '/' continue it.
constexpr TCharClass kTagNameChars = cc::AsciiLetter | TCharClass{'!', '/'};
// What ends an unquoted value: a control character, a blank or '>'.
constexpr TStopClass kUnquotedValueEnd{cc::ControlOrBlank | TCharClass{'>'}};
// What ends an attribute name: a control character, a blank, '"', '=' or '>'.
constexpr TStopClass kAttributeNameEnd{cc::ControlOrBlank | TCharClass{'"', '=', '>'}};

// Open-addressing set of the entity names.
class EntitySet {
public:
    // Linear probing: a taken slot passes to the next, wrapping through the mask since kSize is a
    // power of two. maxLength_ ends as the longest name's length, which bounds NamedEntityLength's
    // scan.
    EntitySet() {
        for (const char* name : kEntityNames) {
            size_t len = std::strlen(name);
            if (static_cast<int>(len) > maxLength_) maxLength_ = static_cast<int>(len);
            size_t slot = hash(name, len);
            while (slots_[slot]) slot = (slot + 1) & (kSize - 1);
            slots_[slot] = name;
            lengths_[slot] = static_cast<uint8_t>(len);
        }
    }
    // Probing stops at the first empty slot. A slot matches only when its length and every byte
    // agree, so "sigma" never matches "sigmaf".
    bool Contains(const char* p, size_t len) const {
        for (size_t slot = hash(p, len); slots_[slot]; slot = (slot + 1) & (kSize - 1))
            if (lengths_[slot] == len && std::memcmp(slots_[slot], p, len) == 0) return true;
        return false;
    }
    int MaxLength() const { return maxLength_; }

private:
    static constexpr size_t kSize = 1024;
    // Each byte is xored into the value, which is then multiplied by a constant; the low ten bits
    // pick the slot.
    static size_t hash(const char* p, size_t len) {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < len; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
        return h & (kSize - 1);
    }
    const char* slots_[kSize] = {};
    uint8_t lengths_[kSize] = {};
    int maxLength_ = 0;
};

const EntitySet kEntities;

// Tag names are added with kind tkKey and hashed by TagHash, the same function TagKind uses to
// look up, so both sides must use one hash.
TKeywordSchemeA makeTagScheme() {
    TKeywordSchemeA scheme(THTMLHighlighter::TagSlotCount, kcIgnoreCase, THTMLHighlighter::tkUndefKey,
                           THTMLHighlighter::tkIdentifier);
    for (const char* name : kTagNames) scheme.Add(name, THTMLHighlighter::tkKey, THTMLHighlighter::TagHash(name));
    return scheme;
}

const TKeywordSchemeA kTagScheme = makeTagScheme();

// End of a numeric reference whose "&#" ends just before p: "x" or "X" and hex
// digits, or decimal digits; sets semicolon when a ';' closes it (included).
const char* scanNumericReference(const char* p, bool& semicolon) {
    // "x41;" after "&#" passes the hex digits and the ';' and returns the byte after it. "12a"
    // stops at 'a' with semicolon false.
    if (*p == 'x' || *p == 'X') {
        ++p;
        while (cc::HexDigit(static_cast<unsigned char>(*p))) ++p;
    } else {
        while (cc::Digit(static_cast<unsigned char>(*p))) ++p;
    }
    semicolon = *p == ';';
    return semicolon ? p + 1 : p;
}

}  // namespace

uint32_t THTMLHighlighter::TagHash(std::string_view name) { return LetterDigitHash(name); }

int THTMLHighlighter::TagKind(std::string_view name) { return kTagScheme.Lookup(name, TagHash(name)); }

// p points at the '&'. Letters and digits after it are counted up to one past the longest name;
// without a ';' right after them, or for an unknown name, the result is 0. "&amp;" gives n = 3 and
// returns 5, counting '&' and ';'.
int THTMLHighlighter::NamedEntityLength(const char* p) {
    int n = 0;
    const int limit = kEntities.MaxLength();
    while (n <= limit && (cc::AsciiLetter(static_cast<unsigned char>(p[1 + n])) || cc::Digit(static_cast<unsigned char>(p[1 + n]))))
        ++n;
    if (n == 0 || n > limit || p[1 + n] != ';') return 0;
    return kEntities.Contains(p + 1, static_cast<size_t>(n)) ? n + 2 : 0;
}

int THTMLHighlighter::NamedEntityCount() { return kEntityCount; }
int THTMLHighlighter::TagNameCount() { return kTagScheme.KeywordCount(); }

namespace {

using H = THTMLHighlighter;

constexpr TAttributeSpec kAttributes[] = {
    {"Comment"},
    {"Identifier", clNone, fsBold},
    {"Reserved Word", 0xFF0080, fsBold},
    {"Space"},
    {"Symbol", clNone, fsBold},
    {"Text"},
    {"Unknown Word", clRed, fsBold},
    {"Value", 0xFF8000},
    {"Escape Ampersand", clLime, fsBold},
};

constexpr TKindSpec kKinds[] = {
    {"entity", H::atAnd},
    {"comment", H::atComment, hrComment},
    {"identifier", H::atIdentifier, hrIdentifier},
    {"keyword", H::atKey, hrKeyword},
    {"eol", kNoAttribute},
    {"space", H::atSpace, hrWhitespace},
    {"symbol", H::atSymbol, hrSymbol},
    {"text", H::atText},
    {"unknown", H::atUndefKey},
    {"value", H::atValue},
};
static_assert(std::size(kKinds) == H::KindCount);

constexpr const char* kStateNames[] = {"entity", "comment", "tagname", "tag", "text", "unused", "value", "squote", "dquote"};

constexpr TAttributeOverride kMainWindow[] = {
    {H::atAnd, clGreen},
    {H::atComment, clGray, fsItalic},
};

}  // namespace

constinit const TLanguageSpec THTMLHighlighter::Language = {
    "HTML",
    BuiltInFilter,
    kAttributes,
    kKinds,
    tkNull,
    kStateNames,
    (1u << rsComment) | (1u << rsTagName) | (1u << rsTag) | (1u << rsText) | (1u << rsValue) | (1u << rsSingleQuoted) |
        (1u << rsDoubleQuoted),
    (cc::Digit | cc::AsciiLetter | TCharClass{'_'} | cc::Cp1251WordLetter).ToSet(),
    kMainWindow,
};

THTMLHighlighter::THTMLHighlighter() : TLanguageScanner(Language) {}

void THTMLHighlighter::ResetState() {
    state_ = rsText;
    pendingEntity_ = 0;
}

// A pending entity length was measured in an earlier line's text, so it is dropped with the high
// byte.
void THTMLHighlighter::SetState(uint32_t state) {
    state_ = static_cast<uint8_t>(state & 0xFF);
    pendingEntity_ = 0;
}

void THTMLHighlighter::ScanToken() {
    switch (state_) {
    case rsComment: commentProc(); break;
    case rsText: textProc(); break;
    // At a line end the table yields the break or end token while the quoted state is kept, so the
    // value goes on in the next line.
    case rsSingleQuoted:
    case rsDoubleQuoted:
        if (cc::LineEnd(Ch()))
            tableProc();
        else
            quotedValueProc();
        break;
    default: tableProc(); break;
    }
}

void THTMLHighlighter::tableProc() {
    switch (kRoutines[Ch()]) {
    case prNull: kind_ = tkNull; break;
    case prSpace: ScanSpaceRun(tkSpace); break;
    case prLF:
    case prCR: ScanLineBreak(tkSpace); break;
    case prQuote: quoteProc(); break;
    case prAmpersand: ampersandProc(); break;
    case prOpen: openProc(); break;
    case prEquals: equalsProc(); break;
    case prClose: closeProc(); break;
    default: wordProc(); break;
    }
}

// "<!--" becomes one four-byte comment token; any other '<' is a symbol, and the next word is read
// as a tag name.
void THTMLHighlighter::openProc() {
    Forward();
    if (Match("!--")) {
        Forward(3);
        kind_ = tkComment;
        state_ = rsComment;
    } else {
        kind_ = tkSymbol;
        state_ = rsTagName;
    }
}

void THTMLHighlighter::closeProc() {
    Forward();
    kind_ = tkSymbol;
    state_ = rsText;
}

void THTMLHighlighter::equalsProc() {
    Forward();
    kind_ = tkSymbol;
    state_ = rsValue;
}

// Outside rsValue a quote is scanned as an attribute name. After '=' the quote's kind picks the
// quoted state, and the quote itself opens the value token.
void THTMLHighlighter::quoteProc() {
    if (state_ != rsValue) {
        wordProc();
        return;
    }
    state_ = Ch() == '"' ? rsDoubleQuoted : rsSingleQuoted;
    Forward();
    quotedValueProc();
}

// Runs to the matching quote, which is included and returns to rsTag; a quote of the other kind is
// value text.
void THTMLHighlighter::quotedValueProc() {
    kind_ = tkValue;
    const unsigned char quote = state_ == rsSingleQuoted ? '\'' : '"';
    for (;;) {
        unsigned char c = Ch();
        if (cc::LineEnd(c)) return;  // the value goes on in the next line
        Forward();
        if (c == quote) {
            state_ = rsTag;
            return;
        }
    }
}

void THTMLHighlighter::wordProc() {
    // '!' and '/' count as letters here, so "</b>" looks up "/b". The state becomes rsTag whatever
    // the lookup gives.
    if (state_ == rsTagName) {
        // Tag name: letters, ! and /, then digits; possibly empty.
        ForwardWhile(kTagNameChars);
        ForwardWhile(cc::Digit);
        state_ = rsTag;
        kind_ = lookUpWords_ ? TagKind(TokenView()) : tkUndefKey;
        return;
    }
    Forward();  // the first character always belongs to the word
    // Taking the first byte also moves past a quote that quoteProc sends here, which would
    // otherwise stop the attribute-name scan at once. An unquoted value returns to rsTag; an
    // attribute name keeps the state.
    if (state_ == rsValue) {
        ForwardUntil(kUnquotedValueEnd);
        state_ = rsTag;
        kind_ = tkValue;
        return;
    }
    ForwardUntil(kAttributeNameEnd);
    kind_ = tkIdentifier;
}

// rsAmpersand follows only textProc stopping before a reference. A named one is taken whole by its
// measured length; a numeric one is rescanned from past "&#" and is text without a closing ';'.
// The scan then returns to rsText.
void THTMLHighlighter::ampersandProc() {
    if (state_ == rsAmpersand) {
        if (pendingEntity_ > 0) {
            Forward(pendingEntity_);
            kind_ = tkAmpersand;
        } else {
            Forward();
            bool semicolon = false;
            if (Ch() == '#') {
                const char* end = scanNumericReference(line_ + run_ + 1, semicolon);
                run_ = static_cast<int>(end - line_);
            }
            kind_ = semicolon ? tkAmpersand : tkText;
        }
        pendingEntity_ = 0;
        state_ = rsText;
        return;
    }
    if (state_ == rsTagName) {
        // "<&": the tag is abandoned and the '&' is text.
        Forward();
        kind_ = tkText;
        state_ = rsText;
        return;
    }
    // Inside a tag or a value, '&' is an ordinary word byte.
    wordProc();
}

void THTMLHighlighter::textProc() {
    unsigned char c = Ch();
    if (c < 32 || c == '<') {
        tableProc();
        return;
    }
    kind_ = tkText;
    // The run stops at each '&' to look ahead without advancing. "a &amp; b" gives the text "a ",
    // the entity "&amp;", then the text " b". "&#65" without ';' ends the text token right after
    // its digits, while an unknown "&foo;" stays in the text.
    for (;;) {
        ForwardUntil(cc::MarkupTextStops);
        if (Ch() != '&') return;  // below 32 or '<'
        const char* p = line_ + run_;
        if (p[1] == '#') {
            bool semicolon = false;
            const char* end = scanNumericReference(p + 2, semicolon);
            if (semicolon) {
                state_ = rsAmpersand;  // the reference is the next token
                pendingEntity_ = 0;
            } else {
                run_ = static_cast<int>(end - line_);  // "&#" and its digits stay text
            }
            return;
        }
        int len = NamedEntityLength(p);
        if (len > 0) {
            state_ = rsAmpersand;
            pendingEntity_ = len;
            return;
        }
        Forward();  // a plain '&' is text
    }
}

// At a line end the table yields the break or end token, and rsComment is kept. The comment ends
// at a '>' with two '-' just before it, and run_ >= 3 keeps that look-back inside the line. Since
// the opener's dashes count, "<!-->" is a whole comment.
void THTMLHighlighter::commentProc() {
    if (cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkComment;
    for (;;) {
        unsigned char c = Ch();
        if (cc::LineEnd(c)) return;  // the comment goes on
        Forward();
        if (c == '>' && run_ >= 3 && line_[run_ - 2] == '-' && line_[run_ - 3] == '-') {
            state_ = rsText;
            return;
        }
    }
}

// The one instantiation of the scan loop for this language; other files see only the header's
// extern declaration.
template class TLanguageScanner<THTMLHighlighter>;

}  // namespace pelm
