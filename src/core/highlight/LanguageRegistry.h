#pragma once
// The languages of the program, one entry per document kind: the highlighter
// factory and everything the program shows or stores per language (menu items,
// the settings' template row, templates, the Save As filter and preset, the
// extensions that select the kind, the status text, the desktop entry's MIME
// types, the colour page's sample, the golden-file folder). The main window,
// the settings dialog, the command line, the desktop entry, the golden-file
// runner and the fuzz target all read this one table; a new language is its
// highlighter plus one entry here (and its golden files).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/document/DocumentKind.h"
#include "core/highlight/TLanguageHighlighter.h"

namespace pelm {

// The window's object names of a language's controls.
struct TLanguageControls {
    const char* newItem;         // File → New
    const char* highlighterItem; // Service → Highlighter
    const char* templateList;    // the settings' template row: its list
    const char* templateButton;  // and its "..." button
};

// A file-dialog filter: its caption and its patterns.
struct TLanguageFilter {
    const char* caption;   // "CSS (*.css)"
    const char* patterns;  // "*.css"
};

struct TLanguageEntry {
    // The entry's row in the table: the six named kinds first, any further
    // language numbered after them.
    DocumentKind kind;
    const char* name;        // "JavaScript": the help text, the colour page, the filters
    const char* statusText;  // status panel 2
    const char* caption;     // the menu items and the template row, with its accelerator
    bool startsGroup;        // a separator before its menu items
    TLanguageControls controls;
    std::span<const char* const> extensions;  // compared exactly, as OpenFrom gets them
    TKindTemplate newTemplate;                // the New command's template
    TLanguageFilter filter;                   // in the open and save dialogs, by the table's order
    const char* saveExtension;                // Save As default extension
    std::span<const char* const> mimeTypes;   // what the desktop entry offers to open
    const char* sample;                       // the colour page's sample text, UTF-8
    const char* folder;                       // tests/highlight/<folder>
    // The kind's highlighter with its built-in values; nullptr while the
    // language has no highlighter yet.
    std::unique_ptr<TLanguageHighlighter> (*make)();
    // Whether a line break inside a line's text means what the end of the
    // line means, so that a file scanned as one line gives the same tokens.
    bool lineBreakEndsConstructs;
};

// Every document kind, in DocumentKind order.
std::span<const TLanguageEntry> Languages();
const TLanguageEntry& LanguageOf(DocumentKind kind);
// The kind's highlighter with its built-in values, reading its lines in the
// given encoding (the document's character model), or nullptr when the kind
// has none.
std::unique_ptr<TLanguageHighlighter> MakeHighlighter(DocumentKind kind,
                                                      TScanEncoding encoding = TScanEncoding::Cp1251);
// The languages' names joined by sep: "HTML, CSS, XML, JavaScript, PHP, Perl".
std::string LanguageNames(std::string_view sep);
// Every language's MIME types, each followed by ";", as a desktop entry lists them.
std::string LanguageMimeTypes();

}  // namespace pelm
