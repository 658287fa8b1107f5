/*
 * Decides what typing ">", "/" or a quote does besides putting the character in, and which typed
 * characters open the completion list. AutoCloseFor dispatches on the character. For ">", TagEnd
 * reads the tag name from QueryMarkupContext and offers the closing tag unless the tag closes
 * itself, is void in HTML, or its closing tag already follows. For "/" after "<", InnermostOpen
 * supplies the name: the script or style block the caret is in, else the innermost element
 * TTagPairs finds open. The caller queries before the character goes in, so every position refers
 * to the text without it.
 */
#include "core/markup/AutoClose.h"

#include "core/markup/MarkupText.h"
#include "core/markup/TMarkupSource.h"
#include "core/markup/TTagIndex.h"

namespace pelm {

namespace {

// The byte at i, or 0 outside the text, so callers may look before 0 or past the end without
// checks; a 0 is read as the line's end.
unsigned char At(std::string_view text, int i) {
    return i >= 0 && i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0;
}

// Whether "</name" (then ">", a blank or the line's end) follows pos, blanks skipped.
bool ClosingFollows(std::string_view text, int pos, const std::string& name, bool html) {
    int i = pos;
    while (IsBlank(At(text, i))) ++i;
    if (At(text, i) != '<' || At(text, i + 1) != '/') return false;
    i += 2;
    // A name longer than what is left of the line cannot follow.
    if (i + static_cast<int>(name.size()) > static_cast<int>(text.size())) return false;
    const std::string_view there = text.substr(static_cast<size_t>(i), name.size());
    // HTML names are compared with SameName, XML names byte for byte.
    if (html ? !SameName(there, name) : there != name) return false;
    const unsigned char after = At(text, i + static_cast<int>(name.size()));
    // "</divx>" is another element, so "div" matches only before ">", a blank or the end.
    return after == '>' || after == 0 || IsBlank(after);
}

TAutoClose TagEnd(TMarkupSource& src, const TTagIndex* index, TTextPos pos) {
    const TMarkupContext ctx = QueryMarkupContext(src, pos);
    const std::string_view text = src.Text(pos.Line);
    std::string name;
    switch (ctx.Zone) {
        case TMarkupZone::TagName: name = ctx.Tag; break;  // the part before the caret
        case TMarkupZone::AttributeName:
        case TMarkupZone::InTag: name = ctx.Tag; break;
        case TMarkupZone::Value:
            // The ">" ends an unquoted value (or stands where one goes).
            if (ctx.Quote) return {};
            name = ctx.Tag;
            break;
        default: return {};
    }
    // With no name, or one that does not begin like a name (a digit, say), nothing is closed.
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return {};
    // "<x/>" opens nothing.
    int b = pos.Pos - 1;
    while (IsBlank(At(text, b))) --b;
    // The scan steps back over blanks, so ">" typed after "<br /" finds the "/" and opens nothing.
    if (At(text, b) == '/') return {};
    const bool html = src.IsHtml();
    // The index decides what is void when one is given; without it the built-in IsVoidElement
    // does.
    if (html && (index ? index->IsVoid(name) : IsVoidElement(name))) return {};
    // Checks the text right after the caret, so ">" typed before an existing "</p>" adds no second
    // one.
    if (ClosingFollows(text, pos.Pos, name, html)) return {};
    // CaretAfter is false: the caret stays between the new ">" and the inserted closing tag.
    return {TAutoClose::Insert, "</" + name + ">", false};
}

}  // namespace

std::string InnermostOpen(TMarkupSource& src, const TTagIndex* index, TTextPos pos) {
    TRawElement raw;
    // Inside script or style content the raw element's name is the answer, checked before any tag
    // pairing.
    if (InRawText(src, pos, raw)) return raw.Element;
    TTagPairs pairs(src, index);
    // At most one element is asked for, the innermost.
    const std::vector<TTagRef> open = pairs.OpenElements(pos, 1);
    return open.empty() ? std::string() : open.front().Name;
}

TAutoClose AutoCloseFor(TMarkupSource& src, const TTagIndex* index, TTextPos pos, char ch, bool tags, bool quotes) {
    // Documents without markup and lines outside the document get nothing.
    if (!src.HasMarkup() || pos.Line < 0 || pos.Line >= src.LineCount()) return {};
    const std::string_view text = src.Text(pos.Line);
    if (ch == '>' && tags) return TagEnd(src, index, pos);
    if (ch == '/' && tags) {
        // Only a "/" right after "<", with no name character after the caret, completes; "</"
        // typed before "div" is left alone.
        if (At(text, pos.Pos - 1) != '<' || IsNameChar(At(text, pos.Pos))) return {};
        const TMarkupContext ctx = QueryMarkupContext(src, pos);
        const bool tagStart = ctx.Zone == TMarkupZone::TagName && ctx.WordStart == pos.Pos;
        // In a script or style block "<" is text to the highlighter.
        TRawElement raw;
        const bool rawStart = (ctx.Zone == TMarkupZone::Script || ctx.Zone == TMarkupZone::CssSelector ||
                               ctx.Zone == TMarkupZone::CssProperty || ctx.Zone == TMarkupZone::CssValue) &&
                              InRawText(src, pos, raw);
        if (!tagStart && !rawStart) return {};
        // Asked at the "<" itself, so the elements open before the new closing tag are the ones
        // counted. Inside <p>, typing "/" after "<" inserts "p>" and the caret goes past it.
        const std::string name = InnermostOpen(src, index, TTextPos{pos.Line, pos.Pos - 1});
        if (name.empty()) return {};
        return {TAutoClose::Insert, name + ">", true};
    }
    if ((ch == '"' || ch == '\'') && quotes) {
        const TMarkupContext ctx = QueryMarkupContext(src, pos);
        if (ctx.Zone != TMarkupZone::Value) return {};
        // A closing quote typed over the one already there.
        if (ctx.Quote == ch && At(text, pos.Pos) == static_cast<unsigned char>(ch)) {
            TMarkupToken t;
            if (src.TokenAt(pos.Line, pos.Pos + 1, t) && t.Class == TMarkupClass::Value && t.End == pos.Pos + 1)
                return {TAutoClose::Overtype, {}, false};
            return {};
        }
        // A quote where the value begins.
        if (ctx.Quote == 0 && ctx.WordStart == pos.Pos) {
            const unsigned char next = At(text, pos.Pos);
            if (next == 0 || IsBlank(next) || next == '>' || next == '/')
                return {TAutoClose::Insert, std::string(1, ch), false};
        }
    }
    return {};
}

bool OpensCompletion(const TMarkupContext& c, char ch) {
    // How many characters of the word lie before the caret. Because ch is already in, "<" leaves
    // an empty tag name (0), while a letter that begins a CSS property makes 1.
    const int word = c.Pos.Pos - c.WordStart;
    switch (ch) {
        case '<': return c.Zone == TMarkupZone::TagName && word == 0;
        case '/': return c.Zone == TMarkupZone::ClosingTagName && word == 0;
        case ' ': return c.Zone == TMarkupZone::AttributeName && word == 0;
        case '=':
        case '"':
        case '\'': return c.Zone == TMarkupZone::Value && word == 0;
        case '&': return c.Zone == TMarkupZone::Entity;
        case ':': return c.Zone == TMarkupZone::CssValue && word == 0;
        default: break;
    }
    // A CSS property name begun.
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    return letter && c.Zone == TMarkupZone::CssProperty && word == 1;
}

}  // namespace pelm
