#pragma once
// How the editor looks and what Ctrl+Y does, as the settings dialog's page
// "Шрифт и цвета" and its key-map row keep them in pelm.ini, in sections of
// the program's own:
//   [EditorFont]  Name=<font family>  Size=<pixels>      (absent: built-in)
//   [KeyMap]      CtrlY=1 (redo; absent or 0: delete the line)
//   [Highlighter HTML] ... [Highlighter Perl]  one key per attribute that
//       differs from the built-in look, named as the attribute:
//       Reserved Word=#FF0080,none,bold
//       (foreground, background, style; a colour is #RRGGBB, "none" or
//       "sys<n>" for a system colour; the style is "normal" or words among
//       bold, italic, underline, strikeout joined by "+")
// A field that cannot be read keeps its built-in value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/DocumentKind.h"
#include "core/editor/KeyMap.h"
#include "core/highlight/THighlighterAttributes.h"

namespace pelm {

class TCustomHighlighter;
class TIniFile;

// The editor's built-in font (the gutter's is the same face, smaller) and
// the size, in pixels, within which a stored size is kept.
constexpr const char* kBuiltInFontName = "Courier New";
constexpr int kBuiltInFontSize = 13;
constexpr int kBuiltInGutterFontSize = 11;
constexpr int kMinFontSize = 6;
constexpr int kMaxFontSize = 72;

struct TLookOptions {
    std::string FontName;  // empty: the built-in font
    int FontSize = 0;      // pixels; 0: the built-in size
    TCtrlYKey CtrlY = TCtrlYKey::DeleteLine;
    bool operator==(const TLookOptions&) const = default;
};

TLookOptions ReadLookOptions(const TIniFile& ini);
// Writes the font and the key map; what is built in (the font, the classic
// Ctrl+Y) is stored as no key at all.
void WriteLookOptions(TIniFile& ini, const TLookOptions& options);

struct TAttributeLook {
    TColor Foreground = clNone;
    TColor Background = clNone;
    TFontStyles Style = 0;
    bool operator==(const TAttributeLook&) const = default;
};

// "Highlighter HTML", "Highlighter CSS", "Highlighter XML", "Highlighter JScript",
// "Highlighter PHP", "Highlighter Perl".
std::string HighlighterSection(DocumentKind kind);

std::string FormatAttributeLook(const TAttributeLook& look);
// The look a stored value gives, each unreadable or missing field taken from builtIn.
TAttributeLook ParseAttributeLook(std::string_view value, const TAttributeLook& builtIn);

// The looks of a highlighter's attributes, by attribute index.
std::vector<TAttributeLook> AttributeLooks(const TCustomHighlighter& hl);
// Gives the attributes these looks (by index) and tells the highlighter's
// users once, when anything changed.
void SetAttributeLooks(TCustomHighlighter& hl, const std::vector<TAttributeLook>& looks);

// The looks stored for the kind's highlighter over its built-in looks.
std::vector<TAttributeLook> ReadAttributeLooks(const TIniFile& ini, DocumentKind kind, const TCustomHighlighter& hl,
                                               const std::vector<TAttributeLook>& builtIn);
// Replaces the kind's section with the looks that differ from the built-in ones.
void WriteAttributeLooks(TIniFile& ini, DocumentKind kind, const TCustomHighlighter& hl,
                         const std::vector<TAttributeLook>& looks, const std::vector<TAttributeLook>& builtIn);

}  // namespace pelm
