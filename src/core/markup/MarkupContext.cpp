/*
 * Works out what kind of place the caret is at in a markup or CSS document: its zone, the word
 * being typed, and the tag, attribute or CSS property around it. QueryMarkupContext first looks at
 * the document kind and the lexer state at the caret. After that it checks for script or style
 * content through InRawText, which looks back for an opening tag, then handles comments and text
 * with entities, and finally tags. In a tag, FindTag rebuilds the tag from tokens and TagContext
 * places the caret within it. CSS, whether a whole document, a style block or a quoted style
 * attribute, is rescanned with a CSS highlighter from a known state. Every look back is bounded by
 * kTagLines lines or by byte budgets.
 */
#include "core/markup/MarkupContext.h"

#include <algorithm>
#include <cstring>

#include "core/editor/TCodeEditHighlighterLink.h"
#include "core/highlight/TCssHighlighter.h"
#include "core/markup/HighlighterScan.h"
#include "core/markup/MarkupText.h"
#include "core/markup/TMarkupSource.h"

namespace pelm {

namespace {

using C = TCssHighlighter;

// How many lines a tag or a declaration is followed back over.
constexpr int kTagLines = 200;
// How much text the look back for a script or style block reads at most
// (lines known to hold no such tag are passed over without reading).
constexpr size_t kRawLookBack = size_t{1} << 20;
// A separate budget for lines skipped without reading because HoldsRawTextTag says they hold no
// such tag: 16 << 20 bytes, line breaks counted.
constexpr size_t kRawPassOver = size_t{16} << 20;

unsigned char At(std::string_view text, int i) {
    return i >= 0 && i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0;
}

// p is the "<"; with closing, a "/" must follow it. The name is compared with SameName and must
// not run on, so "<scripts" is not a script tag.
bool StartsTagNamed(std::string_view text, int p, std::string_view name, bool closing) {
    int q = p + 1;
    if (closing) {
        if (At(text, q) != '/') return false;
        ++q;
    }
    if (q + static_cast<int>(name.size()) > static_cast<int>(text.size())) return false;
    if (!SameName(text.substr(static_cast<size_t>(q), name.size()), name)) return false;
    return !IsNameChar(At(text, q + static_cast<int>(name.size())));
}

// ---------------------------------------------------------------- CSS

bool IsPropertyChar(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }
// Digits, "#", "%", "." and "!" belong to a value word, so "#fff", "12.5%" and "!important" are
// each one word.
bool IsCssValueChar(unsigned char c) { return IsPropertyChar(c) || (c >= '0' && c <= '9') || c == '#' || c == '%' || c == '.' || c == '!'; }

// state keeps the highlighter's range in its low byte (compared through `& 0xFF`). commentOrString
// is set when the caret is inside a comment or a string left open.
struct CssScan {
    uint32_t state = C::rsSelector;
    bool commentOrString = false;
};

// The CSS state at pos, scanned from `from` in startState.
CssScan ScanCss(TMarkupSource& src, TTextPos from, TTextPos pos, uint32_t startState) {
    // One highlighter shared by all calls; ScanHighlighterLine sets its state at the start of each
    // line.
    static C hl;
    CssScan out;
    out.state = startState;
    for (int line = from.Line; line <= pos.Line; ++line) {
        const std::string_view text = src.Text(line);
        // The first line starts at from.Pos and the last ends at pos.Pos, both clamped to the
        // line's length; lines between are read whole.
        const int begin = line == from.Line ? std::min(from.Pos, static_cast<int>(text.size())) : 0;
        const int end = line == pos.Line ? std::min(pos.Pos, static_cast<int>(text.size())) : static_cast<int>(text.size());
        const std::string_view part = text.substr(static_cast<size_t>(begin), static_cast<size_t>(std::max(0, end - begin)));
        int lastKind = -1;
        std::string_view last;
        out.state = ScanHighlighterLine(hl, part, out.state, [&](const TLinkToken& t) {
            lastKind = t.Kind;
            last = part.substr(static_cast<size_t>(t.Start), static_cast<size_t>(t.End - t.Start));
            return true;
        });
        // The last token before the caret is a string without a closing '"', so the caret is
        // inside it. This is only counted on pos's line.
        const bool openString = lastKind == C::tkString && (last.size() < 2 || last.back() != '"');
        // Set anew for each line, so it is the caret line's result that counts.
        out.commentOrString = (out.state & 0xFF) == C::rsComment || (line == pos.Line && openString);
    }
    return out;
}

// The CSS zone at pos inside a rule, from the text of the declaration so far
// (back to limit at most).
void CssDeclaration(TMarkupSource& src, TTextPos pos, TTextPos limit, TMarkupContext& ctx) {
    const std::string_view here = src.Text(pos.Line);
    // The declaration: back to the nearest "{", ";", "}" or ":".
    char found = 0;
    TTextPos colon;
    for (int line = pos.Line; line >= limit.Line && line > pos.Line - kTagLines && !found; --line) {
        const std::string_view text = src.Text(line);
        int i = line == pos.Line ? std::min(pos.Pos, static_cast<int>(text.size())) : static_cast<int>(text.size());
        // On limit's line the search stops at limit.Pos, so a style attribute's declaration never
        // reaches back past the start of the value.
        const int stop = line == limit.Line ? limit.Pos : 0;
        while (--i >= stop) {
            const char c = text[static_cast<size_t>(i)];
            if (c == '{' || c == ';' || c == '}' || c == ':') {
                found = c;
                colon = {line, i};
                break;
            }
        }
    }
    if (found == ':') {
        ctx.Zone = TMarkupZone::CssValue;
        const std::string_view text = src.Text(colon.Line);
        int e = colon.Pos;
        while (e > 0 && IsBlank(At(text, e - 1))) --e;
        int s = e;
        while (s > 0 && IsPropertyChar(At(text, s - 1))) --s;
        ctx.CssProperty.assign(text.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
        int w = pos.Pos;
        while (w > 0 && IsCssValueChar(At(here, w - 1))) --w;
        ctx.WordStart = w;
        return;
    }
    ctx.Zone = TMarkupZone::CssProperty;
    int w = pos.Pos;
    while (w > 0 && IsPropertyChar(At(here, w - 1))) --w;
    ctx.WordStart = w;
}

// from: where the scan starts in startState; limit: how far back the
// declaration may reach.
void CssContext(TMarkupSource& src, TTextPos from, TTextPos limit, TTextPos pos, uint32_t startState,
                TMarkupContext& ctx) {
    const CssScan scan = ScanCss(src, from, pos, startState);
    if (scan.commentOrString) {
        ctx.Zone = TMarkupZone::CssOther;
        return;
    }
    // A selector state in the low byte means the caret is outside any rule's braces.
    if ((scan.state & 0xFF) == C::rsSelector) {
        ctx.Zone = TMarkupZone::CssSelector;
        return;
    }
    CssDeclaration(src, pos, limit, ctx);
}

// A CSS document: its highlighter's stored states through the link.
void CssDocumentContext(TMarkupSource& src, TTextPos pos, TMarkupContext& ctx) {
    TCodeEditHighlighterLink* link = src.Link();
    if (!link) return;
    // The highlighter's stored state at the start of the line means only the caret's line is
    // rescanned. A limit of {0, 0} lets the declaration search reach back to the document's start,
    // within kTagLines.
    const uint32_t start = link->StateBeforeLine(src.Lines(), pos.Line);
    CssContext(src, TTextPos{pos.Line, 0}, TTextPos{0, 0}, pos, start, ctx);
}

// ---------------------------------------------------------------- tags

// The tag around pos: its "<", name and attributes, from the tokens.
struct TagAround {
    bool found = false;
    TTextPos open;
    bool closing = false;
    int nameLine = -1;
    int nameStart = 0;
    int nameEnd = 0;
    std::string name;
    struct Attr {
        TTextPos at;
        int end;
        std::string name;
    };
    std::vector<Attr> attrs;
};

// The last "<" before end of a line that opens a tag (-1: none).
int LastOpenBefore(TMarkupSource& src, int line, int end) {
    const std::string_view text = src.Text(line);
    for (int p = std::min(end, static_cast<int>(text.size())) - 1; p >= 0; --p) {
        if (text[static_cast<size_t>(p)] != '<') continue;
        TMarkupToken t;
        if (src.TokenAt(line, p + 1, t) && t.Class == TMarkupClass::Open && t.Start == p) return p;
    }
    return -1;
}

// Called where the state says "inside a tag": its "<" is the last one before
// pos that opens a tag, on pos's line or on the lines above while they run
// inside a tag.
TagAround FindTag(TMarkupSource& src, TTextPos pos) {
    TagAround tag;
    // A line without an opening "<" is climbed past only if it begins in a tag state (InTag,
    // ValueExpected, InValue or TagNameExpected); any other state means there is no tag around
    // pos.
    for (int line = pos.Line; line >= 0 && line > pos.Line - kTagLines; --line) {
        const int end = line == pos.Line ? pos.Pos : static_cast<int>(src.Text(line).size());
        const int open = LastOpenBefore(src, line, end);
        if (open >= 0) {
            tag.found = true;
            tag.open = {line, open};
            tag.closing = At(src.Text(line), open + 1) == '/';
            break;
        }
        const TMarkupState start = src.StateBeforeLine(line);
        if (start != TMarkupState::InTag && start != TMarkupState::ValueExpected && start != TMarkupState::InValue &&
            start != TMarkupState::TagNameExpected)
            return tag;
    }
    if (!tag.found) return tag;
    // Its name and attributes, up to its ">".
    bool named = false, ended = false;
    // The second pass goes forward from the "<" over tokens until the next Close or Open token,
    // across at most kTagLines lines.
    for (int line = tag.open.Line; line < src.LineCount() && line < tag.open.Line + kTagLines && !ended; ++line) {
        const std::string_view text = src.Text(line);
        auto visit = [&](const TMarkupToken& t) {
            // Tokens at or before the "<" are skipped; on that line tokens are asked for from
            // tag.open.Pos.
            if (TTextPos{line, t.Start} <= tag.open) return true;
            if (t.Class == TMarkupClass::Close || t.Class == TMarkupClass::Open) {
                ended = true;
                return false;
            }
            // The first TagName or AttributeName token after the "<" is the name. A leading "/"
            // marks a closing tag and is left out, and NameLength sets the name's end.
            if (!named && (t.Class == TMarkupClass::TagName || t.Class == TMarkupClass::AttributeName)) {
                named = true;
                int p = t.Start;
                if (At(text, p) == '/') {
                    tag.closing = true;
                    ++p;
                }
                tag.nameLine = line;
                tag.nameStart = p;
                tag.nameEnd = p + NameLength(text, p);
                tag.name.assign(text.substr(static_cast<size_t>(p), static_cast<size_t>(tag.nameEnd - p)));
                return true;
            }
            if (t.Class == TMarkupClass::AttributeName) {
                // Part of the name ("my-element" is cut after "my").
                if (line == tag.nameLine && t.Start < tag.nameEnd) return true;
                int e = t.Start + NameLength(text, t.Start);
                // Where no name begins at the token, the whole token is taken.
                if (e == t.Start) e = t.End;
                tag.attrs.push_back({TTextPos{line, t.Start}, e, std::string(text.substr(static_cast<size_t>(t.Start), static_cast<size_t>(e - t.Start)))});
            }
            return true;
        };
        src.Tokens(line, visit, line == tag.open.Line ? tag.open.Pos : 0);
        // Runs only on the "<" line: if no name has been found there, the name is empty and starts
        // right after "<" or "</". A later line may still find the name and overwrite this.
        if (!named && line == tag.open.Line) {
            // "<" at the end of what is typed: the name begins right after it.
            const int p = tag.open.Pos + 1 + (tag.closing ? 1 : 0);
            tag.nameLine = line;
            tag.nameStart = std::min(p, static_cast<int>(text.size()));
            tag.nameEnd = tag.nameStart;
        }
    }
    return tag;
}

void TagContext(TMarkupSource& src, TTextPos pos, TMarkupContext& ctx) {
    const TagAround tag = FindTag(src, pos);
    const std::string_view text = src.Text(pos.Line);
    if (!tag.found) {
        ctx.Zone = TMarkupZone::InTag;
        return;
    }
    ctx.Tag = tag.name;
    ctx.TagStart = tag.open;
    ctx.TagNameEnd = tag.nameEnd;
    // In the name, or right after "<" / "</".
    if (pos.Line == tag.nameLine && pos.Pos >= tag.nameStart && pos.Pos <= tag.nameEnd &&
        (tag.name.empty() || IsNameStart(static_cast<unsigned char>(tag.name[0])))) {
        ctx.Zone = tag.closing ? TMarkupZone::ClosingTagName : TMarkupZone::TagName;
        ctx.WordStart = tag.nameStart;
        ctx.Tag.assign(text.substr(static_cast<size_t>(tag.nameStart), static_cast<size_t>(pos.Pos - tag.nameStart)));
        return;
    }
    // Closing tags, and names that do not begin like a name, get no attribute or value zones.
    if (tag.name.empty() || !IsNameStart(static_cast<unsigned char>(tag.name[0])) || tag.closing) {
        ctx.Zone = TMarkupZone::InTag;
        return;
    }
    // The last attribute starting before p, which is taken as the attribute a value belongs to.
    auto lastAttributeBefore = [&](TTextPos p) {
        std::string name;
        for (const auto& a : tag.attrs)
            if (a.at < p) name = a.name;
        return name;
    };
    TMarkupToken t;
    const bool has = src.TokenAt(pos.Line, pos.Pos, t);
    const TMarkupState state = src.StateAt(pos.Line, pos.Pos);
    int typing = -1;  // the attribute being typed, left out of Attributes
    // The caret is in a value token or at its end. Right after a closed quote (`x="a"|`) the caret
    // is past the value, so the zone is InTag. Otherwise Quote comes from the token's first byte;
    // for a token that does not start with a quote, it comes from t.Quote only while the state is
    // InValue. WordStart skips the opening quote.
    if (has && t.Class == TMarkupClass::Value && pos.Pos <= t.End) {
        const char q = static_cast<char>(At(text, t.Start));
        const bool quoted = q == '"' || q == '\'';
        const bool closed = quoted && t.End - t.Start >= 2 && At(text, t.End - 1) == static_cast<unsigned char>(q);
        if (pos.Pos == t.End && closed) {
            ctx.Zone = TMarkupZone::InTag;
        } else {
            ctx.Zone = TMarkupZone::Value;
            ctx.Quote = quoted ? q : (state == TMarkupState::InValue ? t.Quote : 0);
            ctx.WordStart = t.Start + (quoted ? 1 : 0);
            ctx.Attribute = lastAttributeBefore({pos.Line, t.Start});
        }
    } else if (state == TMarkupState::ValueExpected) {
        ctx.Zone = TMarkupZone::Value;
        ctx.WordStart = pos.Pos;
        ctx.Attribute = lastAttributeBefore(pos);
    } else if (has && t.Class == TMarkupClass::AttributeName && pos.Pos <= t.End) {
        // The attribute under the caret is recorded as typing, so it is kept out of Attributes and
        // completion still offers it.
        ctx.Zone = TMarkupZone::AttributeName;
        ctx.WordStart = t.Start;
        for (size_t i = 0; i < tag.attrs.size(); ++i)
            if (tag.attrs[i].at == TTextPos{pos.Line, t.Start}) typing = static_cast<int>(i);
    } else if (pos.Pos == 0 || IsBlank(At(text, pos.Pos - 1))) {
        ctx.Zone = TMarkupZone::AttributeName;
        ctx.WordStart = pos.Pos;
    } else {
        ctx.Zone = TMarkupZone::InTag;
    }
    for (size_t i = 0; i < tag.attrs.size(); ++i)
        if (static_cast<int>(i) != typing) ctx.Attributes.push_back(tag.attrs[i].name);
}

// Checks first for "</" typed inside the content. Style content is then scanned as CSS from the
// content's start in the selector state. Anything else in a raw block is Script.
void RawTextContext(TMarkupSource& src, TTextPos pos, const TRawElement& raw, TMarkupContext& ctx) {
    ctx.RawElement = raw.Element;
    // "</" typed inside the content begins its closing tag.
    const std::string_view text = src.Text(pos.Line);
    int w = pos.Pos;
    while (w > 0 && IsNameChar(At(text, w - 1))) --w;
    if (w >= 2 && At(text, w - 1) == '/' && At(text, w - 2) == '<') {
        ctx.Zone = TMarkupZone::ClosingTagName;
        ctx.WordStart = w;
        ctx.TagStart = {pos.Line, w - 2};
        ctx.Tag.assign(text.substr(static_cast<size_t>(w), static_cast<size_t>(pos.Pos - w)));
        return;
    }
    if (SameName(raw.Element, "style")) {
        ctx.InHtml = true;
        CssContext(src, raw.ContentStart, raw.ContentStart, pos, C::rsSelector, ctx);
        return;
    }
    ctx.Zone = TMarkupZone::Script;
}

}  // namespace

// Only HTML has script and style blocks. Lines are walked back from pos; lines without such a tag
// are passed over and counted in passed, while lines read are counted in looked. Meeting
// "</script" or "</style" first means the block before pos is closed, so the answer is false. An
// opening tag counts only if its end is known, it does not close itself, and pos lies at or after
// its end; out then gets the name and where the content starts.
bool InRawText(TMarkupSource& src, TTextPos pos, TRawElement& out) {
    if (!src.IsHtml()) return false;
    size_t looked = 0, passed = 0;
    TTagPairs pairs(src, nullptr);
    for (int line = pos.Line; line >= 0 && looked < kRawLookBack && passed < kRawPassOver; --line) {
        if (line != pos.Line && !src.HoldsRawTextTag(line)) {
            passed += src.Text(line).size() + 1;
            continue;
        }
        const std::string_view text = src.Text(line);
        const int end = line == pos.Line ? std::min(pos.Pos, static_cast<int>(text.size())) : static_cast<int>(text.size());
        // Within the budget, inside a long line too.
        const int stop = std::max(0, end - static_cast<int>(kRawLookBack - looked));
        for (int p = end; p > stop;) {
            // memrchr finds the last "<" in [stop, p), moving the search leftwards one "<" at a
            // time.
            const void* lt = memrchr(text.data() + stop, '<', static_cast<size_t>(p - stop));
            if (!lt) break;
            p = static_cast<int>(static_cast<const char*>(lt) - text.data());
            // Only "<s..." and "</s..." can name a script or a style.
            const int n = At(text, p + 1) == '/' ? p + 2 : p + 1;
            // `| 0x20` folds an upper-case "S".
            if ((At(text, n) | 0x20) != 's') continue;
            for (const char* name : {"script", "style"}) {
                if (StartsTagNamed(text, p, name, true)) return false;
                if (!StartsTagNamed(text, p, name, false)) continue;
                TMarkupToken t;
                if (!src.TokenAt(line, p + 1, t) || t.Class != TMarkupClass::Open || t.Start != p) continue;
                std::vector<TTagRef> tags;
                // The line's tags from TTagPairs, matched to this "<" by line and start.
                pairs.LineTags(line, tags);
                for (const TTagRef& tag : tags) {
                    if (tag.Line != line || tag.Start != p) continue;
                    if (tag.EndLine < 0 || tag.SelfClosing || pos < EndOf(tag)) return false;
                    out.Element = tag.Name;
                    out.ContentStart = EndOf(tag);
                    return true;
                }
                // If no paired tag starts at this "<", the answer is false.
                return false;
            }
        }
        // The extra 1 counts the line break.
        looked += static_cast<size_t>(end - stop) + 1;
    }
    return false;
}

// The order of checks matters. CSS documents use highlighter states only, and the PHP state wins
// next. Raw text is checked before the Comment and Text cases, so script and style content gets
// its own zones whatever lexer state it carries.
TMarkupContext QueryMarkupContext(TMarkupSource& src, TTextPos pos) {
    TMarkupContext ctx;
    ctx.Pos = pos;
    ctx.WordStart = pos.Pos;
    // A line outside the document leaves the context with its default zone and the word at the
    // caret.
    if (pos.Line < 0 || pos.Line >= src.LineCount()) return ctx;
    if (src.Kind() == DocumentKind::CSS) {
        CssDocumentContext(src, pos, ctx);
        return ctx;
    }
    if (!src.HasMarkup()) return ctx;
    const TMarkupState state = src.StateAt(pos.Line, pos.Pos);
    if (state == TMarkupState::Php) {
        ctx.Zone = TMarkupZone::Php;
        return ctx;
    }
    TRawElement raw;
    if (InRawText(src, pos, raw)) {
        RawTextContext(src, pos, raw, ctx);
        return ctx;
    }
    switch (state) {
        case TMarkupState::Comment: ctx.Zone = TMarkupZone::Comment; return ctx;
        case TMarkupState::Other: ctx.Zone = TMarkupZone::Other; return ctx;
        case TMarkupState::Text: {
            ctx.Zone = TMarkupZone::Text;
            const std::string_view text = src.Text(pos.Line);
            int w = pos.Pos;
            // Letters, digits and "#" may follow "&": both "&am|" and "&#38|" put WordStart on the
            // "&".
            auto entityChar = [](unsigned char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
            };
            while (w > 0 && entityChar(At(text, w - 1))) --w;
            if (w > 0 && At(text, w - 1) == '&') {
                ctx.Zone = TMarkupZone::Entity;
                ctx.WordStart = w - 1;
            }
            return ctx;
        }
        default: break;
    }
    TagContext(src, pos, ctx);
    // A style attribute's value is CSS.
    if (ctx.Zone == TMarkupZone::Value && ctx.Quote && SameName(ctx.Attribute, "style") && src.IsHtml()) {
        const TTextPos from{pos.Line, ctx.WordStart};
        const std::string tag = ctx.Tag;
        ctx.InHtml = true;
        CssContext(src, from, from, pos, C::rsParam, ctx);
        ctx.Tag = tag;
    }
    return ctx;
}

}  // namespace pelm
