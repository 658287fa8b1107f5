/*
 * Turns highlighter output into the few markup classes and states the markup aids use. HTML and
 * XML lines are read through the editor's highlighter link, and each token is translated by
 * HtmlToken or XmlToken. For PHP documents, the nested PhpLines blanks every "<? ... ?>" block
 * with spaces and scans the result with its own HTML highlighter, caching line start states from
 * an anchor line while the buffer's edit count stays the same. follow subscribes to the buffer's
 * line events so that the per-line script/style cache keeps one entry per line. Until SetDocument
 * supplies lines, every query returns an empty or Text answer.
 */
#include "core/markup/TMarkupSource.h"

#include <algorithm>
#include <cstring>

#include "core/editor/TCodeEditHighlighterLink.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/highlight/TXMLHighlighter.h"
#include "core/markup/HighlighterScan.h"

namespace pelm {

namespace {

using H = THTMLHighlighter;
using X = TXMLHighlighter;

// Maps an HTML highlighter token onto a markup class; HtmlMarkupState supplies the state after it
// and fills in Quote when the token ends inside a quoted value.
TMarkupToken HtmlToken(const TLinkToken& t, std::string_view text) {
    TMarkupToken m;
    m.Start = t.Start;
    m.End = t.End;
    m.After = HtmlMarkupState(t.StateAfter, &m.Quote);
    switch (t.Kind) {
        case H::tkAmpersand: m.Class = TMarkupClass::Entity; break;
        case H::tkComment: m.Class = TMarkupClass::Comment; break;
        case H::tkSpace: m.Class = TMarkupClass::Space; break;
        case H::tkValue: m.Class = TMarkupClass::Value; break;
        case H::tkKey:
        case H::tkUndefKey: m.Class = TMarkupClass::TagName; break;
        case H::tkIdentifier:
            // An identifier counts as a tag name only when the low byte of the state before it is
            // rsTagName; otherwise it is taken as an attribute name.
            m.Class = (t.StateBefore & 0xFF) == H::rsTagName ? TMarkupClass::TagName : TMarkupClass::AttributeName;
            break;
        case H::tkSymbol: {
            // Symbols are told apart by their first byte: "<" opens, ">" closes, and every other
            // symbol is classed as Equals. A Start past the text reads as byte 0, so it also
            // becomes Equals.
            const char c = t.Start < static_cast<int>(text.size()) ? text[static_cast<size_t>(t.Start)] : 0;
            m.Class = c == '<' ? TMarkupClass::Open : c == '>' ? TMarkupClass::Close : TMarkupClass::Equals;
            break;
        }
        default: m.Class = TMarkupClass::Text; break;
    }
    return m;
}

// Uses only the low byte of the XML state. Apostrophe and quote value states, namespaced or not
// and including entity references inside values, all report InValue and set the quote when asked.
TMarkupState XmlState(uint32_t state, char* quote) {
    switch (state & 0xFF) {
        case X::rsAposAttrValue:
        case X::rsAPosEntityRef:
        case X::rsnsAposAttrValue:
        case X::rsnsAPosEntityRef:
            if (quote) *quote = '\'';
            return TMarkupState::InValue;
        case X::rsQuoteAttrValue:
        case X::rsQuoteEntityRef:
        case X::rsnsQuoteAttrValue:
        case X::rsnsQuoteEntityRef:
            if (quote) *quote = '"';
            return TMarkupState::InValue;
        case X::rsAttribute:
        case X::rsEqual:
        case X::rsnsEqual: return TMarkupState::InTag;
        case X::rsElement: return TMarkupState::TagNameExpected;
        case X::rsComment: return TMarkupState::Comment;
        case X::rsCDATA:
        case X::rsProcessingInstruction:
        case X::rsDocType:
        case X::rsDocTypeSquareBraces: return TMarkupState::Other;
        default: return TMarkupState::Text;
    }
}

// The XML counterpart of HtmlToken. The first byte c is read once here because symbol tokens are
// classified by it below.
TMarkupToken XmlToken(const TLinkToken& t, std::string_view text) {
    TMarkupToken m;
    m.Start = t.Start;
    m.End = t.End;
    m.After = XmlState(t.StateAfter, &m.Quote);
    const char c = t.Start < static_cast<int>(text.size()) ? text[static_cast<size_t>(t.Start)] : 0;
    switch (t.Kind) {
        case X::tkElement: m.Class = TMarkupClass::TagName; break;
        case X::tkAttribute:
        case X::tknsAttribute: m.Class = TMarkupClass::AttributeName; break;
        case X::tkEqual:
        case X::tknsEqual: m.Class = TMarkupClass::Equals; break;
        case X::tkAposAttrValue:
        case X::tkAposEntityRef:
        case X::tkQuoteAttrValue:
        case X::tkQuoteEntityRef:
        case X::tknsAposAttrValue:
        case X::tknsAposEntityRef:
        case X::tknsQuoteAttrValue:
        case X::tknsQuoteEntityRef: m.Class = TMarkupClass::Value; break;
        case X::tkComment: m.Class = TMarkupClass::Comment; break;
        case X::tkCDATA:
        case X::tkProcessingInstruction:
        case X::tkDocType: m.Class = TMarkupClass::Other; break;
        case X::tkEntityRef: m.Class = TMarkupClass::Entity; break;
        case X::tkSpace: m.Class = TMarkupClass::Space; break;
        case X::tkSymbol:
            // "<!" opens a comment when the token spans at least four bytes and a declaration
            // otherwise; any other "<" opens a tag.
            if (c == '<') {
                const char next = t.Start + 1 < static_cast<int>(text.size()) ? text[static_cast<size_t>(t.Start + 1)] : 0;
                m.Class = next == '!' ? (t.End - t.Start >= 4 ? TMarkupClass::Comment : TMarkupClass::Other)
                                      : TMarkupClass::Open;
            } else if (c == '>' || c == '/') {
                // Both ">" and a lone "/" symbol count as closing the tag.
                m.Class = TMarkupClass::Close;
            } else if (c == '-') {
                m.Class = TMarkupClass::Comment;
            } else {
                // Any symbol left over at this point is treated as a value's quote.
                m.Class = TMarkupClass::Value;  // a quote
            }
            break;
        default: m.Class = TMarkupClass::Text; break;
    }
    return m;
}

}  // namespace

// Only these five HTML states are told apart; every other state reads as Text. The quote is
// written only for the two quoted-value states.
TMarkupState HtmlMarkupState(uint32_t state, char* quote) {
    switch (state & 0xFF) {
        case H::rsComment: return TMarkupState::Comment;
        case H::rsTagName: return TMarkupState::TagNameExpected;
        case H::rsTag: return TMarkupState::InTag;
        case H::rsValue: return TMarkupState::ValueExpected;
        case H::rsSingleQuoted:
            if (quote) *quote = '\'';
            return TMarkupState::InValue;
        case H::rsDoubleQuoted:
            if (quote) *quote = '"';
            return TMarkupState::InValue;
        default: return TMarkupState::Text;
    }
}

// ---------------------------------------------------------------- PHP documents

// The HTML of a PHP document: the lines scanned as HTML with their "<? ... ?>"
// blocks blanked out. Start states of a run of lines are kept while the text
// stays the same.
class TMarkupSource::PhpLines {
public:
    // The state at the start of a line: the HTML highlighter's state and whether the line begins
    // inside a PHP block.
    struct Start {
        uint32_t html = H::rsText;
        bool php = false;
    };
    struct Block {  // a blanked "<? ... ?>" part of a line: [from, to)
        int from;
        int to;
        bool closed;  // by "?>" on this line
    };

    // The buffer being followed, which is not owned. editCount is the buffer's edit count when
    // starts was built, and anchor is the line whose start is assumed to be text (-1 means no
    // cache).
    const TCodeEditStringList* lines = nullptr;
    uint64_t editCount = 0;
    int anchor = -1;
    std::vector<Start> starts;  // the start of line anchor + k
    // A separate highlighter instance used only for these scans. masked and blocks hold the result
    // of the last mask call, so each call overwrites them.
    H hl;
    std::string masked;
    std::vector<Block> blocks;

    // Blanks the PHP of line i starting in php; returns whether the line ends in PHP.
    bool mask(int i, bool php) {
        const std::string_view text = lines->Line(i);
        masked.assign(text);
        blocks.clear();
        size_t p = 0;
        // When the line begins in PHP, the open block starts at byte 0, so text before the first
        // "?>" is blanked.
        int from = php ? 0 : -1;
        // Example: "a<?x?>b" starting outside PHP finds "<?" at 1 and "?>" at 4, giving the closed
        // block [1,6). The masked line becomes "a     b" with its length kept, so token positions
        // still match the real line.
        while (p < masked.size()) {
            if (!php) {
                const size_t open = masked.find("<?", p);
                if (open == std::string::npos) break;
                php = true;
                from = static_cast<int>(open);
                p = open + 2;
            } else {
                const size_t close = masked.find("?>", p);
                if (close == std::string::npos) break;
                php = false;
                blocks.push_back({from, static_cast<int>(close + 2), true});
                p = close + 2;
            }
        }
        // A block still open at the end of the line runs to the end and is marked unclosed; the
        // true return carries PHP into the next line.
        if (php) blocks.push_back({from, static_cast<int>(masked.size()), false});
        for (const Block& b : blocks) std::memset(masked.data() + b.from, ' ', static_cast<size_t>(b.to - b.from));
        return php;
    }

    // Whether a PHP block starts before line i (a "<?" after the last "?>"),
    // looking back at most about a megabyte.
    bool phpAbove(int i) const {
        size_t looked = 0;
        // Each line counts as its length plus two toward the limit of 2^20 bytes. Once the limit
        // is reached, the answer is "not in PHP".
        for (int k = i - 1; k >= 0 && looked < (size_t{1} << 20); --k) {
            const std::string_view t = lines->Line(k);
            looked += t.size() + 2;
            const size_t open = t.rfind("<?");
            const size_t close = t.rfind("?>");
            // The nearest line above that has either marker decides; on a line with both,
            // whichever of "<?" or "?>" comes last wins.
            if (open != std::string_view::npos || close != std::string_view::npos) {
                if (close == std::string_view::npos) return true;
                if (open == std::string_view::npos) return false;
                return open > close;
            }
        }
        return false;
    }

    Start startOf(int line) {
        if (!lines || line <= 0) return Start{};
        const bool fresh = lines->EditCount() == editCount && anchor >= 0 && line >= anchor &&
                           line - anchor <= 2 * PhpScanLines;
        if (!fresh) {
            editCount = lines->EditCount();
            anchor = std::max(0, line - PhpScanLines);
            starts.assign(1, Start{H::rsText, anchor > 0 && phpAbove(anchor)});
        }
        // starts[j] is the start of line anchor+j. Each step masks line k from its start's PHP
        // flag and runs the highlighter over the masked text to get the next line's start.
        while (static_cast<int>(starts.size()) <= line - anchor) {
            const int k = anchor + static_cast<int>(starts.size()) - 1;
            const Start s = starts.back();
            Start next;
            next.php = mask(k, s.php);
            next.html = ScanHighlighterLine(hl, masked, s.html, nullptr);
            starts.push_back(next);
        }
        return starts[static_cast<size_t>(line - anchor)];
    }

    // Scans the line from its cached start state. Any non-empty token lying wholly inside a
    // blanked block is reclassed as Php, so blanked code never looks like markup text.
    void tokens(int line, const Visitor& visit) {
        const Start s = startOf(line);
        mask(line, s.php);
        uint32_t before = s.html;
        ScanHighlighterLine(hl, masked, before, [&](const TLinkToken& t) {
            TMarkupToken m = HtmlToken(t, masked);
            for (const Block& b : blocks)
                if (t.Start >= b.from && t.End <= b.to && t.End > t.Start) m.Class = TMarkupClass::Php;
            return visit(m);
        });
    }

    // A position is inside PHP when it lies after a block's start (or at 0 when the line begins in
    // PHP) and before its end, or exactly at the end of an unclosed block. In "a<?x?>b", positions
    // 2 to 5 qualify; 1 and 6 do not.
    bool inPhp(int line, int pos) {
        const Start s = startOf(line);
        mask(line, s.php);
        for (const Block& b : blocks)
            if ((pos > b.from || (b.from == 0 && s.php)) && (pos < b.to || (!b.closed && pos == b.to))) return true;
        return false;
    }
};

TMarkupSource::TMarkupSource() = default;
// follow(nullptr) drops the buffer subscriptions, so the buffer no longer calls into a destroyed
// source.
TMarkupSource::~TMarkupSource() { follow(nullptr); }

// Switching buffers removes the four old subscriptions and resets rawTags_ to one unknown entry
// per line. tokens_ keeps a fixed order: put, insert, delete, clear.
void TMarkupSource::follow(TCodeEditStringList* lines) {
    if (lines == lines_) return;
    if (lines_) {
        lines_->OnLinePut.Unsubscribe(tokens_[0]);
        lines_->OnLinesInserted.Unsubscribe(tokens_[1]);
        lines_->OnLinesDeleted.Unsubscribe(tokens_[2]);
        lines_->OnLinesCleared.Unsubscribe(tokens_[3]);
    }
    lines_ = lines;
    rawTags_.assign(lines ? static_cast<size_t>(lines->Count()) : 0, 0);
    if (!lines) return;
    // A changed line loses its cached answer; the range is clipped to the cache size.
    auto forget = [this](int index, int count) {
        for (int i = index; i < index + count && i < static_cast<int>(rawTags_.size()); ++i)
            rawTags_[static_cast<size_t>(i)] = 0;
    };
    tokens_[0] = lines->OnLinePut.Subscribe(forget);
    tokens_[1] = lines->OnLinesInserted.Subscribe([this](int index, int count) {
        // Inserted lines get unknown entries at their index; an index outside the cache rebuilds
        // it from the buffer's count.
        if (index >= 0 && index <= static_cast<int>(rawTags_.size()))
            rawTags_.insert(rawTags_.begin() + index, static_cast<size_t>(count), 0);
        else
            rawTags_.assign(static_cast<size_t>(lines_->Count()), 0);
    });
    tokens_[2] = lines->OnLinesDeleted.Subscribe([this](int index, int count) {
        // Deleted lines lose their entries; a range outside the cache rebuilds it all as unknown.
        if (index >= 0 && index + count <= static_cast<int>(rawTags_.size()))
            rawTags_.erase(rawTags_.begin() + index, rawTags_.begin() + index + count);
        else
            rawTags_.assign(static_cast<size_t>(lines_->Count()), 0);
    });
    tokens_[3] = lines->OnLinesCleared.Subscribe([this] { rawTags_.clear(); });
}

bool TMarkupSource::HoldsRawTextTag(int line) {
    if (!lines_ || line < 0 || line >= lines_->Count()) return false;
    // If the cache has drifted from the line count, every entry is reset to unknown rather than
    // read at a wrong index.
    if (rawTags_.size() != static_cast<size_t>(lines_->Count())) rawTags_.assign(static_cast<size_t>(lines_->Count()), 0);
    uint8_t& known = rawTags_[static_cast<size_t>(line)];
    if (known == 0) {
        const std::string_view text = lines_->Line(line);
        known = 1;
        // Checks each "<" in turn and stops at the first match, because known becomes 2. Example:
        // "<SCRIPT src=x>" gives n=1, first letter 's', rest "SCRIPT", and matches "script".
        for (size_t p = text.find('<'); p != std::string_view::npos && known == 1; p = text.find('<', p + 1)) {
            size_t n = p + 1;
            if (n < text.size() && text[n] == '/') ++n;
            // At least five bytes must follow "<" or "</", and the first must be "s" or "S";
            // OR-ing in 0x20 folds ASCII capitals to lower case.
            if (n + 5 > text.size() || (text[n] | 0x20) != 's') continue;
            const std::string_view rest = text.substr(n, 6);
            auto is = [&](std::string_view name) {
                if (rest.size() < name.size()) return false;
                for (size_t i = 0; i < name.size(); ++i)
                    if ((rest[i] | 0x20) != name[i]) return false;
                return true;
            };
            if (is("script") || is("style")) known = 2;
        }
    }
    return known == 2;
}

void TMarkupSource::SetDocument(TCodeEditStringList* lines, TCodeEditHighlighterLink* link, DocumentKind kind) {
    follow(lines);
    link_ = link;
    kind_ = kind;
    // Only PHP documents keep a PhpLines. A new buffer clears its anchor so no stale start states
    // are used; other kinds discard it.
    if (kind == DocumentKind::PHP) {
        if (!php_) php_ = std::make_unique<PhpLines>();
        if (php_->lines != lines) php_->anchor = -1;
        php_->lines = lines;
    } else {
        php_.reset();
    }
}

int TMarkupSource::LineCount() const { return lines_ ? lines_->Count() : 0; }

std::string_view TMarkupSource::Text(int line) const { return lines_ ? lines_->Line(line) : std::string_view(); }

void TMarkupSource::Tokens(int line, const Visitor& visit, int from) {
    if (!lines_ || line < 0 || line >= lines_->Count()) return;
    // PHP lines come from the source's own scan, which ignores from. Other kinds need a link and
    // an HTML or XML kind; XML tokens go through XmlToken and the rest through HtmlToken.
    if (php_) {
        php_->tokens(line, visit);
        return;
    }
    if (!link_ || !HasMarkup()) return;
    const std::string_view text = lines_->Line(line);
    const bool xml = kind_ == DocumentKind::XML;
    link_->ScanTokens(
        *lines_, line, [&](const TLinkToken& t) { return visit(xml ? XmlToken(t, text) : HtmlToken(t, text)); }, from);
}

bool TMarkupSource::TokenAt(int line, int pos, TMarkupToken& out) {
    // Position 0 has no byte before it, so it never has a token.
    if (!lines_ || line < 0 || line >= lines_->Count() || pos <= 0) return false;
    // Without the link's own lookup, the token is found by running LastTokenBefore over the line's
    // tokens.
    if (php_ || !link_) return LastTokenBefore(pos, out, [&](const Visitor& visit) { Tokens(line, visit); });
    if (!HasMarkup()) return false;
    TLinkToken t;
    if (!link_->TokenAt(*lines_, line, pos, t)) return false;
    const std::string_view text = lines_->Line(line);
    out = kind_ == DocumentKind::XML ? XmlToken(t, text) : HtmlToken(t, text);
    return true;
}

TMarkupState TMarkupSource::StateBeforeLine(int line) {
    if (!lines_ || line <= 0) return TMarkupState::Text;
    if (php_) {
        // A PHP line that begins inside a block reports Php; otherwise its cached HTML start state
        // is translated.
        const PhpLines::Start s = php_->startOf(line);
        return s.php ? TMarkupState::Php : HtmlMarkupState(s.html);
    }
    if (!link_) return TMarkupState::Text;
    const uint32_t state = link_->StateBeforeLine(*lines_, line);
    return kind_ == DocumentKind::XML ? XmlState(state, nullptr) : HtmlMarkupState(state);
}

TMarkupState TMarkupSource::StateAt(int line, int pos) {
    // PHP blocks are checked first, because blanked code would otherwise read as spaces in
    // whatever state surrounds it.
    if (php_ && php_->inPhp(line, pos)) return TMarkupState::Php;
    TMarkupToken t;
    // With no token before pos, the position takes the state of the line start.
    if (!TokenAt(line, pos, t)) return StateBeforeLine(line);
    // At or past the token's end, the state after it applies; inside the token, its class decides,
    // and classes not listed report InTag.
    if (pos >= t.End) return t.After;
    switch (t.Class) {
        case TMarkupClass::Comment: return TMarkupState::Comment;
        case TMarkupClass::Other: return TMarkupState::Other;
        case TMarkupClass::Php: return TMarkupState::Php;
        case TMarkupClass::Value: return TMarkupState::InValue;
        case TMarkupClass::Text:
        case TMarkupClass::Entity: return TMarkupState::Text;
        default: return TMarkupState::InTag;
    }
}

}  // namespace pelm
