// The token query and the context built on it, over every place the markup
// aids distinguish: text, tag names, attributes, values, comments, scripts,
// style blocks and attributes, PHP code, XML and CSS documents.
#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "core/markup/MarkupContext.h"

namespace pelm::test {
namespace {

using Z = TMarkupZone;

// One row of the table: a marked text whose "|" is the caret, the document kind that picks the
// highlighter in MarkupDoc, and the zone, typed word, tag and attribute the context must report at
// the caret.
struct Case {
    const char* marked;  // "|" the place asked about
    DocumentKind kind;
    Z zone;
    // Compared with the line text from ctx.WordStart up to the caret, so "" means the word starts
    // at the caret; "<ta|" gives "ta", and "<ta|ble>" gives "ta" too, since the rest of the name
    // after the caret is not part of the word.
    const char* word;       // the word typed before the caret
    const char* tag;        // "" when not asked
    const char* attribute;  // "" when not asked
};

// Rows run from HTML text, tag names and values through comments, scripts, style blocks and
// attributes, PHP, XML and CSS; the last row checks that a JavaScript document gives Z::None even
// when a string holds text that looks like a tag.
const Case kCases[] = {
    {"Hello| world", DocumentKind::HTML, Z::Text, "", "", ""},
    {"<p>text</p>|", DocumentKind::HTML, Z::Text, "", "", ""},
    {"a &nb|", DocumentKind::HTML, Z::Entity, "&nb", "", ""},
    {"<|", DocumentKind::HTML, Z::TagName, "", "", ""},
    {"<ta|", DocumentKind::HTML, Z::TagName, "ta", "ta", ""},
    {"<ta|ble>", DocumentKind::HTML, Z::TagName, "ta", "ta", ""},
    {"<my-el|", DocumentKind::HTML, Z::TagName, "my-el", "my-el", ""},
    {"<div></|", DocumentKind::HTML, Z::ClosingTagName, "", "", ""},
    {"<div></di|v>", DocumentKind::HTML, Z::ClosingTagName, "di", "di", ""},
    {"<a |", DocumentKind::HTML, Z::AttributeName, "", "a", ""},
    {"<a hr|", DocumentKind::HTML, Z::AttributeName, "hr", "a", ""},
    {"<a href=\"x\" |>", DocumentKind::HTML, Z::AttributeName, "", "a", ""},
    {"<a href=\"x\"|>", DocumentKind::HTML, Z::InTag, "", "a", ""},
    {"<a href=|", DocumentKind::HTML, Z::Value, "", "a", "href"},
    {"<a href= |", DocumentKind::HTML, Z::Value, "", "a", "href"},
    {"<a href=\"|", DocumentKind::HTML, Z::Value, "", "a", "href"},
    {"<a href=\"in|dex\">", DocumentKind::HTML, Z::Value, "in", "a", "href"},
    {"<a target='_b|'>", DocumentKind::HTML, Z::Value, "_b", "a", "target"},
    {"<a target=_b|>", DocumentKind::HTML, Z::Value, "_b", "a", "target"},
    {"<input\n  type=\"|\">", DocumentKind::HTML, Z::Value, "", "input", "type"},
    {"<input type=\"text\"\n  |>", DocumentKind::HTML, Z::AttributeName, "", "input", ""},
    {"<!-- <div| -->", DocumentKind::HTML, Z::Comment, "", "", ""},
    {"<!--\n<a |\n-->", DocumentKind::HTML, Z::Comment, "", "", ""},
    {"<script>\nif (a <b|) x = 1;\n</script>", DocumentKind::HTML, Z::Script, "", "", ""},
    {"<script src=\"x.js\"></script>\n<a |", DocumentKind::HTML, Z::AttributeName, "", "a", ""},
    {"<script src=|", DocumentKind::HTML, Z::Value, "", "script", "src"},
    {"<script>\nvar s;\n</|", DocumentKind::HTML, Z::ClosingTagName, "", "", ""},
    {"<style>\np { col| }\n</style>", DocumentKind::HTML, Z::CssProperty, "col", "", ""},
    {"<style>\np { color: re| }\n</style>", DocumentKind::HTML, Z::CssValue, "re", "", ""},
    {"<style>\np|\n</style>", DocumentKind::HTML, Z::CssSelector, "", "", ""},
    {"<p style=\"mar|\">", DocumentKind::HTML, Z::CssProperty, "mar", "p", ""},
    {"<p style=\"margin: 0; dis|\">", DocumentKind::HTML, Z::CssProperty, "dis", "p", ""},
    {"<p style=\"display: |\">", DocumentKind::HTML, Z::CssValue, "", "p", ""},
    {"<?php echo '<a |'; ?>", DocumentKind::PHP, Z::Php, "", "", ""},
    {"<?php if ($x) { ?>\n<a hr|\n<?php } ?>", DocumentKind::PHP, Z::AttributeName, "hr", "a", ""},
    {"<?php\n$a = 1;\n?>\n<ul><|", DocumentKind::PHP, Z::TagName, "", "", ""},
    {"<?php\n$a = '<b>';\n|", DocumentKind::PHP, Z::Php, "", "", ""},
    {"<a href=\"<?= $u ?>\" |>", DocumentKind::PHP, Z::AttributeName, "", "a", ""},
    {"<root><it|", DocumentKind::XML, Z::TagName, "it", "it", ""},
    {"<root></|", DocumentKind::XML, Z::ClosingTagName, "", "", ""},
    {"<!-- <x| -->", DocumentKind::XML, Z::Comment, "", "", ""},
    {"<?xml version=\"1.0\"|?>", DocumentKind::XML, Z::Other, "", "", ""},
    {"a { col| }", DocumentKind::CSS, Z::CssProperty, "col", "", ""},
    {"a {\n  color: bl|\n}", DocumentKind::CSS, Z::CssValue, "bl", "", ""},
    {"a:ho|ver { }", DocumentKind::CSS, Z::CssSelector, "", "", ""},
    {"a { /* col| */ }", DocumentKind::CSS, Z::CssOther, "", "", ""},
    {"a { content: \"x|\" }", DocumentKind::CSS, Z::CssOther, "", "", ""},
    {"var a = '<b |';", DocumentKind::JavaScript, Z::None, "", "", ""},
};

TEST(MarkupContextTest, EveryPlace) {
    for (const Case& c : kCases) {
        MarkupDoc doc(c.marked, c.kind);
        const TMarkupContext ctx = doc.assist.ContextAtCaret();
        SCOPED_TRACE(c.marked);
        // Both zones are cast to int so that a failure prints the zone as a number.
        EXPECT_EQ(static_cast<int>(ctx.Zone), static_cast<int>(c.zone));
        // ctx.Pos.Line is passed with one added, so it counts lines from zero while LineText
        // counts them from one.
        const std::string_view line = doc.editor.LineText(ctx.Pos.Line + 1);
        // The word is checked only when there is a zone and WordStart lies at or before the caret,
        // so the substring length below is never negative; WordStart equal to the caret yields an
        // empty word.
        if (ctx.Zone != Z::None && ctx.WordStart <= ctx.Pos.Pos) {
            // Worked example: in <a href="in|dex"> the caret is at 11 and the word starts at 9, so
            // substr(9, 2) gives "in".
            EXPECT_EQ(line.substr(static_cast<size_t>(ctx.WordStart), static_cast<size_t>(ctx.Pos.Pos - ctx.WordStart)),
                      c.word);
        }
        // An empty tag or attribute in the row means that field is not checked, not that the
        // context must report it empty.
        if (*c.tag) {
            EXPECT_EQ(ctx.Tag, c.tag);
        }
        if (*c.attribute) {
            EXPECT_EQ(ctx.Attribute, c.attribute);
        }
    }
}

TEST(MarkupContextTest, AttributesAlreadyThereAndCssProperty) {
    MarkupDoc doc("<input type=\"text\" name=x |checked>");
    const TMarkupContext ctx = doc.assist.ContextAtCaret();
    EXPECT_EQ(ctx.Zone, Z::AttributeName);
    // Attributes lists every attribute of the tag in the order they appear, including "checked",
    // which lies after the caret.
    EXPECT_EQ(ctx.Attributes, (std::vector<std::string>{"type", "name", "checked"}));

    // A CSS value runs on over a line break.
    MarkupDoc cssDoc("p {\n  font-family :\n    Ar|", DocumentKind::CSS);
    // The value starts on the third line while the property, written with a blank before its
    // colon, is on the second, so the lookup must cross the line break.
    const TMarkupContext c3 = cssDoc.assist.ContextAtCaret();
    EXPECT_EQ(c3.Zone, Z::CssValue);
    EXPECT_EQ(c3.CssProperty, "font-family");
}

TEST(MarkupContextTest, TokenQueryOnTheEditorsLink) {
    MarkupDoc doc("<body bgcolor=\"red\">\ntext");
    TCodeEditHighlighterLink* link = doc.editor.HighlighterLink();
    ASSERT_NE(link, nullptr);
    struct Probe {
        int pos;
        int kind;
        int start;
        int end;
    };
    // <  body  ' '  bgcolor  =  "red"  >
    const Probe probes[] = {
        {1, THTMLHighlighter::tkSymbol, 0, 1},     {3, THTMLHighlighter::tkKey, 1, 5},
        {5, THTMLHighlighter::tkKey, 1, 5},        {6, THTMLHighlighter::tkSpace, 5, 6},
        {9, THTMLHighlighter::tkIdentifier, 6, 13}, {14, THTMLHighlighter::tkSymbol, 13, 14},
        {16, THTMLHighlighter::tkValue, 14, 19},   {20, THTMLHighlighter::tkSymbol, 19, 20},
        {99, THTMLHighlighter::tkSymbol, 19, 20},
    };
    for (const Probe& p : probes) {
        TLinkToken t;
        // Each position maps to the token holding the character just before it: position 5 is the
        // end of "body", so it gives [1,5) and not the blank that starts there, and position 99,
        // past the line end, gives the last token, ">".
        ASSERT_TRUE(link->TokenAt(doc.editor.Lines(), 0, p.pos, t)) << p.pos;
        EXPECT_EQ(t.Kind, p.kind) << p.pos;
        EXPECT_EQ(t.Start, p.start) << p.pos;
        EXPECT_EQ(t.End, p.end) << p.pos;
    }
    TLinkToken t;
    // Position 0 has no character before it, so no token is found.
    EXPECT_FALSE(link->TokenAt(doc.editor.Lines(), 0, 0, t));
    // The second line starts in text, as the stored state of the first says.
    ASSERT_TRUE(link->TokenAt(doc.editor.Lines(), 1, 2, t));
    EXPECT_EQ(t.Kind, THTMLHighlighter::tkText);
    EXPECT_EQ(t.StateBefore, uint32_t{THTMLHighlighter::rsText});
}

TEST(MarkupContextTest, LongLineQueriesAgreeWithAShortScan) {
    // A line past the long-line size keeps its tokens; the answers are the
    // same as those of a scan from the line's start.
    std::string line;
    while (line.size() < 70000) line += "<p class=\"a\">x &amp; y</p>";
    MarkupDoc doc(line);
    TCodeEditHighlighterLink* link = doc.editor.HighlighterLink();
    // A separate highlighter scans the line from its start and serves as the reference for each
    // sampled token.
    THTMLHighlighter fresh;
    fresh.ResetState();
    fresh.StartLine(line, 0);
    int checked = 0;
    while (!fresh.AtLineEnd()) {
        const int start = fresh.TokenStart(), end = fresh.ScanPosition();
        // Only non-empty tokens whose start falls in the first 30 offsets of each 997-character
        // stretch are checked, which spreads the probes along the whole line; the token's end is
        // queried because, by the rule above, that position gives the token itself.
        if (end > start && start % 997 < 30) {
            TLinkToken t;
            ASSERT_TRUE(link->TokenAt(doc.editor.Lines(), 0, end, t));
            EXPECT_EQ(t.Start, start);
            EXPECT_EQ(t.End, end);
            EXPECT_EQ(t.Kind, fresh.TokenKind());
            ++checked;
        }
        fresh.NextToken();
    }
    // More than 50 samples ensure that the sampling did not skip most of the line.
    EXPECT_GT(checked, 50);
    // An edit of the line is seen by the next query.
    doc.editor.SetCaretPos(TBufferCoord{1, 1});
    // Typing 'x' at the first column of the first line puts text before the first "<".
    doc.editor.PerformCommand(ecChar, 'x');
    TLinkToken t;
    ASSERT_TRUE(link->TokenAt(doc.editor.Lines(), 0, 1, t));
    // Position 1 now holds the typed 'x', so tkText is returned only if the link's stored tokens
    // for the long line were updated after the edit.
    EXPECT_EQ(t.Kind, THTMLHighlighter::tkText);
}

}  // namespace
}  // namespace pelm::test
