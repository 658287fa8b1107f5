/*
 * Tokenizes PHP one token per call. state_ persists across tokens and lines: code, a single- or
 * double-quoted string, a block comment, a variable inside a double-quoted string, or a heredoc.
 * ScanToken dispatches on state_ to stringProc, commentProc, variableProc or heredocProc, and in
 * code to tableProc, which picks a routine by byte. stringProc hands a double-quoted string to
 * variableProc at a '$', and variableProc hands it back. Heredoc identifiers get 1-based numbers
 * in identifiers_, and GetState stores that number above the state byte so that SetState can
 * reopen the heredoc on the next line.
 */
#include "core/highlight/TPHPHighlighter.h"

#include <array>

#include "core/highlight/KeywordSlots.h"
#include "core/highlight/LanguageScanner.h"
#include "core/highlight/ScriptScanning.h"

namespace pelm {

namespace {

using H = TPHPHighlighter;

constexpr TAttributeSpec kAttributes[] = {
    {"Comment", clNone, fsItalic},
    {"Identifier"},
    {"Reserved Word", clNone, fsBold},
    {"Number"},
    {"Space"},
    {"String"},
    {"Symbol"},
    {"Variable"},
};

constexpr TKindSpec kKinds[] = {
    {"comment", H::atComment, hrComment},
    {"identifier", H::atIdentifier, hrIdentifier},
    {"keyword", H::atKey, hrKeyword},
    {"eol", kNoAttribute},
    {"number", H::atNumber},
    {"space", H::atSpace, hrWhitespace},
    {"string", H::atString, hrString},
    {"symbol", H::atSymbol, hrSymbol},
    {"unknown", H::atIdentifier},
    {"variable", H::atVariable},
};
// Catches a kind added without a row here, but not one in the wrong order.
static_assert(std::size(kKinds) == H::KindCount);

constexpr const char* kStateNames[] = {"code", "single", "double", "comment", "variable", "heredoc"};

constexpr TAttributeOverride kMainWindow[] = {
    {H::atComment, clGray},
};

constexpr const char* kKeywords[] = {
    "__FILE__", "__LINE__", "and", "array", "break", "case", "cfunction", "class", "const", "continue",
    "default", "die", "do", "double", "echo", "else", "elseif", "empty", "endfor", "endif", "endswitch",
    "endwhile", "eval", "exit", "extends", "false", "float", "for", "foreach", "function", "global",
    "highlight_file", "highlight_string", "if", "include", "int", "integer", "isset", "list", "new", "object",
    "old_function", "or", "print", "real", "require", "return", "show_source", "static", "string", "switch",
    "true", "unset", "var", "while", "xor",
};
static_assert(std::size(kKeywords) == 56);

// Unlike the JavaScript table, this one is built with kcTableValue and the same letter value table
// the hash uses.
TKeywordSlots makeKeywords() {
    std::vector<TKeywordSlots::Keyword> list;
    for (const char* w : kKeywords) list.push_back({w, H::tkKey, H::WordHash(w)});
    return TKeywordSlots(H::KeywordSlotCount, kcTableValue, H::tkIdentifier, H::tkIdentifier, list,
                         script::LetterUnderscoreValues.data());
}

// Built once, at first use.
const TKeywordSlots& keywords() {
    static const TKeywordSlots slots = makeKeywords();
    return slots;
}

enum TRoutine : uint8_t {
    prNull, prSpace, prLineBreak, prQuote, prHash, prDollar, prSlash, prLess, prNumber, prIdent, prUnknown,
    prAnd, prEquals, prGreater, prMinus, prPlus, prOr, prWithEquals, prSymbol,
};

// Built like the JavaScript table: later assignments override earlier ones, so '\n' and '\r' end
// as prLineBreak even though 1..32 were set to prSpace first.
constexpr std::array<uint8_t, 256> makeRoutines() {
    std::array<uint8_t, 256> t{};
    for (auto& r : t) r = prSymbol;
    for (int c = 1; c <= 32; ++c) t[static_cast<size_t>(c)] = prSpace;
    for (int c = 127; c <= 255; ++c) t[static_cast<size_t>(c)] = prUnknown;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = prNumber;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = prIdent;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = prIdent;
    t['_'] = prIdent;
    t[0] = prNull;
    t['\n'] = prLineBreak;
    t['\r'] = prLineBreak;
    t['\''] = prQuote;
    t['"'] = prQuote;
    t['#'] = prHash;
    t['$'] = prDollar;
    t['/'] = prSlash;
    t['<'] = prLess;
    t['\\'] = prUnknown;
    t['`'] = prUnknown;
    t['&'] = prAnd;
    t['='] = prEquals;
    t['>'] = prGreater;
    t['-'] = prMinus;
    t['+'] = prPlus;
    t['|'] = prOr;
    // These operators can only be joined by a following '=', as in "*=" or "!=".
    for (unsigned char c : {'*', '!', '%', '^'}) t[c] = prWithEquals;
    return t;
}
constexpr std::array<uint8_t, 256> kRoutines = makeRoutines();

// What continues a number after its first digit.
constexpr TCharClass kNumberChars = cc::Digit | TCharClass::Range('A', 'F') | TCharClass::Range('a', 'f') |
                                    TCharClass{'-', '.', 'L', 'X', 'l', 'x'};
constexpr TCharClass kCommentStops = cc::LineEnd | TCharClass{'*'};
// Where a quoted string stops to look: its line's end, and in a double-quoted
// string a '$' that may start a variable.
constexpr TCharClass kSingleStops = cc::LineEnd;
constexpr TCharClass kDoubleStops = cc::LineEnd | TCharClass{'$'};

// Length of the run of word characters at p.
int wordRun(const char* p) {
    // Counts from p itself; callers pass the position just after "[", "['" or "->".
    int n = 0;
    while (script::WordChar(static_cast<unsigned char>(p[n]))) ++n;
    return n;
}

}  // namespace

// The mask names every state except rsVariable.
constinit const TLanguageSpec TPHPHighlighter::Language = {
    "PHP",
    BuiltInFilter,
    kAttributes,
    kKinds,
    tkNull,
    kStateNames,
    (1u << rsCode) | (1u << rsSingleQuoted) | (1u << rsDoubleQuoted) | (1u << rsComment) | (1u << rsHeredoc),
    script::EditorWordChar.ToSet(),
    kMainWindow,
};

TPHPHighlighter::TPHPHighlighter() : TLanguageScanner(Language), keywords_(&keywords()) {}

uint32_t TPHPHighlighter::WordHash(std::string_view word) { return script::LetterUnderscoreHash(word); }

int TPHPHighlighter::WordKind(std::string_view word) { return keywords().Lookup(word, WordHash(word)); }

int TPHPHighlighter::KeywordCount() { return keywords().KeywordCount(); }

// identifiers_ is not cleared, so the heredoc numbers in stored line states keep naming the same
// identifiers after a reset.
void TPHPHighlighter::ResetState() {
    state_ = rsCode;
    heredoc_ = 0;
    closeAt_ = kCloseUnknown;
}

// The low byte is the state and the bits above it are the heredoc number. The number is kept only
// for rsHeredoc and only if it is at most identifiers_.size(). For example, (2 << 8) | rsHeredoc
// with two known identifiers gives heredoc_ 2, which is identifiers_[1]. An unknown number becomes
// 0, and heredocProc ends such a heredoc at its first character.
void TPHPHighlighter::SetState(uint32_t state) {
    state_ = static_cast<uint8_t>(state & 0xFF);
    const uint32_t number = state >> 8;
    heredoc_ = state_ == rsHeredoc && number <= identifiers_.size() ? number : 0;
    closeAt_ = kCloseUnknown;
}

// The inverse of SetState: only a heredoc carries its number above the state byte.
uint32_t TPHPHighlighter::GetState() const {
    return state_ == rsHeredoc ? (heredoc_ << 8) | rsHeredoc : state_;
}

std::string_view TPHPHighlighter::HeredocIdentifier() const {
    return heredoc_ ? std::string_view(identifiers_[heredoc_ - 1]) : std::string_view();
}

// Any other value, rsCode included, is treated as code, so an out-of-range state from SetState
// falls back to code.
void TPHPHighlighter::ScanToken() {
    switch (state_) {
    case rsSingleQuoted:
    case rsDoubleQuoted: stringProc(true); break;
    case rsComment: commentProc(true); break;
    case rsVariable: variableProc(); break;
    case rsHeredoc: heredocProc(); break;
    default:
        state_ = rsCode;
        tableProc();
        break;
    }
}

void TPHPHighlighter::tableProc() {
    const unsigned char c = Ch();
    const uint8_t routine = kRoutines[c];
    switch (routine) {
    case prNull: kind_ = tkNull; return;
    case prSpace:
        run_ = script::SkipWhile(line_, run_ + 1, script::BlankRun);
        kind_ = tkSpace;
        return;
    case prLineBreak: ScanLineBreak(tkSpace); return;
    // state_ is set before stringProc runs, so stringProc decides whether the string closes on
    // this line or stays open.
    case prQuote:
        Forward();
        state_ = c == '\'' ? rsSingleQuoted : rsDoubleQuoted;
        stringProc(false);
        return;
    case prHash:
        run_ = script::SkipUntil(line_, run_, cc::LineEnd);
        kind_ = tkComment;
        return;
    // The token is the '$' plus any word characters after it, so a lone '$' is a one-character
    // variable token.
    case prDollar:
        run_ = script::SkipWhile(line_, run_ + 1, script::WordChar);
        kind_ = tkVariable;
        return;
    case prSlash:
        Forward();
        if (Ch() == '*') {
            Forward();
            state_ = rsComment;
            commentProc(false);
        } else if (Ch() == '/') {
            run_ = script::SkipUntil(line_, run_, cc::LineEnd);
            kind_ = tkComment;
        } else {
            if (Ch() == '=') Forward();
            kind_ = tkSymbol;
        }
        return;
    case prLess:
        // "<<<" opens a heredoc only when a word character follows directly. "<<< EOT" gives a
        // "<<" symbol, then "<" on the next call.
        if (Match("<<<") && script::WordChar(static_cast<unsigned char>(line_[run_ + 3]))) {
            openHeredoc();
            return;
        }
        Forward();
        if (Ch() == '<') {  // << <<=
            Forward();
            if (Ch() == '=') Forward();
        } else if (Ch() == '=') {
            Forward();
        }
        kind_ = tkSymbol;
        return;
    // kNumberChars also takes '-', '.' and 'L'/'x', so "3-1" is scanned as one number token. A '.'
    // followed by another '.' ends the number.
    case prNumber:
        Forward();
        for (;;) {
            const unsigned char d = Ch();
            if (!kNumberChars(d) || (d == '.' && ChNext() == '.')) break;
            Forward();
        }
        kind_ = tkNumber;
        return;
    case prIdent: {
        // When the scan only needs the end state, the word is skipped without a hash and counts as
        // an identifier.
        if (!lookUpWords_) {
            run_ = script::SkipWhile(line_, run_ + 1, script::WordChar);
            kind_ = tkIdentifier;
            return;
        }
        uint32_t hash = 0;
        run_ = script::SkipWord(line_, run_, script::LetterUnderscoreValues.data(), hash);
        kind_ = keywords_->Lookup(TokenSpan(), hash);
        return;
    }
    case prUnknown:
        ForwardChar();
        kind_ = tkUnknown;
        return;
    default: break;
    }
    // The symbols: one character, and one more that joins it.
    Forward();
    kind_ = tkSymbol;
    const unsigned char n = Ch();
    bool join = false;
    switch (routine) {
    case prAnd: join = n == '&' || n == '='; break;
    case prEquals: join = n == '=' || n == '>'; break;
    case prGreater: join = n == '=' || n == '>'; break;
    case prMinus: join = n == '-' || n == '=' || n == '>'; break;
    case prPlus: join = n == '+' || n == '='; break;
    case prOr: join = n == '|' || n == '='; break;
    case prWithEquals: join = n == '='; break;
    default: break;
    }
    if (join) Forward();
}

// A string carried over from an earlier line that meets the line's end lets tableProc emit the
// line break. state_ stays a string state, so the string goes on in the next line.
void TPHPHighlighter::stringProc(bool continuing) {
    // A string going on from an earlier line: the line's end is not part of it.
    if (continuing && cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkString;
    const bool single = state_ == rsSingleQuoted;
    const char quote = single ? '\'' : '"';
    for (;;) {
        bool closed = false;
        // A single-quoted string stops only at the closing quote or the line end; a double-quoted
        // string also stops at '$'.
        run_ = script::SkipQuoted(line_, run_, quote, single ? kSingleStops : kDoubleStops, closed);
        if (closed) {
            state_ = rsCode;
            return;
        }
        if (Ch() != '$') return;  // the end of the line: the string goes on
        const unsigned char next = ChNext();
        // A '$' followed by a character that is neither '{' nor a word character, as in "$ " or
        // "$.", stays string text.
        if (next != '{' && !script::WordChar(next)) {
            Forward();  // a '$' that starts no variable
            continue;
        }
        // The variable comes next; a '{' directly before its '$' belongs to it.
        if (run_ > tokenPos_ && line_[run_ - 1] == '{') --run_;
        state_ = rsVariable;
        // Nothing of the string before it: the variable is this token.
        if (run_ == tokenPos_) variableProc();
        return;
    }
}

void TPHPHighlighter::commentProc(bool continuing) {
    if (continuing && cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkComment;
    for (;;) {
        run_ = script::SkipUntil(line_, run_, kCommentStops);
        if (Ch() != '*') return;  // the comment goes on in the next line
        Forward();
        if (Ch() == '/') {
            Forward();
            state_ = rsCode;
            return;
        }
    }
}

// state_ is set back to the double-quoted string first, so the string goes on after this token.
// "{$" or "${" starts the braced form: each '{' raises depth and the '}' that brings it back to 0
// ends the token. For example "{$a['x']}" ends at its last brace. At a line end the token stops
// with the braces unbalanced, and the string resumes on the next line.
void TPHPHighlighter::variableProc() {
    state_ = rsDoubleQuoted;
    if (Match('{', '$') || Match('$', '{')) {
        // The braced form, up to the brace that balances the first one.
        kind_ = tkVariable;
        int depth = 0;
        for (;;) {
            const unsigned char c = Ch();
            if (cc::LineEnd(c)) return;
            Forward();
            if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return;
            }
        }
    }
    if (Ch() != '$') {
        // Only a state set from outside gets here: go on with the string.
        stringProc(true);
        return;
    }
    // For "$a[key]->b['k']": "[key]" moves run_ forward by 5, "->b" by 3, and "['k']" by 5. An
    // incomplete part such as "[" or "->" without a name ends the token before it.
    kind_ = tkVariable;
    Forward();
    ForwardWhile(script::WordChar);
    // Then any chain of [key], ['key'] and ->name parts that complete.
    for (;;) {
        const char* p = line_ + run_;
        if (p[0] == '[') {
            if (int n = wordRun(p + 1); n > 0 && p[1 + n] == ']') {
                Forward(n + 2);
                continue;
            }
            if (p[1] == '\'') {
                if (int n = wordRun(p + 2); n > 0 && p[2 + n] == '\'' && p[3 + n] == ']') {
                    Forward(n + 4);
                    continue;
                }
            }
            return;
        }
        if (p[0] == '-' && p[1] == '>') {
            if (int n = wordRun(p + 2); n > 0) {
                Forward(n + 2);
                continue;
            }
        }
        return;
    }
}

// The "<<<ID" token counts as a string. A known identifier reuses its number; a new one is
// appended and numbered identifiers_.size() as long as MaxHeredocIdentifiers is not reached.
// closeAt_ is reset so the close search starts again for this heredoc.
void TPHPHighlighter::openHeredoc() {
    Forward(3);
    const int start = run_;
    ForwardWhile(script::WordChar);
    const std::string_view id(line_ + start, static_cast<size_t>(run_ - start));
    kind_ = tkString;
    state_ = rsHeredoc;
    closeAt_ = kCloseUnknown;
    auto it = identifierNumbers_.find(id);
    if (it != identifierNumbers_.end()) {
        heredoc_ = it->second;
    } else if (identifiers_.size() < MaxHeredocIdentifiers) {
        identifiers_.emplace_back(id);
        heredoc_ = static_cast<uint32_t>(identifiers_.size());
        identifierNumbers_.emplace(identifiers_.back(), heredoc_);
    } else {
        heredoc_ = 0;  // the table is full: the heredoc ends with its first character
    }
}

// Each call yields one character of heredoc text as a string token, unless run_ is at the closing
// "ID;". The position of that close is cached in closeAt_ and searched again only when the cache
// lies behind run_. Line ends go to tableProc and leave state_ as rsHeredoc.
void TPHPHighlighter::heredocProc() {
    if (cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkString;
    if (heredoc_ == 0) {
        ForwardChar();
        state_ = rsCode;
        return;
    }
    const std::string_view id = identifiers_[heredoc_ - 1];
    if (closeAt_ < run_) closeAt_ = findHeredocClose(id, run_);
    if (closeAt_ == run_) {
        // Only the identifier joins the string; the ';' after it is scanned as a symbol in code.
        // The close is found anywhere in the line, so with identifier EOT the line "x EOT;" gives
        // "x" and " " as text, then "EOT", then ";".
        Forward(static_cast<int>(id.size()));
        heredoc_ = 0;
        state_ = rsCode;
        closeAt_ = kCloseUnknown;
        return;
    }
    ForwardChar();  // one character of the text
}

// The first position at or after from where the line holds identifier
// followed by ';', or kCloseNone. Each ';' is checked by comparing the text
// before it backwards; that comparison stops at the latest at the ';' before,
// so the search reads each character a bounded number of times.
int TPHPHighlighter::findHeredocClose(std::string_view identifier, int from) const {
    // With identifier "EOT", from 0 and the line "aEOT;": at j = 4 the ';' passes the length
    // check, the comparison runs back over 'T', 'O' and 'E' down to i = 0, and the result is 1.
    // The check j - from < k keeps a match from starting before from.
    const int k = static_cast<int>(identifier.size());
    for (int j = from;; ++j) {
        const char c = line_[j];
        if (c == '\0') return kCloseNone;
        if (c != ';' || j - from < k) continue;
        int i = k;
        while (i > 0 && line_[j - k + i - 1] == identifier[static_cast<size_t>(i - 1)]) --i;
        if (i == 0) return j - k;
    }
}

// Matches the extern template declaration in the header.
template class TLanguageScanner<TPHPHighlighter>;

}  // namespace pelm
