#pragma once
// The markup of a document as the editor's markup aids see it: each line cut
// into tokens of a few classes (the "<" that opens a tag, its name, an
// attribute name, "=", a value, the closing ">", text, comment ...), whatever
// highlighter the document has.
//
// HTML and XML documents are read through the editor's highlighter link (the
// highlighter's own tokens and the stored line states). A PHP document is
// scanned as code by its highlighter, so its HTML parts are scanned here: the
// lines are read as HTML with every "<? ... ?>" block blanked out, from a
// starting line a bounded distance above the line asked about, and the states
// are kept until the text changes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/DocumentKind.h"

namespace pelm {

class TCodeEditStringList;
class TCodeEditHighlighterLink;
class THTMLHighlighter;

enum class TMarkupClass : uint8_t {
    Text,
    Space,
    Open,           // "<" or "</" that begins a tag
    TagName,        // the name after it (a closing tag's name may start with "/")
    AttributeName,
    Equals,
    Value,          // an attribute value, quotes included
    Close,          // the ">" (or "/>") that ends a tag
    Comment,
    Entity,
    Other,          // declarations, processing instructions, CDATA
    Php,            // code inside "<? ... ?>" of a PHP document
};

// Where a position of a line stands, after the token before it.
enum class TMarkupState : uint8_t {
    Text,
    TagNameExpected,  // right after "<"
    InTag,            // after a tag's name, an attribute or a value
    ValueExpected,    // after "="
    InValue,          // inside a quoted value (not closed yet)
    Comment,
    Other,
    Php,
};

struct TMarkupToken {
    int Start = 0;
    int End = 0;
    TMarkupClass Class = TMarkupClass::Text;
    TMarkupState After = TMarkupState::Text;  // the state at End
    char Quote = 0;                           // InValue: the quote of the value
};

class TMarkupSource {
public:
    TMarkupSource();
    ~TMarkupSource();
    TMarkupSource(const TMarkupSource&) = delete;
    TMarkupSource& operator=(const TMarkupSource&) = delete;

    // The document: its lines, the editor's link to its highlighter and its
    // kind. The source keeps pointers; set again when any of them changes.
    void SetDocument(TCodeEditStringList* lines, TCodeEditHighlighterLink* link, DocumentKind kind);
    const TCodeEditStringList& Lines() const { return *lines_; }
    TCodeEditHighlighterLink* Link() const { return link_; }
    DocumentKind Kind() const { return kind_; }
    // HTML markup (HTML documents and the HTML of PHP documents).
    bool IsHtml() const { return kind_ == DocumentKind::HTML || kind_ == DocumentKind::PHP; }
    bool HasMarkup() const { return lines_ && (IsHtml() || kind_ == DocumentKind::XML); }
    int LineCount() const;
    std::string_view Text(int line) const;

    // Visits the markup tokens of a line (0-based) in order until visit
    // returns false; from: tokens that end before it may be left out.
    using Visitor = std::function<bool(const TMarkupToken&)>;
    void Tokens(int line, const Visitor& visit, int from = 0);
    // The token holding the byte before pos (pos 0: none) or the last one
    // before pos; false when there is none. Its After is the state at pos when
    // pos >= its End.
    bool TokenAt(int line, int pos, TMarkupToken& out);
    // The state at the start of a line.
    TMarkupState StateBeforeLine(int line);
    // The state at a position.
    TMarkupState StateAt(int line, int pos);
    // Whether a line holds "<script", "<style" or "</" of either (letter case
    // ignored): known per line while the line stays as it is, so that the
    // look back for a script or style block skips the other lines at once.
    bool HoldsRawTextTag(int line);

    // How many lines above the line asked about a PHP document's HTML is
    // scanned from (the line there is taken to start in text).
    static constexpr int PhpScanLines = 2000;

private:
    class PhpLines;
    void follow(TCodeEditStringList* lines);
    TCodeEditStringList* lines_ = nullptr;
    // Per line: 0 not known yet, 1 no script or style tag, 2 one at least.
    std::vector<uint8_t> rawTags_;
    std::array<int, 4> tokens_{};  // the subscriptions to the buffer's hooks
    TCodeEditHighlighterLink* link_ = nullptr;
    DocumentKind kind_ = DocumentKind::HTML;
    std::unique_ptr<PhpLines> php_;
};

// The state an HTML highlighter state value stands for.
TMarkupState HtmlMarkupState(uint32_t state, char* quote = nullptr);

}  // namespace pelm
