// Finding the encoding a text declares, telling whether it agrees with the
// encoding the file is written in, and the label that replaces it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding/EncodingDeclaration.h"

using namespace pelm;
using namespace pelm::encoding;

namespace {

// Splits on LF only, so a CR stays at the end of its line. Text ending in LF gives a last empty
// line, and empty text gives one empty line: "a\nb\n" becomes {"a", "b", ""}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// FindDeclarationSites reads the text one line at a time through the callback, which returns a
// view into `lines`. That vector must stay alive and unchanged for the whole call, which holds
// here because it is local and const.
std::vector<DeclarationSite> Find(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    return FindDeclarationSites(static_cast<int>(lines.size()),
                                [&](int i) { return std::string_view(lines[static_cast<size_t>(i)]); });
}

}  // namespace

// Each expected site is kind, line, column and label, with line and column counted from 1. The
// column marks the label's first character, past any quote: in "<meta charset=cp1251>" the '=' is
// at 14, so "cp1251" starts at 15. In "  <meta charset=\"utf-8\">" the quote is at 17, so the
// label starts at 18.
TEST(EncodingDeclaration, FindsEachKindWithItsPlace) {
    using K = DeclarationKind;
    struct Case {
        const char* text;
        std::vector<DeclarationSite> sites;
    } cases[] = {
        {"<!DOCTYPE html>\n<html>\n<head>\n  <meta charset=\"utf-8\">", {{K::MetaCharset, 4, 18, "utf-8"}}},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
         {{K::HttpEquiv, 1, 61, "windows-1251"}}},
        {"<META CONTENT='text/html;charset=KOI8-R' HTTP-EQUIV='Content-Type'>", {{K::HttpEquiv, 1, 34, "KOI8-R"}}},
        {"<meta charset=cp1251>", {{K::MetaCharset, 1, 15, "cp1251"}}},
        {"  <?xml version=\"1.0\" encoding='windows-1251'?>\n<root/>", {{K::XmlEncoding, 1, 33, "windows-1251"}}},
        {"@charset \"UTF-8\";\nbody {}", {{K::CssCharset, 1, 11, "UTF-8"}}},
        // An XHTML page: the XML declaration and the meta tag both count.
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><head>\n<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=utf-8\" />",
         {{K::XmlEncoding, 1, 31, "utf-8"}, {K::HttpEquiv, 3, 61, "utf-8"}}},
        // A meta tag over two lines.
        {"<meta\n  charset=\"utf-8\">", {{K::MetaCharset, 2, 12, "utf-8"}}},
        // Only at the start: an XML declaration or @charset further down is text.
        {"<root/>\n<?xml version=\"1.0\" encoding=\"utf-8\"?>", {}},
        {"body {}\n@charset \"utf-8\";", {}},
        // Other meta tags, a charset without a value, no declaration at all.
        {"<meta name=\"viewport\" content=\"width=device-width\">", {}},
        {"<meta charset=>", {}},
        {"<p>charset=utf-8</p>", {}},
        {"", {}},
    };
    // The text is streamed into the failure message, so a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(Find(c.text), c.sites) << c.text;
}

// The declaration follows a line of 5000 bytes in the first check and 3000 in the second. Only the
// second is found, so the scan's cut-off lies between the two offsets.
TEST(EncodingDeclaration, LooksOnlyIntoTheFirstKilobytes) {
    const std::string filler(5000, 'x');
    EXPECT_TRUE(Find(filler + "\n<meta charset=\"utf-8\">").empty());
    EXPECT_EQ(Find(std::string(3000, 'x') + "\n<meta charset=\"utf-8\">").size(), 1u);
}

// Each label is wrapped in a single MetaCharset site. An empty DisagreeingSites result means
// agreement. Aliases such as cp1251 and x-cp1251 agree with Windows1251, the BOM flag of Utf8 is
// ignored, and an unknown label always disagrees.
TEST(EncodingDeclaration, AgreementIgnoresSpellingAndByteOrderMark) {
    struct Case {
        const char* label;
        TextEncoding encoding;
        bool agrees;
    } cases[] = {
        {"utf-8", Utf8(false), true},      {"UTF8", Utf8(true), true},          {"windows-1251", Windows1251(), true},
        {"cp1251", Windows1251(), true},   {"x-cp1251", Windows1251(), true},   {"koi8-r", Koi8R(), true},
        {"ibm866", Cp866(), true},         {"utf-16le", Utf16Le(), true},       {"windows-1251", Utf8(false), false},
        {"utf-8", Windows1251(), false},   {"no-such-charset", Utf8(false), false}, {"utf-8", Utf16Le(), false},
    };
    for (const Case& c : cases) {
        const std::vector<DeclarationSite> sites{{DeclarationKind::MetaCharset, 1, 1, c.label}};
        EXPECT_EQ(DisagreeingSites(sites, c.encoding).empty(), c.agrees) << c.label << " / " << c.encoding.name;
    }
}

// DeclarationLabel copies only the case of the label it replaces. An all-capitals "WINDOWS-1251"
// yields "UTF-8", while a mixed "Utf-8" or an empty label yields lowercase. Each label is then
// checked to read back as its own encoding.
TEST(EncodingDeclaration, LabelsAsTheWebWritesThemAndKeepCapitals) {
    struct Case {
        TextEncoding encoding;
        const char* replaced;
        const char* label;
    } cases[] = {
        {Utf8(false), "windows-1251", "utf-8"}, {Utf8(true), "", "utf-8"},
        {Windows1251(), "utf-8", "windows-1251"}, {Koi8R(), "utf-8", "koi8-r"},
        {Cp866(), "utf-8", "ibm866"},           {Iso88595(), "utf-8", "iso-8859-5"},
        {Utf16Be(), "utf-8", "utf-16be"},        {Utf8(false), "WINDOWS-1251", "UTF-8"},
        {Windows1251(), "Utf-8", "windows-1251"},
    };
    for (const Case& c : cases) {
        const std::string label = DeclarationLabel(c.encoding, c.replaced);
        EXPECT_EQ(label, c.label);
        // What is written reads back as the encoding.
        const std::vector<DeclarationSite> sites{{DeclarationKind::MetaCharset, 1, 1, label}};
        EXPECT_TRUE(DisagreeingSites(sites, c.encoding).empty()) << label;
    }
}
