/*
 * Scans settings-file lines into tokens for the language scanner base. The tables below feed the
 * static Language spec, which the constructor hands to TLanguageScanner, and ScanToken classifies
 * the one token at the scan position. Two flags carry context within a line: lineStart_ lets ';',
 * '#' and '[' count only as the first non-blank character, and inValue_ makes everything after the
 * first '=' one value token. A line break resets both through LineStarted, so no state passes to
 * the next line.
 */
#include "TIniHighlighter.h"

#include "core/highlight/LanguageScanner.h"

namespace pelm {

namespace {

using I = TIniHighlighter;

constexpr TAttributeSpec kAttributes[] = {
    {"Comment", clGray, fsItalic}, {"Section", clNone, fsBold}, {"Key"}, {"Space"}, {"Symbol"}, {"Value", 0x800000},
};

constexpr TKindSpec kKinds[] = {
    {"comment", I::atComment, hrComment}, {"section", I::atSection, hrKeyword}, {"key", I::atKey, hrIdentifier},
    {"eol", kNoAttribute},                {"space", I::atSpace, hrWhitespace},  {"symbol", I::atSymbol, hrSymbol},
    {"value", I::atValue, hrString},
};
// The kinds are listed in TTokenKind order, with "eol" standing at tkNull's place, so this assert
// catches a table that has grown or shrunk against KindCount at compile time.
static_assert(std::size(kKinds) == I::KindCount);

constexpr const char* kStateNames[] = {"line"};

constexpr TCharClass kWordChars = cc::Digit | cc::AsciiLetter | TCharClass{'_', '.'};
// A comment or a value runs to the end of the line's text.
constexpr TStopClass kTextEnd{cc::LineEnd};
constexpr TStopClass kSectionEnd{cc::LineEnd | TCharClass{']'}};
constexpr TStopClass kKeyEnd{cc::LineEnd | TCharClass{'='}};

}  // namespace

constinit const TLanguageSpec TIniHighlighter::Language = {
    "Settings File", BuiltInFilter, kAttributes, kKinds, tkNull, kStateNames, 1u, kWordChars.ToSet(), {}, false,
};

TIniHighlighter::TIniHighlighter() : TLanguageScanner(Language) {}

void TIniHighlighter::ScanToken() {
    const unsigned char c = Ch();
    if (c == 0) {
        kind_ = tkNull;
        return;
    }
    if (c == '\n' || c == '\r') {
        // A line break inside the text starts a new line.
        ScanLineBreak(tkSpace);
        LineStarted();
        return;
    }
    if (c == '\t' || cc::SpaceRun(c)) {
        ScanSpaceRun(tkSpace);
        return;
    }
    const bool first = lineStart_;
    lineStart_ = false;
    if (inValue_) {
        ForwardUntil(kTextEnd);
        kind_ = tkValue;
    } else if (first && (c == ';' || c == '#')) {
        ForwardUntil(kTextEnd);
        kind_ = tkComment;
    } else if (first && c == '[') {
        ForwardUntil(kSectionEnd);
        // An unclosed '[' runs to the line end, and the ']' is taken into the section token only
        // when it is there.
        if (Ch() == ']') Forward();
        kind_ = tkSection;
    } else if (c == '=') {
        Forward();
        kind_ = tkSymbol;
        inValue_ = true;
    } else {
        // Blanks do not stop a key, so 'a b=c' gives the key 'a b'; a line with no '=' is one key
        // token to its end.
        ForwardUntil(kKeyEnd);
        kind_ = tkKey;
    }
}

template class TLanguageScanner<TIniHighlighter>;

}  // namespace pelm
