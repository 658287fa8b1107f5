/*
 * Finds where a text names its own encoding and helps make those names agree with a chosen
 * encoding. FindDeclarationSites joins the first kWindow bytes of the lines with LF into a Head
 * that records where each line starts. It then runs the XML, CSS and meta scanners over that Head,
 * each appending sites, and sorts the result into text order. Head::site maps an offset in the
 * joined text back to a 1-based line and byte column. DisagreeingSites filters sites by parsing
 * their labels, and DeclarationLabel builds the label that replaces one.
 */
#include "core/encoding/EncodingDeclaration.h"

#include <algorithm>
#include <cstring>

namespace pelm::encoding {

namespace {

// How far into the text declarations are looked for (as far as the encoding
// detector looks into a file).
constexpr size_t kWindow = 4096;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive search of a lower-case needle.
size_t findNoCase(std::string_view hay, std::string_view needle, size_t from = 0) {
    // Written as an addition so that a needle longer than the rest of hay, or a from past its end,
    // gives npos instead of wrapping around.
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lowerAscii(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':';
}

struct Label {
    size_t at = std::string_view::npos;
    size_t length = 0;
};

// The label after blanks, "=", blanks and an optional quote, starting at pos.
Label labelAfterEquals(std::string_view s, size_t pos) {
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    // An empty Label (at is npos) means no declaration, and every caller tests at against npos.
    if (pos >= s.size() || s[pos] != '=') return {};
    ++pos;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    // Only the opening quote is skipped; the closing quote stops the label, so for = "utf-8" the
    // label is the five bytes of utf-8.
    if (pos < s.size() && (s[pos] == '"' || s[pos] == '\'')) ++pos;
    size_t end = pos;
    while (end < s.size() && isLabelChar(s[end])) ++end;
    if (end == pos) return {};
    return {pos, end - pos};
}

// The text's first kWindow bytes, lines joined by LF, and where each line starts in it.
struct Head {
    std::string text;
    std::vector<size_t> lineStarts;

    DeclarationSite site(DeclarationKind kind, Label l) const {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), l.at);
        const size_t index = static_cast<size_t>(after - lineStarts.begin()) - 1;
        return {kind, static_cast<int>(index) + 1, static_cast<int>(l.at - lineStarts[index]) + 1,
                text.substr(l.at, l.length)};
    }
};

void xmlDeclaration(const Head& h, std::vector<DeclarationSite>& out) {
    const std::string_view s = h.text;
    size_t start = 0;
    while (start < s.size() && isBlank(s[start])) ++start;
    // Only a declaration at the very start, after blanks, counts; compare at the end of s sees an
    // empty string and fails.
    if (s.compare(start, 5, "<?xml") != 0) return;
    // s is sliced to the declaration's end but still starts at 0, so positions stay offsets into
    // h.text, which site needs.
    const size_t end = std::min(s.find("?>", start), s.size());
    const size_t at = s.substr(0, end).find("encoding", start);
    if (at == std::string_view::npos) return;
    const Label l = labelAfterEquals(s.substr(0, end), at + 8);
    if (l.at != std::string_view::npos) out.push_back(h.site(DeclarationKind::XmlEncoding, l));
}

void cssCharset(const Head& h, std::vector<DeclarationSite>& out) {
    const std::string_view s = h.text;
    constexpr std::string_view kStart = "@charset \"";
    // Case-sensitive and with no blanks before it: @charset must be the first bytes of the text.
    if (s.substr(0, kStart.size()) != kStart) return;
    const size_t end = s.find('"', kStart.size());
    // An empty label ("") is not a site.
    if (end == std::string_view::npos || end == kStart.size()) return;
    out.push_back(h.site(DeclarationKind::CssCharset, {kStart.size(), end - kStart.size()}));
}

void metaCharsets(const Head& h, std::vector<DeclarationSite>& out) {
    const std::string_view s = h.text;
    // The tag keeps its start at 0 and is cut at '>', so a charset after the tag closes is never
    // taken as its own.
    for (size_t at = findNoCase(s, "<meta"); at != std::string_view::npos; at = findNoCase(s, "<meta", at + 5)) {
        const size_t end = std::min(s.find('>', at), s.size());
        const std::string_view tag = s.substr(0, end);
        const size_t cs = findNoCase(tag, "charset", at + 5);
        if (cs == std::string_view::npos) continue;
        const Label l = labelAfterEquals(tag, cs + 7);
        if (l.at == std::string_view::npos) continue;
        // An attribute of its own (blank before it), or a parameter inside the
        // http-equiv content ("text/html; charset=...").
        const DeclarationKind kind = isBlank(s[cs - 1]) && findNoCase(tag.substr(at, cs - at), "content") ==
                                                               std::string_view::npos
                                         ? DeclarationKind::MetaCharset
                                         : DeclarationKind::HttpEquiv;
        out.push_back(h.site(kind, l));
    }
}

// True only with at least one capital and no lower-case letter: "UTF-8" gives true, "8859" gives
// false.
bool allUpper(std::string_view s) {
    bool letters = false;
    for (char c : s) {
        if (c >= 'a' && c <= 'z') return false;
        if (c >= 'A' && c <= 'Z') letters = true;
    }
    return letters;
}

}  // namespace

std::vector<DeclarationSite> FindDeclarationSites(int lineCount, const std::function<std::string_view(int)>& line) {
    Head h;
    // Each line is cut to the room left, so the joined text never exceeds kWindow bytes, and lines
    // past the window are never read.
    for (int i = 0; i < lineCount && h.text.size() < kWindow; ++i) {
        if (i > 0) h.text += '\n';
        h.lineStarts.push_back(h.text.size());
        const std::string_view text = line(i);
        h.text.append(text.substr(0, kWindow - std::min(kWindow, h.text.size())));
    }
    std::vector<DeclarationSite> out;
    // With no lines there is nothing to scan, and site would read lineStarts[0].
    if (h.lineStarts.empty()) return out;
    xmlDeclaration(h, out);
    cssCharset(h, out);
    metaCharsets(h, out);
    // The scanners append by kind, not by position, so the sites are sorted by line and then
    // column.
    std::sort(out.begin(), out.end(), [](const DeclarationSite& a, const DeclarationSite& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return out;
}

std::vector<DeclarationSite> DisagreeingSites(const std::vector<DeclarationSite>& sites, const TextEncoding& e) {
    std::vector<DeclarationSite> out;
    for (const DeclarationSite& s : sites) {
        const std::optional<TextEncoding> named = ParseEncodingName(s.label);
        // A label ParseEncodingName does not know always counts as disagreeing; a known one is
        // compared by name alone.
        if (!named || named->name != e.name) out.push_back(s);
    }
    return out;
}

std::string DeclarationLabel(const TextEncoding& e, std::string_view replaced) {
    std::string label;
    if (IsUtf8(e)) label = "utf-8";
    else if (e.name == "CP1251") label = "windows-1251";
    else if (e.name == "CP866") label = "ibm866";
    else if (e.name == "ASCII") label = "us-ascii";
    else {
        label = e.name;
        for (char& c : label) c = lowerAscii(c);
    }
    // An empty replaced label has no capitals, so the lower-case label stays as it is.
    if (allUpper(replaced))
        for (char& c : label)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return label;
}

const char* DeclarationKindName(DeclarationKind kind) {
    switch (kind) {
        case DeclarationKind::XmlEncoding: return "<?xml encoding?>";
        case DeclarationKind::CssCharset: return "@charset";
        case DeclarationKind::MetaCharset: return "<meta charset>";
        case DeclarationKind::HttpEquiv: return "<meta http-equiv>";
    }
    return "";
}

}  // namespace pelm::encoding
