#pragma once
// Where the text itself names its encoding, and how to make that name agree
// with the encoding a file is written in. The places are the ones a browser or
// a parser reads (and the ones the encoding detector trusts): an XML
// declaration at the start, a CSS @charset at the start, and the charset of a
// <meta> tag (HTML5's charset attribute or the http-equiv content), all within
// the first few kilobytes of the text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding/TextEncoding.h"

namespace pelm::encoding {

enum class DeclarationKind {
    XmlEncoding,  // <?xml version="1.0" encoding="..."?>
    CssCharset,   // @charset "...";
    MetaCharset,  // <meta charset="...">
    HttpEquiv,    // <meta http-equiv="Content-Type" content="text/html; charset=...">
};

struct DeclarationSite {
    DeclarationKind kind = DeclarationKind::MetaCharset;
    int line = 1;    // 1-based
    int column = 1;  // 1-based byte column of the label's first character
    std::string label;  // the charset as written
    bool operator==(const DeclarationSite&) const = default;
};

// The declarations in the text of lineCount lines (line(i), 0-based, gives
// the text of each line without its break), in text order.
std::vector<DeclarationSite> FindDeclarationSites(int lineCount, const std::function<std::string_view(int)>& line);

// The declarations whose label does not name e (a byte-order mark aside). A
// label no known encoding answers to never agrees.
std::vector<DeclarationSite> DisagreeingSites(const std::vector<DeclarationSite>& sites, const TextEncoding& e);

// The label a declaration should carry for e, as the web writes it:
// "utf-8", "windows-1251", "koi8-r", "ibm866", "iso-8859-5", "utf-16le"...,
// in capitals when the label it replaces is written in capitals.
std::string DeclarationLabel(const TextEncoding& e, std::string_view replaced = {});

// How the program names a declaration in its questions: "<meta charset>",
// "<meta http-equiv>", "<?xml encoding?>", "@charset".
const char* DeclarationKindName(DeclarationKind kind);

}  // namespace pelm::encoding
