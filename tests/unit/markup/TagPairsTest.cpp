// Tag pairs over nested, unclosed, void, self-closing, commented and scripted
// markup, in HTML (names in any case) and XML (names exact), and the elements
// open at a place.
#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "core/markup/TagPairs.h"

namespace pelm::test {
namespace {

// The caret marks a tag's name; "^" marks the expected partner's "<" ("" : none).
struct PairCase {
    const char* marked;
    DocumentKind kind;
    // The document text from the partner's "<" is compared for this string's length, so trailing
    // characters such as "!" or "." tell apart equal tags that follow each other.
    const char* partnerAt;  // the text from the partner's "<" on, or "" for none
};

const PairCase kPairs[] = {
    {"<d|iv><p>x</p></div>", DocumentKind::HTML, "</div>"},
    {"<div><p>x</p></d|iv>", DocumentKind::HTML, "<div><p>"},
    {"<div><div>a</div></div|>", DocumentKind::HTML, "<div><div>"},
    {"<di|v><div>a</div></div>!", DocumentKind::HTML, "</div>!"},
    {"<d|iv>\n  <div>\n  </div>\n</div>.", DocumentKind::HTML, "</div>."},
    {"<ul>\n<l|i>one\n<li>two\n</ul>", DocumentKind::HTML, ""},        // left open
    {"<ul>\n<li>one\n<l|i>two</li>\n</ul>", DocumentKind::HTML, "</li>\n</ul>"},
    {"<u|l>\n<li>one\n<li>two\n</ul>", DocumentKind::HTML, "</ul>"},     // open items end with it
    {"<p|>a<b>b</p>", DocumentKind::HTML, "</p>"},
    {"<TABLE|><tr><td>x</td></tr></table>", DocumentKind::HTML, "</table>"},
    {"<b|r><p>x</p>", DocumentKind::HTML, ""},                          // void
    {"<im|g src=x></img>", DocumentKind::HTML, ""},
    {"<d|iv><!-- </div> --></div>.", DocumentKind::HTML, "</div>."},
    {"<div><!-- <div> --></d|iv>", DocumentKind::HTML, "<div><!--"},
    {"<d|iv><script>if (a</div>) {}</script></div>.", DocumentKind::HTML, "</div>."},
    {"<d|iv><script>\nvar s = '<div>';\n</script></div>", DocumentKind::HTML, "</div>"},
    {"<d|iv><style>p{}</style></div>", DocumentKind::HTML, "</div>"},
    {"<s|pan>text</div>", DocumentKind::HTML, ""},                      // a stray closing tag ends it
    {"<div\n  class=\"x\"\n><s|pan></span></div>", DocumentKind::HTML, "</span></div>"},
    {"<a><b|/><b>x</b></a>", DocumentKind::XML, ""},                    // self-closing
    {"<a><b|><c/></b></a>", DocumentKind::XML, "</b></a>"},
    {"<B|><b>x</b></B>", DocumentKind::XML, "</B>"},                    // case counts in XML
    {"<x|:item>a</x:item>", DocumentKind::XML, "</x:item>"},
    {"<o|l\n  start=\"3\"\n/><ol></ol>", DocumentKind::XML, ""},
    {"<?php if ($a) { ?><d|iv><?php } ?></div>", DocumentKind::PHP, "</div>"},
    {"<div><?php echo '</div>'; ?></d|iv>", DocumentKind::PHP, "<div><?php"},
};

TEST(TagPairsTest, Partners) {
    for (const PairCase& c : kPairs) {
        SCOPED_TRACE(c.marked);
        MarkupDoc doc(c.marked, c.kind);
        // The shipped index gives the pairing its void elements, such as br and img.
        TTagPairs pairs(doc.assist.Source(), &ShippedIndex());
        const std::optional<TTagRef> tag = pairs.TagAt(doc.assist.Caret());
        // Every row needs a tag at the caret, including those whose tag has no partner.
        ASSERT_TRUE(tag.has_value());
        const std::optional<TTagRef> partner = pairs.Partner(*tag);
        if (!*c.partnerAt) {
            EXPECT_FALSE(partner.has_value());
            continue;
        }
        ASSERT_TRUE(partner.has_value());
        const std::string text = doc.editor.Lines().Text();
        // The partner's "<" as an offset into the text (lines joined by CR LF).
        size_t offset = 0;
        for (int l = 0; l < partner->Line; ++l) offset += doc.editor.Lines().Line(l).size() + 2;
        offset += static_cast<size_t>(partner->Start);
        std::string want = c.partnerAt;
        // Each "\n" in the row becomes "\r\n" to match Text(); adding 2 moves past the inserted
        // pair so the same line break is not found again.
        for (size_t i = 0; (i = want.find('\n', i)) != std::string::npos; i += 2) want.replace(i, 1, "\r\n");
        EXPECT_EQ(text.substr(offset, want.size()), want);
        // And back.
        const std::optional<TTagRef> back = pairs.Partner(*partner);
        ASSERT_TRUE(back.has_value());
        // The partner's partner must be the original tag, so the pairing holds in both directions.
        EXPECT_EQ(back->Line, tag->Line);
        EXPECT_EQ(back->Start, tag->Start);
    }
}

TEST(TagPairsTest, OpenElementsInnermostFirst) {
    struct Case {
        const char* marked;
        DocumentKind kind;
        std::vector<std::string> open;
    };
    const Case cases[] = {
        {"<html><body><div class=a>|", DocumentKind::HTML, {"div", "body", "html"}},
        {"<ul><li>a</li>|</ul>", DocumentKind::HTML, {"ul"}},
        {"<ul><li>a<li>b|", DocumentKind::HTML, {"li", "li", "ul"}},
        {"<p>a<br><img src=x>|", DocumentKind::HTML, {"p"}},
        {"<div><!-- <span> -->|", DocumentKind::HTML, {"div"}},
        {"<div><script>a<b;</script>|", DocumentKind::HTML, {"div"}},
        {"<Table><tr>|", DocumentKind::HTML, {"tr", "Table"}},
        {"<a><b/><c>|", DocumentKind::XML, {"c", "a"}},
        {"<a><b></b>|", DocumentKind::XML, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked);
        MarkupDoc doc(c.marked, c.kind);
        TTagPairs pairs(doc.assist.Source(), &ShippedIndex());
        std::vector<std::string> names;
        // Names are collected innermost first; in "<ul><li>a<li>b" the first li stays open after
        // the second one starts, so both appear.
        for (const TTagRef& t : pairs.OpenElements(doc.assist.Caret(), 10)) names.push_back(t.Name);
        EXPECT_EQ(names, c.open);
    }
}

TEST(TagPairsTest, SearchesGiveUpAtTheirBound) {
    std::string text = "<div>";
    for (int i = 0; i < 2000; ++i) text += "\n<p>line</p>";
    text += "\n</div>";
    MarkupDoc doc(text);
    // The caret goes on the first line, inside the name of the opening <div>.
    doc.editor.SetCaretPos(TBufferCoord{3, 1});
    TTagPairs pairs(doc.assist.Source(), &ShippedIndex());
    const std::optional<TTagRef> tag = pairs.TagAt(doc.assist.Caret());
    ASSERT_TRUE(tag.has_value());
    // With a bound of 1000 the search stops before reaching the closing tag 2001 lines away and
    // reports no partner.
    EXPECT_FALSE(pairs.Partner(*tag, 1000).has_value());
    const std::optional<TTagRef> far = pairs.Partner(*tag, kUnboundedSearch);
    ASSERT_TRUE(far.has_value());
    // Line counts from zero, as in the offset computation of the Partners test.
    EXPECT_EQ(far->Line, 2001);
}

}  // namespace
}  // namespace pelm::test
