#pragma once
// Where a place of a document stands for the markup aids: in text, in a tag's
// name, where an attribute goes, in a value, in a comment, in a script or a
// style block, in PHP code, in CSS; and around it the tag, the attribute and
// the word being typed. The aids act only where the zone says they may, so
// that nothing fires inside comments, strings or scripts.
#include <string>
#include <vector>

#include "core/markup/TagPairs.h"

namespace pelm {

class TMarkupSource;

enum class TMarkupZone : uint8_t {
    None,            // no markup here (another language, a string of CSS ...)
    Text,            // between tags
    Entity,          // after "&" in text (Word: "&" and what follows)
    TagName,         // an opening tag's name, right after "<" too
    ClosingTagName,  // a closing tag's name, right after "</" too
    AttributeName,   // inside an opening tag, where an attribute's name goes
    InTag,           // inside a tag elsewhere (right after a name or a value)
    Value,           // in an attribute's value, or where it goes after "="
    Comment,
    Script,          // the content of <script>
    Php,             // PHP code of a PHP document
    Other,           // declarations, processing instructions, CDATA
    CssSelector,     // CSS outside rules
    CssProperty,     // CSS where a property name goes
    CssValue,        // CSS after "property:"
    CssOther,        // CSS comments and strings
};

struct TMarkupContext {
    TMarkupZone Zone = TMarkupZone::None;
    TTextPos Pos;
    // The word being typed: [WordStart, Pos.Pos) of Pos.Line (a tag or
    // attribute name, a value after its quote, "&..." of an entity, a CSS word).
    int WordStart = 0;
    // Zones TagName .. Value: the tag (its name as written, without "/").
    std::string Tag;
    TTextPos TagStart;     // its "<"
    int TagNameEnd = 0;    // the end of its name on Pos.Line (TagName zones)
    // The attributes the tag already has, in order (not the one being typed).
    std::vector<std::string> Attributes;
    // Zone Value: the attribute, and the value's quote (0: none yet, or unquoted).
    std::string Attribute;
    char Quote = 0;
    // Inside the content of <script> or <style>: that element.
    std::string RawElement;
    // CSS zones: inside a style attribute or a <style> block of HTML.
    bool InHtml = false;
    std::string CssProperty;  // CssValue: the property
};

// The context at pos of the source's document.
TMarkupContext QueryMarkupContext(TMarkupSource& source, TTextPos pos);

// Whether pos is inside the content of a <script> or <style> element of an
// HTML document: the element's name and where its content starts; looks back
// at most about a megabyte.
struct TRawElement {
    std::string Element;
    TTextPos ContentStart;
};
bool InRawText(TMarkupSource& source, TTextPos pos, TRawElement& out);

}  // namespace pelm
