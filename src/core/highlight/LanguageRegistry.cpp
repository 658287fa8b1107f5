/*
 * Holds kLanguages, one constexpr TLanguageEntry per DocumentKind, and answers every per-language
 * query from it. Lookups by kind index the table directly, which works because a static_assert
 * checks that each row's kind equals its position. A build defining PELM_EXTRA_LANGUAGE_ENTRY
 * appends one row that must keep that rule. Queries that scan return the first matching row in
 * table order. The same order sets the order of names and MIME types and the Save As filter index.
 */
#include "core/highlight/LanguageRegistry.h"

#include "core/highlight/TCssHighlighter.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/highlight/TJScriptHighlighter.h"
#include "core/highlight/TPHPHighlighter.h"
#include "core/highlight/TPerlHighlighter.h"
#include "core/highlight/TXMLHighlighter.h"

// A build made to try the table's seams may add a language of its own after
// the six (the header defines PELM_EXTRA_LANGUAGE_ENTRY); programs never do.
#ifdef PELM_EXTRA_LANGUAGE_HEADER
#include PELM_EXTRA_LANGUAGE_HEADER
#endif

namespace pelm {

namespace {

// Gives each row a plain function pointer that fits the make field.
template <class T>
std::unique_ptr<TLanguageHighlighter> make() {
    return std::make_unique<T>();
}

// KindOfExtension compares exactly, so each extension is listed with and without its dot. Case is
// not folded, so "HTML" matches nothing.
constexpr const char* kHtmlExt[] = {"html", "htm", ".html", ".htm"};
constexpr const char* kCssExt[] = {"css", ".css"};
constexpr const char* kXmlExt[] = {"xml", ".xml", "xsd", ".xsd", "wml", ".wml", "xslt", ".xslt", "dtd", ".dtd"};
constexpr const char* kJsExt[] = {"js", ".js"};
constexpr const char* kPhpExt[] = {"php", ".php", "php3", ".php3", "phtml", ".phtml", "inc", ".inc"};
constexpr const char* kPerlExt[] = {"perl", "pl", ".pl", "pm", ".pm", "cgi", ".cgi"};

// LanguageMimeTypes joins these arrays in table order.
constexpr const char* kHtmlMime[] = {"text/html", "application/xhtml+xml"};
constexpr const char* kCssMime[] = {"text/css"};
constexpr const char* kXmlMime[] = {"application/xml", "text/xml"};
constexpr const char* kJsMime[] = {"text/javascript", "application/javascript"};
constexpr const char* kPhpMime[] = {"application/x-php"};
constexpr const char* kPerlMime[] = {"application/x-perl", "text/x-perl"};

// Rows must follow DocumentKind values, which is checked below. Only JavaScript sets startsGroup,
// placing a separator before its menu items. The samples are UTF-8.
constexpr TLanguageEntry kLanguages[] = {
    {.kind = DocumentKind::HTML,
     .name = "HTML",
     .statusText = "HTML",
     .caption = "&HTML",
     .startsGroup = false,
     .controls = {"pnkFileNewHTML", "pnkServiceHlHtml", "edtHtml", "btnHtml"},
     .extensions = kHtmlExt,
     .newTemplate = {"HTML", "HTML.pel", "html"},
     .filter = {"HTML (*.htm; *.html)", "*.htm;*.html"},
     .saveExtension = "htm",
     .mimeTypes = kHtmlMime,
     .sample = "<!DOCTYPE html>\n<!-- Комментарий -->\n<p class=\"note\" title='Подсказка'>Текст &amp; &copy; "
               "ссылка</p>\n<unknown>Неизвестный тег</unknown>\n<a href=\"index.html\">Главная</a>",
     .folder = "html",
     .make = make<THTMLHighlighter>,
     .lineBreakEndsConstructs = true},
    {.kind = DocumentKind::CSS,
     .name = "CSS",
     .statusText = "CSS",
     .caption = "&CSS",
     .startsGroup = false,
     .controls = {"pnkFileNewCss", "pnkServiceHlCss", "edtCSS", "btnCSS"},
     .extensions = kCssExt,
     .newTemplate = {"CSS", "CSS.pel", "css"},
     .filter = {"CSS (*.css)", "*.css"},
     .saveExtension = "css",
     .mimeTypes = kCssMime,
     .sample = "/* Комментарий */\n@media screen {\n  p.note { color: #FF0000; margin: 10px 0; }\n"
               "  a:hover { font-family: \"Verdana\"; unknown-property: 1; }\n}",
     .folder = "css",
     .make = make<TCssHighlighter>,
     .lineBreakEndsConstructs = false},
    {.kind = DocumentKind::XML,
     .name = "XML",
     .statusText = "XML",
     .caption = "&XML",
     .startsGroup = false,
     .controls = {"pnkFileNewXML", "pnkServiceHlXML", "edtXML", "btnXML"},
     .extensions = kXmlExt,
     .newTemplate = {"XML", "XML.pel", "xml"},
     .filter = {"XML (*.xml;*.xsd;*.xsl;*.xslt;*.dtd; *.wml)", "*.xml;*.xsd;*.xsl;*.xslt;*.dtd; *.wml"},
     .saveExtension = "xml",
     .mimeTypes = kXmlMime,
     .sample = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE note SYSTEM \"note.dtd\">\n"
               "<!-- Комментарий -->\n<note xmlns:x=\"urn:example\" lang=\"ru\">\n"
               "  <to>Текст &amp; сущность</to>\n  <![CDATA[ сырые <данные> ]]>\n</note>",
     .folder = "xml",
     .make = make<TXMLHighlighter>,
     .lineBreakEndsConstructs = true},
    {.kind = DocumentKind::JavaScript,
     .name = "JavaScript",
     .statusText = "JScript",
     .caption = "&JavaScript",
     .startsGroup = true,
     .controls = {"pnkFileNewJs", "pnkServiceHlJs", "edtJS", "btnJS"},
     .extensions = kJsExt,
     .newTemplate = {"JS", "JS.pel", "js"},
     .filter = {"JavaScript (*.js)", "*.js"},
     .saveExtension = "js",
     .mimeTypes = kJsMime,
     .sample = "// Комментарий\nfunction greet(name) {\n  var count = 42;\n  document.onclick = null;\n"
               "  return \"Привет, \" + name;\n}",
     .folder = "js",
     .make = make<TJScriptHighlighter>,
     .lineBreakEndsConstructs = true},
    {.kind = DocumentKind::PHP,
     .name = "PHP",
     .statusText = "PHP",
     .caption = "&PHP",
     .startsGroup = false,
     .controls = {"pnkFileNewPhp", "pnkServiceHlPhp", "edtPHP", "btnPHP"},
     .extensions = kPhpExt,
     .newTemplate = {"PHP", "PHP.pel", "php"},
     .filter = {"PHP (*.php; *.php3; *.phtml; *.inc)", "*.php;*.php3;*.phtml;*.inc"},
     .saveExtension = "php",
     .mimeTypes = kPhpMime,
     .sample = "<?php\n// Комментарий\n$count = 42;\nfunction greet($name) {\n    return \"Привет, \" . $name;\n}\n?>",
     .folder = "php",
     .make = make<TPHPHighlighter>,
     .lineBreakEndsConstructs = true},
    {.kind = DocumentKind::Perl,
     .name = "Perl",
     .statusText = "Perl",
     .caption = "Per&l",
     .startsGroup = false,
     .controls = {"pnkFileNewPerl", "pnkServiceHlPerl", "edtPerl", "btnPERL"},
     .extensions = kPerlExt,
     .newTemplate = {"Perl", "Perl.pel", "perl"},
     .filter = {"Perl (*.pl; *.pm; *.cgi)", "*.pl;*.pm;*.cgi"},
     .saveExtension = "cgi",
     .mimeTypes = kPerlMime,
     .sample = "#!/usr/bin/perl\n# Комментарий\nuse strict;\nmy $count = 42;\nprint \"Привет, $count\\n\" if "
               "$count > 0;",
     .folder = "perl",
     .make = make<TPerlHighlighter>,
     .lineBreakEndsConstructs = true},
#ifdef PELM_EXTRA_LANGUAGE_ENTRY
    PELM_EXTRA_LANGUAGE_ENTRY,
#endif
};

// Each entry sits in the row of its kind.
constexpr bool RowsInKindOrder() {
    // Each row's kind, converted to size_t, must equal its index.
    for (size_t i = 0; i < std::size(kLanguages); ++i)
        if (static_cast<size_t>(kLanguages[i].kind) != i) return false;
    return true;
}
// A row out of place stops the build.
static_assert(RowsInKindOrder());

}  // namespace

std::span<const TLanguageEntry> Languages() { return kLanguages; }

// Indexes the table by the kind's value, relying on the row order checked above.
const TLanguageEntry& LanguageOf(DocumentKind kind) { return kLanguages[static_cast<int>(kind)]; }

// The count includes any extra row.
int KindCount() { return static_cast<int>(std::size(kLanguages)); }

std::unique_ptr<TLanguageHighlighter> MakeHighlighter(DocumentKind kind, TScanEncoding encoding) {
    const TLanguageEntry& e = LanguageOf(kind);
    // A row without make gives nullptr. Otherwise the new highlighter receives the document's scan
    // encoding before it is returned.
    if (!e.make) return nullptr;
    std::unique_ptr<TLanguageHighlighter> hl = e.make();
    hl->SetScanEncoding(encoding);
    return hl;
}

std::string LanguageNames(std::string_view sep) {
    std::string out;
    for (const TLanguageEntry& e : kLanguages) {
        // The separator goes only between names, and an empty table gives an empty string.
        if (!out.empty()) out += sep;
        out += e.name;
    }
    return out;
}

std::string LanguageMimeTypes() {
    std::string out;
    for (const TLanguageEntry& e : kLanguages)
        for (const char* type : e.mimeTypes) (out += type) += ';';
    return out;
}

// The document-kind queries, answered from the table above.
std::optional<DocumentKind> KindOfExtension(std::string_view ext) {
    // The first row with an exact match wins, so an extension listed twice belongs to the earlier
    // row.
    for (const TLanguageEntry& e : kLanguages)
        for (const char* s : e.extensions)
            if (ext == s) return e.kind;
    return std::nullopt;
}

const char* KindStatusText(DocumentKind k) { return LanguageOf(k).statusText; }

// JavaScript's status text is "JScript", so only that exact text maps back to it.
std::optional<DocumentKind> KindOfStatusText(std::string_view text) {
    for (const TLanguageEntry& e : kLanguages)
        if (text == e.statusText) return e.kind;
    return std::nullopt;
}

const TKindTemplate& KindTemplate(DocumentKind k) { return LanguageOf(k).newTemplate; }

// Example: CSS is row 1, so it gets filter index 2 and the extension "css".
TSavePreset KindSavePreset(DocumentKind k) {
    // The Save As filters list the languages first, in the table's order.
    return {static_cast<int>(k) + 1, LanguageOf(k).saveExtension};
}

}  // namespace pelm
