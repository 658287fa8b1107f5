/*
 * Scans XML one token per call, driven by a one-byte range state that survives between lines
 * through GetState and SetState. ScanToken gives text and the multi-line constructs (comment,
 * processing instruction, CDATA, DOCTYPE) their own routines and sends every other state to
 * tableProc, which picks a routine by the current byte through kRoutines. Bytes with no routine of
 * their own reach nameProc, which dispatches again on the state. Each routine sets kind_, moves
 * the scan position and may set state_ for the next token. The tables kAttributes, kKinds and
 * kStateNames are indexed by the header's enums and must keep their order.
 */
#include "core/highlight/TXMLHighlighter.h"

#include <array>

#include "core/highlight/LanguageScanner.h"

namespace pelm {

namespace {

using X = TXMLHighlighter;

// One row per TAttributeRow, in the same order: atElement is row 0 and atSymbol row 12, so
// inserting a row here shifts every Attribute(at...) lookup.
constexpr TAttributeSpec kAttributes[] = {
    {"Element Name", clMaroon, fsBold},
    {"Text", clBlack, fsBold},
    {"Whitespace"},
    {"Entity Reference", clBlue, fsBold},
    {"Processing Instruction", clBlue},
    {"CDATA Section", clOlive, fsItalic},
    {"Comment", clGray, fsBold | fsItalic, clSilver},
    {"DOCTYPE Section", clBlue, fsItalic},
    {"Attribute Name", clMaroon},
    {"Namespace Attribute Name", clRed},
    {"Attribute Value", clNavy, fsBold},
    {"Namespace Attribute Value", clRed, fsBold},
    {"Symbol", clBlue},
};

// Indexed by TTokenKind: entry 8 is tkNull ("eol", kNoAttribute) and entry 21 is tkDocType. The
// static_assert below checks only the count, so a swapped pair still compiles and maps kinds to
// the wrong attributes.
constexpr TKindSpec kKinds[] = {
    {"squote", X::atAttributeValue},
    {"squote-entity", X::atEntityRef},
    {"attr", X::atAttribute, hrIdentifier},
    {"cdata", X::atCDATA},
    {"comment", X::atComment, hrComment},
    {"element", X::atElement, hrKeyword},
    {"entity", X::atEntityRef},
    {"attr-symbol", X::atSymbol},
    {"eol", kNoAttribute},
    {"pi", X::atProcessingInstruction},
    {"dquote", X::atAttributeValue},
    {"dquote-entity", X::atEntityRef},
    {"space", X::atSpace, hrWhitespace},
    {"symbol", X::atSymbol, hrSymbol},
    {"text", X::atText},
    {"ns-squote", X::atNamespaceAttributeValue},
    {"ns-squote-entity", X::atEntityRef},
    {"ns-attr", X::atNamespaceAttribute},
    {"ns-attr-symbol", X::atSymbol},
    {"ns-dquote", X::atNamespaceAttributeValue},
    {"ns-dquote-entity", X::atEntityRef},
    {"doctype", X::atDocType},
};
static_assert(std::size(kKinds) == X::KindCount);

// Indexed by TRangeState, 19 names for states 0 to 18; rsAttribute is named "tag", rsEntityRef
// "text-entity" and rsEqual "after-attr".
constexpr const char* kStateNames[] = {
    "squote", "squote-entity", "tag", "cdata", "comment", "element", "text-entity", "after-attr", "pi", "dquote",
    "dquote-entity", "text", "ns-squote", "ns-squote-entity", "ns-after-attr", "ns-dquote", "ns-dquote-entity",
    "doctype", "doctype-subset",
};

constexpr TAttributeOverride kMainWindow[] = {
    {X::atComment, std::nullopt, fsItalic, clNone},
};

// Every state but the five entity states may end a line.
constexpr uint64_t kLineEndStates = ((uint64_t{1} << 19) - 1) & ~((uint64_t{1} << X::rsAPosEntityRef) |
                                                                 (uint64_t{1} << X::rsEntityRef) |
                                                                 (uint64_t{1} << X::rsQuoteEntityRef) |
                                                                 (uint64_t{1} << X::rsnsAPosEntityRef) |
                                                                 (uint64_t{1} << X::rsnsQuoteEntityRef));

// Element and attribute names: - . 0-9 : A-Z _ a-z (no byte above 127).
constexpr TCharClass kNameChars = cc::Digit | cc::AsciiLetter | TCharClass{'-', '.', ':', '_'};
// What ends an entity reference before it: a control character or a blank.
constexpr TCharClass kEntityEnd = cc::ControlOrBlank;
// What the routine after an attribute name stops at.
constexpr TStopClass kAfterNameStops{cc::LineEnd | TCharClass{'/', '"', '\''}};

// Where the multi-line constructs stop to look.
constexpr TStopClass kCommentStops{TCharClass{'-', '\n', '\r'}};
constexpr TStopClass kCloseStops{TCharClass{'>', '\n', '\r'}};
// '[' is a stop so that an internal subset can switch to rsDocTypeSquareBraces, where a '>' inside
// a declaration does not end the section.
constexpr TStopClass kDocTypeStops{TCharClass{'>', '[', '\n', '\r'}};
constexpr TStopClass kSubsetStops{TCharClass{']', '\n', '\r'}};

enum TRoutine : uint8_t { prNull, prSpace, prLineBreak, prOpen, prClose, prName };

// Every byte starts as prName, 1 to 32 become prSpace, and then NUL, LF, CR, '<' and '>' are
// overwritten; LF (10) and CR (13) must be set after the space loop or they would scan as blanks.
constexpr std::array<uint8_t, 256> makeRoutines() {
    std::array<uint8_t, 256> t{};
    for (auto& r : t) r = prName;  // 33-59, 61, 63-255
    for (int c = 1; c <= 32; ++c) t[static_cast<size_t>(c)] = prSpace;
    t[0] = prNull;
    t['\n'] = prLineBreak;
    t['\r'] = prLineBreak;
    t['<'] = prOpen;
    t['>'] = prClose;
    return t;
}
constexpr std::array<uint8_t, 256> kRoutines = makeRoutines();

}  // namespace

constinit const TLanguageSpec TXMLHighlighter::Language = {
    "XML",
    BuiltInFilter,
    kAttributes,
    kKinds,
    tkNull,
    kStateNames,
    kLineEndStates,
    (cc::Digit | cc::AsciiLetter | TCharClass{'-', '.', '_'} | cc::Cp1251WordLetter).ToSet(),
    kMainWindow,
};

TXMLHighlighter::TXMLHighlighter() : TLanguageScanner(Language) {}

void TXMLHighlighter::ApplyMainWindowColours() {
    wantBracesParsed_ = false;
    TLanguageHighlighter::ApplyMainWindowColours();
}

// Every state without a routine of its own, including the value and entity states, starts in
// tableProc, so inside a tag a blank becomes a space token and '>' ends the tag whatever the
// state.
void TXMLHighlighter::ScanToken() {
    switch (state_) {
    case rsCDATA: cdataProc(); break;
    case rsComment: commentProc(); break;
    case rsProcessingInstruction: processingInstructionProc(); break;
    case rsText: textProc(); break;
    case rsDocType:
    case rsDocTypeSquareBraces: docTypeProc(); break;
    default: tableProc(); break;
    }
}

void TXMLHighlighter::tableProc() {
    // NUL and line breaks leave state_ as it is, which is how an unfinished comment, value or
    // section carries into the next line.
    switch (kRoutines[Ch()]) {
    case prNull: kind_ = tkNull; break;
    case prSpace: ScanSpaceRun(tkSpace); break;
    case prLineBreak: ScanLineBreak(tkSpace); break;
    case prOpen: openProc(); break;
    case prClose:
        Forward();
        kind_ = tkSymbol;
        state_ = rsText;
        break;
    default: nameProc(); break;
    }
}

// The token is '<' or '</' plus any marker: "<!--" is a symbol, "<!DOCTYPE" and "<![CDATA[" (eight
// bytes each after '<') take their section's kind, "<?" the processing-instruction kind, and any
// other "<!", such as "<!ELEMENT", a symbol followed by rsElement. The element name itself is the
// next token.
void TXMLHighlighter::openProc() {
    Forward();
    if (Ch() == '/') Forward();
    if (Ch() == '!') {
        if (Match("!--")) {
            Forward(3);
            kind_ = tkSymbol;
            state_ = rsComment;
        } else if (Match("!DOCTYPE")) {
            Forward(8);
            kind_ = tkDocType;
            state_ = rsDocType;
        } else if (Match("![CDATA[")) {
            Forward(8);
            kind_ = tkCDATA;
            state_ = rsCDATA;
        } else {
            Forward();
            kind_ = tkSymbol;
            state_ = rsElement;
        }
    } else if (Ch() == '?') {
        Forward();
        kind_ = tkProcessingInstruction;
        state_ = rsProcessingInstruction;
    } else {
        kind_ = tkSymbol;
        state_ = rsElement;
    }
}

// A '-' that does not start "-->" is stepped over and the search goes on, so "a--b" stays one
// comment token. The token ends before "-->" or a line break; for "x -->" the calls give the
// comment "x " and then the symbol "-->".
void TXMLHighlighter::commentProc() {
    if (cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    if (Match("-->")) {
        Forward(3);
        kind_ = tkSymbol;
        state_ = rsText;
        return;
    }
    // Up to the closing "-->", which is a token of its own.
    kind_ = tkComment;
    for (;;) {
        ForwardUntil(kCommentStops);
        if (Ch() != '-' || Match("-->")) return;
        Forward();
    }
}

void TXMLHighlighter::processingInstructionProc() {
    if (cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkProcessingInstruction;
    for (;;) {
        ForwardUntil(kCloseStops);
        if (Ch() != '>') return;  // goes on in the next line
        // The closing "?>" belongs to this token: each '>' is consumed and closes only when the
        // byte before it is '?'. For "a > b ?>" the first '>' is passed over and the token ends
        // after the second.
        const bool closes = ChPrev() == '?';
        Forward();
        if (closes) {
            state_ = rsText;
            return;
        }
    }
}

void TXMLHighlighter::cdataProc() {
    if (cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkCDATA;
    for (;;) {
        ForwardUntil(kCloseStops);
        if (Ch() != '>') return;  // goes on in the next line
        // The section ends at the first '>' whose preceding byte is ']', which "]]>" satisfies;
        // that '>' is part of this token.
        const bool closes = ChPrev() == ']';
        Forward();
        if (closes) {
            state_ = rsText;
            return;
        }
    }
}

// Example: "<!DOCTYPE x [<!ENTITY a 'b'>] >" scans as "<!DOCTYPE", then " x [<!ENTITY a 'b'>]" as
// one token, since the '[' switches to the subset state and the same call scans on to ']', then "
// >", after which the state is rsAttribute. A subset spread over lines keeps rsDocTypeSquareBraces
// and goes straight to the ']' search.
void TXMLHighlighter::docTypeProc() {
    if (cc::LineEnd(Ch())) {
        tableProc();
        return;
    }
    kind_ = tkDocType;
    if (state_ == rsDocType) {
        ForwardUntil(kDocTypeStops);
        if (Ch() == '>') {
            Forward();
            state_ = rsAttribute;
            return;
        }
        if (Ch() != '[') return;  // goes on in the next line
        state_ = rsDocTypeSquareBraces;  // the subset belongs to this token
    }
    ForwardUntil(kSubsetStops);
    if (Ch() == ']') {
        Forward();
        state_ = rsDocType;
    }
}

void TXMLHighlighter::textProc() {
    const unsigned char c = Ch();
    // Blanks (32) stay inside the text token, while control bytes and '<' go to tableProc.
    if (c < 32 || c == '<') {
        tableProc();
        return;
    }
    kind_ = tkText;
    ForwardUntil(cc::MarkupTextStops);
    if (Ch() == '&') state_ = rsEntityRef;  // the reference is the next token
}

void TXMLHighlighter::nameProc() {
    switch (state_) {
    case rsElement:
        if (Ch() == '/') Forward();
        ForwardWhile(kNameChars);
        kind_ = tkElement;
        state_ = rsAttribute;
        break;
    case rsAttribute:
        // A quote here is the closing quote that quotedValueProc left unconsumed, scanned as a
        // one-byte symbol.
        if (Ch() == '"' || Ch() == '\'') {
            Forward();
            kind_ = tkSymbol;
            break;
        }
        ForwardWhile(kNameChars);
        // Any name with "xmlns" anywhere in it, such as "xmlns:a", takes the namespace kinds and
        // states.
        if (TokenView().find("xmlns") != std::string_view::npos) {
            kind_ = tknsAttribute;
            state_ = rsnsEqual;
        } else {
            kind_ = tkAttribute;
            state_ = rsEqual;
        }
        break;
    case rsEqual: afterAttributeNameProc(false); break;
    case rsnsEqual: afterAttributeNameProc(true); break;
    case rsQuoteAttrValue: quotedValueProc('"', tkQuoteAttrValue, rsQuoteEntityRef); break;
    case rsnsQuoteAttrValue: quotedValueProc('"', tknsQuoteAttrValue, rsnsQuoteEntityRef); break;
    case rsAposAttrValue: quotedValueProc('\'', tkAposAttrValue, rsAPosEntityRef); break;
    case rsnsAposAttrValue: quotedValueProc('\'', tknsAposAttrValue, rsnsAPosEntityRef); break;
    case rsAPosEntityRef: entityRefProc(tkAposEntityRef, rsAposAttrValue); break;
    case rsEntityRef: entityRefProc(tkEntityRef, rsText); break;
    case rsQuoteEntityRef: entityRefProc(tkQuoteEntityRef, rsQuoteAttrValue); break;
    case rsnsAPosEntityRef: entityRefProc(tknsAposEntityRef, rsnsAposAttrValue); break;
    case rsnsQuoteEntityRef: entityRefProc(tknsQuoteEntityRef, rsnsQuoteAttrValue); break;
    default:
        // A state no scan leaves behind (an out-of-range SetState): the
        // character is text, so that the line still reaches its end.
        ForwardChar();
        kind_ = tkText;
        break;
    }
}

// The token runs up to a '/', a quote or a line end. A quote is included and opens the value
// state, so `="` is one token; a '/' ends the token as a symbol and returns to rsElement, as in
// "/>".
void TXMLHighlighter::afterAttributeNameProc(bool ns) {
    kind_ = ns ? tknsEqual : tkEqual;
    ForwardUntil(kAfterNameStops);
    switch (Ch()) {
    case '/':
        Forward();
        kind_ = tkSymbol;
        state_ = rsElement;
        break;
    case '"':
        Forward();
        state_ = ns ? rsnsQuoteAttrValue : rsQuoteAttrValue;
        break;
    case '\'':
        Forward();
        state_ = ns ? rsnsAposAttrValue : rsAposAttrValue;
        break;
    default: break;  // a line end: the state goes on
    }
}

// Stops before the closing quote, which then scans as a symbol in rsAttribute, and before '&',
// whose entity token returns to this value state; at a line end the state is kept so the value
// goes on in the next line.
void TXMLHighlighter::quotedValueProc(unsigned char quote, int kind, uint8_t entityState) {
    kind_ = kind;
    for (;;) {
        const unsigned char c = Ch();
        if (c == quote) {
            state_ = rsAttribute;  // the closing quote is a symbol of its own
            return;
        }
        if (c == '&') {
            state_ = entityState;
            return;
        }
        if (cc::LineEnd(c)) return;
        Forward();
    }
}

// The '&' is consumed first; the reference then runs up to a control byte or blank, which is not
// consumed, or through ';'. For "&amp;x" the token is "&amp;". The state always goes back to
// returnState, so entity states never end a line.
void TXMLHighlighter::entityRefProc(int kind, uint8_t returnState) {
    kind_ = kind;
    for (;;) {
        const unsigned char c = Ch();
        if (kEntityEnd(c)) break;
        Forward();
        if (c == ';') break;
    }
    state_ = returnState;
}

template class TLanguageScanner<TXMLHighlighter>;

}  // namespace pelm
