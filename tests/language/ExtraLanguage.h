/*
 * Gives the trial build's extra language one registry entry. The macro builds a
 * designated-initializer entry that points at the extension and MIME arrays below by name. It must
 * be expanded where extra::, DocumentKind and make<> resolve.
 */
#pragma once
// The registry entry of the trial build's extra language (PELM_EXTRA_LANGUAGE):
// settings files, numbered after the program's own kinds.
#include "TIniHighlighter.h"

namespace pelm::extra {

// Lists the extension both bare and with a leading dot; the entry's .extensions points at this
// array.
constexpr const char* kIniExt[] = {"ini", ".ini"};
// The desktop-entry test expects this type last in LanguageMimeTypes(), right after Perl's.
constexpr const char* kIniMime[] = {"text/x-ini-file"};

}  // namespace pelm::extra

// The tests find the menu and settings widgets by the control names, and read the golden inputs
// from the folder "ini". lineBreakEndsConstructs set to true turns on the golden runner's
// whole-file joined-line pass.
#define PELM_EXTRA_LANGUAGE_ENTRY                                                                        \
    {.kind = static_cast<DocumentKind>(kDocumentKindCount),                                              \
     .name = "INI",                                                                                      \
     .statusText = "INI",                                                                                \
     .caption = "&INI",                                                                                  \
     .startsGroup = true,                                                                                \
     .controls = {"pnkFileNewIni", "pnkServiceHlIni", "edtIni", "btnIni"},                               \
     .extensions = extra::kIniExt,                                                                       \
     .newTemplate = {"INI", "INI.pel", "ini"},                                                           \
     .filter = {"INI (*.ini)", "*.ini"},                                                                 \
     .saveExtension = "ini",                                                                             \
     .mimeTypes = extra::kIniMime,                                                                       \
     .sample = "; Комментарий\n[Раздел]\nключ = значение\n",                                              \
     .folder = "ini",                                                                                    \
     .make = make<TIniHighlighter>,                                                                      \
     .lineBreakEndsConstructs = true}
