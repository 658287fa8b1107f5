#pragma once
// Abbreviations that expand into markup, typed in the text and expanded by
// Tab: "ul>li.item*3" becomes a list of three items.
//
//   abbreviation := item (operator item)*
//   operator     := ">"  the next item goes inside the last element
//                 | "+"  the next item follows as a sibling
//                 | "^"+ the next item goes one level up per "^", then follows
//   item         := element ["*" count] | "(" abbreviation ")" ["*" count]
//   element      := [name] part*   (at least a name or one part)
//   part         := "#" id | "." class | "[" attribute* "]" | "{" text "}"
//   attribute    := name ["=" value]   value: "..." or '...' or up to a blank or "]"
//
// A "$" in a name, id, class, value or text is the number of the repetition
// it stands in (1-based; "$$" pads to two digits and so on). An element
// without a name takes the one its parent implies: li inside ul and ol, tr
// inside table, tbody, thead and tfoot, td inside tr, option inside select
// and optgroup, span inside inline elements, div elsewhere.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelm {

enum class TAbbreviationError : uint8_t {
    None,
    Empty,           // nothing to expand
    Unexpected,      // a character that fits nowhere
    MissingName,     // an operator or "*" with no element before it, or "#"/"." without a word
    Unclosed,        // "[", "{", "(" or a quote without its end
    UnmatchedParen,  // ")" without "("
    BadCount,        // "*" without a number, 0, or more than MaxCount
    TooLarge,        // more than MaxElements elements
};

struct TAbbreviationOptions {
    std::string LineIndent;          // the indentation of the line, repeated on every new line
    std::string IndentUnit = "    "; // one level deeper
    bool UpperCaseImplied = false;   // implied names in upper case
    std::function<bool(std::string_view)> IsVoid;     // an element without content and closing tag
    std::function<bool(std::string_view)> IsBoolean;  // an attribute written without a value
    // Attributes an element gets when the abbreviation does not give them
    // (name and value; an empty value is a place to fill).
    std::function<std::vector<std::pair<std::string, std::string>>(std::string_view)> Defaults;
};

struct TAbbreviationResult {
    TAbbreviationError Error = TAbbreviationError::None;
    size_t ErrorPos = 0;  // byte of the abbreviation where it went wrong
    std::string Text;     // lines joined by "\n"; the first goes where the abbreviation stood
    // The empty places (empty values, empty content), in text order: the
    // line of the text (0-based) and the byte in it.
    std::vector<std::pair<int, int>> Stops;
    int Elements = 0;
    bool Ok() const { return Error == TAbbreviationError::None; }
};

constexpr int kAbbreviationMaxCount = 1000;
constexpr int kAbbreviationMaxElements = 5000;

TAbbreviationResult ExpandAbbreviation(std::string_view abbreviation, const TAbbreviationOptions& options);

// Where an abbreviation typed before the caret begins: text is the line up to
// the caret, from is where the text of the line may begin (after a tag).
// Goes back over the characters an abbreviation is made of, stopping at a
// blank outside brackets and braces; returns the start (caret position when
// there is none).
size_t AbbreviationStart(std::string_view text, size_t from);

// Whether the abbreviation is a single name with nothing else (such a word
// expands only when it names a known element).
bool IsBareName(std::string_view abbreviation);

}  // namespace pelm
