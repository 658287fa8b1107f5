/*
 * Tokenizes JavaScript one token per call. ScanToken sends the scan to commentProc while a block
 * comment is open, and otherwise to tableProc, which picks a routine for the current byte from the
 * 256-entry kRoutines table. Each routine moves run_ past its token and sets kind_. state_ is the
 * only thing kept from one line to the next, and only slashProc sets it to rsComment. Words are
 * classed through a hash slot table that all instances share, built on first use from the
 * reserved, built-in and event lists; the lookup is left out when lookUpWords_ is off.
 */
#include "core/highlight/TJScriptHighlighter.h"

#include <array>

#include "core/highlight/KeywordSlots.h"
#include "core/highlight/LanguageScanner.h"
#include "core/highlight/ScriptScanning.h"

namespace pelm {

namespace {

using J = TJScriptHighlighter;

// Attribute rows by position: each entry's index is its at* value, so reordering or inserting here
// shifts what Attribute(i) and the kind table below refer to.
constexpr TAttributeSpec kAttributes[] = {
    {"Comment", clNone, fsItalic},
    {"Identifier"},
    {"Reserved Word", clNone, fsBold},
    {"Non-reserved Keyword"},
    {"Event"},
    {"Number"},
    {"Space"},
    {"String"},
    {"Symbol"},
};

// One entry per token kind, indexed by the tk* value. eol has no attribute and unknown shares the
// identifier row. The third field is the role; the base constructor throws if one role is given to
// two different attributes.
constexpr TKindSpec kKinds[] = {
    {"comment", J::atComment, hrComment},
    {"identifier", J::atIdentifier, hrIdentifier},
    {"reserved", J::atKey, hrKeyword},
    {"eol", kNoAttribute},
    {"number", J::atNumber},
    {"space", J::atSpace, hrWhitespace},
    {"string", J::atString, hrString},
    {"symbol", J::atSymbol, hrSymbol},
    {"unknown", J::atIdentifier},
    {"builtin", J::atNonReservedKey},
    {"event", J::atEvent},
};
// Catches a kind added to the enum without a row here, but not a row in the wrong order.
static_assert(std::size(kKinds) == J::KindCount);

// State names indexed by TRangeState: rsNormal is 0 and rsComment is 1.
constexpr const char* kStateNames[] = {"normal", "comment"};

// Applied by ApplyMainWindowColours on top of the defaults in kAttributes.
constexpr TAttributeOverride kMainWindow[] = {
    {J::atComment, clGray},
};

constexpr const char* kReservedWords[] = {
    "abstract", "boolean", "break", "byte", "callee", "case", "catch", "char", "class", "const", "constructor",
    "continue", "debugger", "default", "delete", "do", "double", "else", "enum", "export", "extends", "false",
    "final", "finally", "float", "for", "function", "goto", "if", "implements", "import", "in", "instanceof",
    "int", "interface", "long", "NaN", "native", "new", "null", "package", "private", "protected", "prototype",
    "public", "return", "short", "start", "static", "super", "switch", "synchronized", "this", "throw",
    "throws", "transient", "true", "try", "typeof", "var", "void", "while", "with",
};
// The asserted counts pin the lists, so adding or removing a word means updating its assert as
// well.
static_assert(std::size(kReservedWords) == 63);

constexpr const char* kBuiltInNames[] = {
    "abs", "acos", "action", "alert", "align", "alinkColor", "All", "all", "Anchor", "anchor", "anchors",
    "appCodeName", "Applet", "applets", "appName", "appVersion", "Area", "Arguments", "arguments", "Array",
    "asin", "atan", "atan2", "back", "background", "bgColor", "big", "blink", "blur", "body", "bold", "Boolean",
    "border", "bottom", "Button", "call", "caller", "captureEvents", "ceil", "charAt", "charCodeAt",
    "Checkbox", "checked", "clear", "clearInterval", "clearTimeout", "click", "close", "closed", "color",
    "complete", "concat", "confirm", "cookie", "cos", "current", "Date", "defaultChecked", "defaultSelected",
    "defaultStatus", "defaultValue", "description", "display", "document", "domain", "E", "elements", "Embed",
    "embeds", "enabledPlugin", "encoding", "escape", "eval", "event", "exp", "fgColor", "filename",
    "FileUpload", "find", "fixed", "Float", "floor", "focus", "fontcolor", "fontsize", "Form", "form", "forms",
    "forward", "Frame", "frames", "fromCharCode", "Function", "getDate", "getDay", "getElementById",
    "getFullYear", "getHours", "getMilliseconds", "getMinutes", "getMonth", "getSeconds", "getTime",
    "getTimezoneOffset", "getUTCDate", "getUTCDay", "getUTCFullYear", "getUTCHours", "getUTCMilliseconds",
    "getUTCMinutes", "getUTCMonth", "getUTCSeconds", "getYear", "Global", "go", "handleEvent", "hash",
    "height", "Hidden", "History", "history", "home", "host", "hostname", "href", "hspace", "Image", "images",
    "index", "indexOf", "Infinity", "innerHeight", "innerWidth", "input", "isFinite", "isNaN", "italics",
    "java", "javaEnabled", "join", "lastIndexOf", "lastModified", "Layer", "layers", "left", "length", "Link",
    "link", "linkColor", "links", "LN10", "LN2", "Location", "location", "locationbar", "log", "LOG10E",
    "LOG2E", "logon", "lowsrc", "match", "Math", "max", "MAX_VALUE", "menubar", "method", "MimeType",
    "mimeTypes", "min", "MIN_VALUE", "moveBy", "moveTo", "name", "Navigator", "navigator",
    "NEGATIVE_INFINITY", "netscape", "next", "Null", "Number", "Object", "open", "opener", "Option", "options",
    "outerHeight", "outerWidth", "Packages", "pageX", "pageXOffset", "pageY", "pageYOffset", "parent",
    "parse", "parseFloat", "parseInt", "Password", "pathname", "personalbar", "PI", "platform", "Plugin",
    "plugins", "port", "POSITIVE_INFINITY", "pow", "previous", "print", "prompt", "protocol", "Radio",
    "random", "referrer", "refresh", "RegExp", "releaseEvents", "reload", "replace", "Reset", "reset",
    "resizeBy", "resizeTo", "reverse", "right", "round", "routeEvent", "screen", "scroll", "scrollbars",
    "scrollBy", "scrollTo", "search", "Select", "select", "selected", "selectedIndex", "self", "setDate",
    "setFullYear", "setHours", "setInterval", "setMilliseconds", "setMinutes", "setMonth", "setSeconds",
    "setTime", "setTimeout", "setUTCDate", "setUTCFullYear", "setUTCHours", "setUTCMilliseconds",
    "setUTCMinutes", "setUTCMonth", "setUTCSeconds", "setYear", "sin", "slice", "small", "sort", "split",
    "sqrt", "SQRT1_2", "SQRT2", "src", "status", "statusbar", "stop", "strike", "String", "style", "sub",
    "Submit", "submit", "substr", "substring", "suffixes", "sup", "tags", "taint", "taintEnabled", "tan",
    "target", "Text", "text", "Textarea", "title", "toGMTString", "toLocaleString", "toLowerCase", "toolbar",
    "top", "toSource", "toString", "toUpperCase", "toUTCString", "type", "Undefined", "undefined", "unescape",
    "untaint", "unwatch", "URL", "userAgent", "UTC", "value", "valueOf", "visibility", "vlinkColor", "vspace",
    "watch", "width", "Window", "window", "write", "writeln", "zIndex",
};
static_assert(std::size(kBuiltInNames) == 316);

constexpr const char* kEventNames[] = {
    "onAbort", "onBlur", "onChange", "onClick", "onDblClick", "onError", "onFocus", "onKeyDown", "onKeyPress",
    "onKeyUp", "onLoad", "onMouseDown", "onMouseMove", "onMouseOut", "onMouseOver", "onMouseUp", "onReset",
    "onSelect", "onSubmit", "onUnload",
};
static_assert(std::size(kEventNames) == 20);

// Every word carries the kind it is to yield and the hash WordHash gives it. The lookup is case
// sensitive, so "null" (reserved) and "Null" (built-in), or "NaN" and "Number", are distinct
// entries.
TKeywordSlots makeKeywords() {
    std::vector<TKeywordSlots::Keyword> list;
    for (const char* w : kReservedWords) list.push_back({w, J::tkKey, J::WordHash(w)});
    for (const char* w : kBuiltInNames) list.push_back({w, J::tkNonReservedKey, J::WordHash(w)});
    for (const char* w : kEventNames) list.push_back({w, J::tkEvent, J::WordHash(w)});
    return TKeywordSlots(J::KeywordSlotCount, kcCaseSensitive, J::tkIdentifier, J::tkIdentifier, list);
}

// Built once, at first use.
const TKeywordSlots& keywords() {
    // A function-local static is initialised once, on the first call, even with concurrent
    // callers, and every highlighter instance then points at this one table.
    static const TKeywordSlots slots = makeKeywords();
    return slots;
}

// The enumerator values only index the switch in tableProc; their order carries no meaning.
enum TRoutine : uint8_t {
    prNull, prSpace, prLineBreak, prString, prUnknown, prModMul, prAnd, prPlus, prMinus, prOr, prDot, prSlash,
    prNumber, prIdent, prSymbol,
};

// Later assignments override earlier ones. Everything starts as prSymbol, then ranges are
// assigned, then single bytes. For example '\n' (10) and '\r' (13) are first set to prSpace by the
// 1..32 loop and then to prLineBreak. Byte 0 is outside that loop and becomes prNull.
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
    t['"'] = prString;
    t['\''] = prString;
    // These punctuation bytes have no operator meaning, so they become single tkUnknown tokens,
    // not symbols.
    for (unsigned char c : {'#', '$', '@', '\\', '^', '`'}) t[c] = prUnknown;
    t['%'] = prModMul;
    t['*'] = prModMul;
    t['&'] = prAnd;
    t['+'] = prPlus;
    t['-'] = prMinus;
    t['|'] = prOr;
    t['.'] = prDot;
    t['/'] = prSlash;
    return t;
}
// Computed at compile time, so the table costs nothing at run time.
constexpr std::array<uint8_t, 256> kRoutines = makeRoutines();

constexpr TCharClass kCommentStops = cc::LineEnd | TCharClass{'*'};

}  // namespace

// Both states are named in the bit mask, and tkNull is the end-of-line kind that AtLineEnd
// compares with.
constinit const TLanguageSpec TJScriptHighlighter::Language = {
    "JavaScript",
    BuiltInFilter,
    kAttributes,
    kKinds,
    tkNull,
    kStateNames,
    (1u << rsNormal) | (1u << rsComment),
    script::EditorWordChar.ToSet(),
    kMainWindow,
};

// keywords_ points at the shared table, so constructing the first highlighter is what builds it.
TJScriptHighlighter::TJScriptHighlighter() : TLanguageScanner(Language), keywords_(&keywords()) {}

// The keyword table is filled with these hashes, while identProc gets its hash from SkipWord over
// LetterUnderscoreValues. The two must agree, or a keyword lands in the wrong slot and is read as
// an identifier.
uint32_t TJScriptHighlighter::WordHash(std::string_view word) { return script::LetterUnderscoreHash(word); }

int TJScriptHighlighter::WordKind(std::string_view word) { return keywords().Lookup(word, WordHash(word)); }

int TJScriptHighlighter::KeywordCount() { return keywords().KeywordCount(); }

// An open block comment takes precedence over the byte's routine, so a comment carried over from
// the previous line goes on at its first character.
void TJScriptHighlighter::ScanToken() {
    if (state_ == rsComment)
        commentProc();
    else
        tableProc();
}

// A line break inside the text becomes a tkSpace token through ScanLineBreak and leaves state_
// unchanged. A blank run is skipped from run_ + 1 because its first byte is already known to be
// blank.
void TJScriptHighlighter::tableProc() {
    switch (kRoutines[Ch()]) {
    case prNull: kind_ = tkNull; break;
    case prSpace:
        run_ = script::SkipWhile(line_, run_ + 1, script::BlankRun);
        kind_ = tkSpace;
        break;
    case prLineBreak: ScanLineBreak(tkSpace); break;
    case prString: stringProc(); break;
    case prUnknown:
        ForwardChar();
        kind_ = tkUnknown;
        break;
    case prModMul:  // % %= * *=
        Forward();
        if (Ch() == '=') Forward();
        kind_ = tkSymbol;
        break;
    case prAnd:  // & && &=
        Forward();
        if (Ch() == '&' || Ch() == '=') Forward();
        kind_ = tkSymbol;
        break;
    case prPlus:  // + ++ +=
        Forward();
        if (Ch() == '+' || Ch() == '=') Forward();
        kind_ = tkSymbol;
        break;
    case prMinus:  // - -- -= ->
        Forward();
        if (Ch() == '-' || Ch() == '=' || Ch() == '>') Forward();
        kind_ = tkSymbol;
        break;
    case prOr:  // | || |=
        Forward();
        if (Ch() == '|' || Ch() == '=') Forward();
        kind_ = tkSymbol;
        break;
    case prDot:  // . or ...
        // Only a full "..." is joined, so "a..b" yields two separate one-character dot tokens.
        Forward(Match("...") ? 3 : 1);
        kind_ = tkSymbol;
        break;
    case prSlash: slashProc(); break;
    case prNumber: numberProc(); break;
    case prIdent: identProc(); break;
    // Covers prSymbol, a single character with no joining. For example "==" becomes two '=' symbol
    // tokens.
    default:
        Forward();
        kind_ = tkSymbol;
        break;
    }
}

void TJScriptHighlighter::slashProc() {
    Forward();
    switch (Ch()) {
    case '*':
        Forward();
        state_ = rsComment;
        kind_ = tkComment;
        if (!cc::LineEnd(Ch())) commentProc();
        break;
    case '/':
        // Starts past the first '/' and stops at the line end, so the comment includes both
        // slashes and everything after them.
        run_ = script::SkipUntil(line_, run_, cc::LineEnd);
        kind_ = tkComment;
        break;
    case '=':
        Forward();
        kind_ = tkSymbol;
        break;
    default: kind_ = tkSymbol; break;
    }
}

// At the terminating NUL the line ends with state_ still rsComment, so the comment carries into
// the next line.
void TJScriptHighlighter::commentProc() {
    if (AtNul()) {
        kind_ = tkNull;
        return;
    }
    kind_ = tkComment;
    // A line break inside the line's text stays inside the comment, as a
    // token of its own.
    if (cc::LineEnd(Ch())) {
        ScanLineBreak(tkComment);
        return;
    }
    for (;;) {
        run_ = script::SkipUntil(line_, run_, kCommentStops);
        if (Ch() != '*') return;  // the comment goes on in the next line
        Forward();
        if (Ch() == '/') {
            Forward();
            state_ = rsNormal;
            return;
        }
    }
}

// Strings never carry over a line: the closed flag is ignored and state_ is not touched, so an
// unclosed string just ends at the stop SkipQuoted reaches. When the opening quote is followed by
// two more of the same kind, those two are skipped before the search for the closing quote starts.
void TJScriptHighlighter::stringProc() {
    const char quote = static_cast<char>(Ch());
    Forward();
    if (Ch() == static_cast<unsigned char>(quote) && ChNext() == static_cast<unsigned char>(quote)) Forward(2);
    bool closed = false;
    run_ = script::SkipQuoted(line_, run_, quote, script::QuotedStops, closed);
    kind_ = tkString;
}

// "0x1F" is one number: the 'x' is accepted only as the second character after a leading 0, and
// only when a hex digit follows; from then on hex digits are accepted. "0xg" ends after "0". A '.'
// is taken unless another follows, so "1..5" stops after "1". "1.2.3" is a single token, and "1e5"
// gives "1" followed by the identifier "e5".
void TJScriptHighlighter::numberProc() {
    const bool leadingZero = Ch() == '0';
    Forward();
    bool hex = false;
    for (;;) {
        const unsigned char c = Ch();
        if (cc::Digit(c) || (hex && cc::HexDigit(c))) {
            Forward();
        } else if (c == '.') {
            if (ChNext() == '.') break;
            Forward();
        } else if ((c == 'x' || c == 'X') && leadingZero && run_ == tokenPos_ + 1 && cc::HexDigit(ChNext())) {
            hex = true;
            Forward();
        } else {
            break;
        }
    }
    kind_ = tkNumber;
}

// When the scan only needs the line's end state, the word is skipped without hashing and counts as
// an identifier. Otherwise SkipWord computes the hash while it advances, and the lookup uses it
// together with the token's text.
void TJScriptHighlighter::identProc() {
    if (!lookUpWords_) {
        run_ = script::SkipWhile(line_, run_ + 1, script::WordChar);
        kind_ = tkIdentifier;
        return;
    }
    uint32_t hash = 0;
    run_ = script::SkipWord(line_, run_, script::LetterUnderscoreValues.data(), hash);
    kind_ = keywords_->Lookup(TokenSpan(), hash);
}

// Matches the extern template declaration in the header.
template class TLanguageScanner<TJScriptHighlighter>;

}  // namespace pelm
