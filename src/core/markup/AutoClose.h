#pragma once
// What typing a character does besides putting it in: the ">" that ends an
// opening tag brings its closing tag, "</" completes the innermost open
// element, a quote after "=" brings its partner (and a typed closing quote
// steps over the one already there); and which typed characters open the
// completion list.
#include <string>

#include "core/markup/MarkupContext.h"

namespace pelm {

class TMarkupSource;
class TTagIndex;

struct TAutoClose {
    enum Action : uint8_t {
        None,
        Insert,    // Text goes in at the caret once the typed character is in
        Overtype,  // the typed character is not put in: the caret steps over the same one
    };
    Action What = None;
    std::string Text;
    bool CaretAfter = false;  // Insert: the caret goes past Text (else it stays before it)
};

// Decided before ch goes in at pos. tags: auto-closing tags on; quotes:
// auto-closing quotes on.
TAutoClose AutoCloseFor(TMarkupSource& source, const TTagIndex* index, TTextPos pos, char ch, bool tags, bool quotes);

// The innermost element open at pos, its name as it was written; "" when none.
std::string InnermostOpen(TMarkupSource& source, const TTagIndex* index, TTextPos pos);

// Whether typing ch (now in, the caret at the context's place) opens the
// completion list by itself.
bool OpensCompletion(const TMarkupContext& after, char ch);

}  // namespace pelm
