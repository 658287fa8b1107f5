/*
 * Reads and writes the editor's font, its Ctrl+Y binding, and the colors and styles of each
 * highlighter attribute in the settings file. An attribute's look is stored as one
 * "foreground,background,style" value under the attribute's name, in a section for each document
 * kind. Only looks that differ from the built-in ones are written, and on reading each field that
 * fails to parse falls back to its built-in value. SetAttributeLooks applies a list to a
 * highlighter between BeginConfiguration and ConfigurationFinished, and skips that pair when
 * nothing changes.
 */
#include "core/config/EditorLook.h"

#include <algorithm>
#include <charconv>

#include "core/config/TIniFile.h"
#include "core/highlight/TCustomHighlighter.h"

namespace pelm {

namespace {

constexpr const char* kFontSection = "EditorFont";
constexpr const char* kKeySection = "KeyMap";

// Strips only spaces and tabs; lower likewise changes only ASCII letters.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const char kHex[] = "0123456789ABCDEF";

// TColor keeps red in its low byte, so the bytes are written from low to high: 0x00B4F0C8 becomes
// "#C8F0B4".
std::string formatColor(TColor c) {
    if (c == clNone) return "none";
    if (IsSystemColor(c)) return "sys" + std::to_string(c & 0xFFFFFF);
    std::string out = "#";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (c >> shift) & 0xFF;
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::optional<TColor> parseColor(std::string_view s) {
    s = trim(s);
    const std::string l = lower(s);
    if (l == "none") return clNone;
    unsigned value = 0;
    // Exactly '#' plus six hex digits, all consumed by from_chars. Example: "#c8f0b4" gives
    // 0xC8F0B4, reordered to 0x00B4F0C8.
    if (l.size() == 7 && l[0] == '#') {
        const auto [end, error] = std::from_chars(l.data() + 1, l.data() + 7, value, 16);
        if (error != std::errc() || end != l.data() + 7) return std::nullopt;
        // #RRGGBB to 0x00BBGGRR.
        return ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
    }
    // A system color is a decimal index of at most 255 after "sys", stored with the top byte set.
    if (l.size() > 3 && l.compare(0, 3, "sys") == 0) {
        const auto [end, error] = std::from_chars(l.data() + 3, l.data() + l.size(), value);
        if (error != std::errc() || end != l.data() + l.size() || value > 0xFF) return std::nullopt;
        return 0xFF000000u | value;
    }
    return std::nullopt;
}

struct StyleWord {
    const char* word;
    TFontStyles bit;
};
constexpr StyleWord kStyleWords[] = {
    {"bold", fsBold}, {"italic", fsItalic}, {"underline", fsUnderline}, {"strikeout", fsStrikeOut}};

std::string formatStyle(TFontStyles style) {
    std::string out;
    for (const StyleWord& w : kStyleWords) {
        if (!(style & w.bit)) continue;
        if (!out.empty()) out += '+';
        out += w.word;
    }
    return out.empty() ? "normal" : out;
}

std::optional<TFontStyles> parseStyle(std::string_view s) {
    const std::string l = lower(trim(s));
    if (l == "normal") return TFontStyles{0};
    TFontStyles style = 0;
    size_t start = 0;
    // Every '+'-separated word must be known; an empty word, as in "bold+" or an empty field,
    // makes the whole style invalid. "Bold + Italic" gives fsBold | fsItalic.
    while (start <= l.size()) {
        size_t end = l.find('+', start);
        if (end == std::string::npos) end = l.size();
        const std::string_view word = trim(std::string_view(l).substr(start, end - start));
        const auto known = std::find_if(std::begin(kStyleWords), std::end(kStyleWords),
                                        [&](const StyleWord& w) { return word == w.word; });
        if (known == std::end(kStyleWords)) return std::nullopt;
        style |= known->bit;
        // After the last word, start passes l.size(), which ends the loop.
        start = end + 1;
    }
    return style;
}

}  // namespace

TLookOptions ReadLookOptions(const TIniFile& ini) {
    TLookOptions o;
    o.FontName = std::string(trim(ini.IniRead(kFontSection, "Name", "")));
    const int size = ini.IniReadNumber(kFontSection, "Size", 0);
    // A size of 0 or less means the built-in size; any other value is clamped to
    // kMinFontSize..kMaxFontSize.
    o.FontSize = size <= 0 ? 0 : std::clamp(size, kMinFontSize, kMaxFontSize);
    // Only 1 selects redo; any other value, or a missing key, keeps delete-line.
    o.CtrlY = ini.IniReadNumber(kKeySection, "CtrlY", 0) == 1 ? TCtrlYKey::Redo : TCtrlYKey::DeleteLine;
    return o;
}

void WriteLookOptions(TIniFile& ini, const TLookOptions& options) {
    // The two sections are the program's own: what is built in leaves none.
    if (options.FontName.empty() && options.FontSize <= 0) {
        ini.IniClearSection(kFontSection);
    } else {
        // Otherwise each key is written or removed on its own, so a set name with the built-in
        // size leaves no Size key.
        if (options.FontName.empty()) ini.IniRemoveKey(kFontSection, "Name");
        else ini.IniWrite(kFontSection, "Name", options.FontName);
        if (options.FontSize <= 0) ini.IniRemoveKey(kFontSection, "Size");
        else ini.IniWriteNumber(kFontSection, "Size", options.FontSize);
    }
    // KeyMap holds only CtrlY, so delete-line is stored by removing the whole section.
    if (options.CtrlY == TCtrlYKey::Redo) ini.IniWriteNumber(kKeySection, "CtrlY", 1);
    else ini.IniClearSection(kKeySection);
}

std::string HighlighterSection(DocumentKind kind) { return std::string("Highlighter ") + KindStatusText(kind); }

std::string FormatAttributeLook(const TAttributeLook& look) {
    return formatColor(look.Foreground) + "," + formatColor(look.Background) + "," + formatStyle(look.Style);
}

TAttributeLook ParseAttributeLook(std::string_view value, const TAttributeLook& builtIn) {
    TAttributeLook look = builtIn;
    std::string_view fields[3];
    // Takes up to three comma-separated fields; missing ones stay empty, and text after a third
    // comma is dropped. Example: "#FF0000,,bold" gives foreground 0x000000FF, the built-in
    // background and bold.
    for (std::string_view& field : fields) {
        const size_t comma = value.find(',');
        field = value.substr(0, comma);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    // Each field falls back on its own: an empty or invalid field keeps the built-in value.
    if (const auto c = parseColor(fields[0])) look.Foreground = *c;
    if (const auto c = parseColor(fields[1])) look.Background = *c;
    if (const auto s = parseStyle(fields[2])) look.Style = *s;
    return look;
}

std::vector<TAttributeLook> AttributeLooks(const TCustomHighlighter& hl) {
    std::vector<TAttributeLook> looks;
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        const THighlighterAttributes* a = hl.AttributeAt(i);
        looks.push_back({a->Foreground(), a->Background(), a->Style()});
    }
    return looks;
}

void SetAttributeLooks(TCustomHighlighter& hl, const std::vector<TAttributeLook>& looks) {
    const int count = std::min(hl.AttributeCount(), static_cast<int>(looks.size()));
    // Only the first count looks are compared; when they match what the highlighter already has,
    // no configuration pass starts.
    if (std::equal(looks.begin(), looks.begin() + count, AttributeLooks(hl).begin())) return;
    hl.BeginConfiguration();
    for (int i = 0; i < count; ++i) {
        THighlighterAttributes* a = hl.AttributeAt(i);
        const TAttributeLook& look = looks[static_cast<size_t>(i)];
        a->SetForeground(look.Foreground);
        a->SetBackground(look.Background);
        a->SetStyle(look.Style);
    }
    hl.ConfigurationFinished();
}

std::vector<TAttributeLook> ReadAttributeLooks(const TIniFile& ini, DocumentKind kind, const TCustomHighlighter& hl,
                                               const std::vector<TAttributeLook>& builtIn) {
    std::vector<TAttributeLook> looks = builtIn;
    const std::string section = HighlighterSection(kind);
    // Attributes are matched to builtIn by index and to keys by name; an empty or missing value
    // keeps the built-in look.
    for (int i = 0; i < hl.AttributeCount() && i < static_cast<int>(looks.size()); ++i) {
        const std::string stored = ini.IniRead(section, hl.AttributeAt(i)->Name(), "");
        if (!stored.empty()) looks[static_cast<size_t>(i)] = ParseAttributeLook(stored, builtIn[static_cast<size_t>(i)]);
    }
    return looks;
}

void WriteAttributeLooks(TIniFile& ini, DocumentKind kind, const TCustomHighlighter& hl,
                         const std::vector<TAttributeLook>& looks, const std::vector<TAttributeLook>& builtIn) {
    const std::string section = HighlighterSection(kind);
    // The section is cleared first, so a look set back to its built-in value loses its key; after
    // that, only looks that differ are written.
    ini.IniClearSection(section);
    for (int i = 0; i < hl.AttributeCount() && i < static_cast<int>(looks.size()) && i < static_cast<int>(builtIn.size());
         ++i) {
        const TAttributeLook& look = looks[static_cast<size_t>(i)];
        if (look != builtIn[static_cast<size_t>(i)])
            ini.IniWrite(section, hl.AttributeAt(i)->Name(), FormatAttributeLook(look));
    }
}

}  // namespace pelm
