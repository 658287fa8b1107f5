// The markup aids while typing in an editor: auto-closing of tags and quotes
// (and where they stay quiet), the paired rename, abbreviations with their
// empty places, the jump to the partner tag and the element selection; each
// edit one undo step as the user sees it.
#include <gtest/gtest.h>

#include "MarkupFixture.h"

namespace pelm::test {
namespace {

// marked is the starting text with '|' as the caret, steps are the keys typed, and expected is
// what Show gives afterwards.
struct TypeCase {
    const char* marked;
    DocumentKind kind;
    const char* steps;
    const char* expected;
};

TEST(MarkupAssistTest, AutoCloseDecisions) {
    using K = DocumentKind;
    // A closing tag is added only when '>' ends the opening tag of a non-void element in markup,
    // keeping the name's case. It is not added after "/>", inside a quoted value, a comment,
    // script code or PHP code, or when the partner already follows. '/' after '<' completes the
    // innermost open element. A quote after '=' inside a tag gets its pair, typing the same quote
    // before a closing one steps over it, and the other kind of quote inside a value is typed
    // alone.
    const TypeCase cases[] = {
        {"|", K::HTML, "<div>", "<div>|</div>"},
        {"<Table|", K::HTML, ">", "<Table>|</Table>"},
        {"<a href=\"x\"|", K::HTML, ">", "<a href=\"x\">|</a>"},
        {"<a href=x|", K::HTML, ">", "<a href=x>|</a>"},
        {"<div\n  class=\"c\"|", K::HTML, ">", "<div\n  class=\"c\">|</div>"},
        {"<br|", K::HTML, ">", "<br>|"},
        {"<img src=x|", K::HTML, ">", "<img src=x>|"},
        {"<x-y/|", K::HTML, ">", "<x-y/>|"},
        {"</p|", K::HTML, ">", "</p>|"},
        {"<p|</p>", K::HTML, ">", "<p>|</p>"},
        {"<a title=\"|\"", K::HTML, ">", "<a title=\">|\""},
        {"<!-- <b|", K::HTML, ">", "<!-- <b>|"},
        {"<script>\nif (a <b|", K::HTML, ">", "<script>\nif (a <b>|"},
        {"<?php if ($a <b|", K::PHP, ">", "<?php if ($a <b>|"},
        {"<?php } ?><b|", K::PHP, ">", "<?php } ?><b>|</b>"},
        {"<!DOCTYPE html|", K::HTML, ">", "<!DOCTYPE html>|"},
        {"<note|", K::XML, ">", "<note>|</note>"},
        {"<ul><li>a</li><|", K::HTML, "/", "<ul><li>a</li></ul>|"},
        {"<Div><p>|", K::HTML, "</", "<Div><p></p>|"},
        {"<div>\n  <b>x</b>\n|", K::HTML, "</", "<div>\n  <b>x</b>\n</div>|"},
        {"|", K::HTML, "</", "</|"},
        {"<p><|b>", K::HTML, "/", "<p></|b>"},
        {"<script>\nvar a;\n<|", K::HTML, "/", "<script>\nvar a;\n</script>|"},
        {"<root><item>|", K::XML, "</", "<root><item></item>|"},
        {"<a href=|", K::HTML, "\"", "<a href=\"|\""},
        {"<a href=|>", K::HTML, "'", "<a href='|'>"},
        {"<a href=\"x|\"", K::HTML, "\"", "<a href=\"x\"|"},
        {"<a href=\"|\"", K::HTML, "x\"", "<a href=\"x\"|"},
        {"a=|", K::HTML, "\"", "a=\"|"},
        {"<a title=\"it|\"", K::HTML, "'", "<a title=\"it'|\""},
    };
    for (const TypeCase& c : cases) {
        MarkupDoc doc(c.marked, c.kind);
        EXPECT_EQ(doc.Keys(c.steps), c.expected) << c.marked << " + " << c.steps;
    }
}

// Each switch or mode leaves '>' and '"' as plain typing: the settings turned off, overwrite mode,
// column selection, and a non-markup document. A read-only editor inserts nothing at all.
TEST(MarkupAssistTest, SwitchesAndModes) {
    MarkupDoc tags("<div|");
    tags.assist.Settings().AutoCloseTags = false;
    EXPECT_EQ(tags.Keys(">"), "<div>|");
    MarkupDoc quotes("<a href=|");
    quotes.assist.Settings().AutoCloseQuotes = false;
    EXPECT_EQ(quotes.Keys("\""), "<a href=\"|");
    MarkupDoc overwrite("<div|");
    overwrite.editor.SetInsertMode(false);
    EXPECT_EQ(overwrite.Keys(">"), "<div>|");
    MarkupDoc column("<div|");
    column.editor.SetSelectionMode(smColumn);
    EXPECT_EQ(column.Keys(">"), "<div>|");
    MarkupDoc js("<div|", DocumentKind::JavaScript);
    EXPECT_EQ(js.Keys(">"), "<div>|");
    MarkupDoc readOnly("<div|");
    readOnly.editor.SetReadOnly(true);
    EXPECT_EQ(readOnly.Keys(">"), "<div|");
}

TEST(MarkupAssistTest, UndoAfterAutoCloseLeavesTheTypedCharacter) {
    MarkupDoc doc("|");
    doc.Keys("<b>");
    ASSERT_EQ(doc.Show(), "<b>|</b>");
    // The inserted "</b>" is an undo step of its own, so one Undo leaves the '>' the user typed.
    // Redo brings the closing tag back.
    doc.editor.Undo();
    EXPECT_EQ(doc.editor.Lines().Text(), "<b>");
    doc.editor.Redo();
    EXPECT_EQ(doc.editor.Lines().Text(), "<b></b>");

    MarkupDoc slash("<i>x|");
    slash.Keys("</");
    ASSERT_EQ(slash.Show(), "<i>x</i>|");
    slash.editor.Undo();
    EXPECT_EQ(slash.editor.Lines().Text(), "<i>x</");
}

// Lines().Text() joins lines with "\r\n", while the marked text uses "\n".
TEST(MarkupAssistTest, RenamingAnOpeningTagRenamesItsPartnerInOneUndoStep) {
    MarkupDoc doc("<div|>\n  <p>text</p>\n</div>");
    doc.Keys("{BS}{BS}{BS}section");
    EXPECT_EQ(doc.Show(), "<section|>\n  <p>text</p>\n</section>");
    // Each keystroke is one step that undoes both names.
    doc.editor.Undo();
    EXPECT_EQ(doc.editor.Lines().Text(), "<sectio>\r\n  <p>text</p>\r\n</sectio>");
    // The keys were 3 backspaces and 7 letters, so ten Undos in all, the one above plus these
    // nine, go back to the original div.
    for (int i = 0; i < 9; ++i) doc.editor.Undo();
    EXPECT_EQ(doc.editor.Lines().Text(), "<div>\r\n  <p>text</p>\r\n</div>");

    struct Case {
        const char* marked;
        const char* steps;
        const char* expected;
    };
    // The partner is found by nesting: in the second case the inner div pairs with the first
    // "</div>". Replacing a selected name renames too. A space ends the name, so nothing is
    // renamed. An edit in a closing tag is not carried to the opening one, and a tag with no
    // partner or inside a comment is renamed alone.
    const Case cases[] = {
        {"<b|>x</b> <b>y</b>", "r", "<br|>x</br> <b>y</b>"},
        {"<div><d|iv></div></div>", "{Del}x", "<div><dx|v></dxv></div>"},
        {"<[div]>x</div>", "p", "<p|>x</p>"},
        {"<p|>x</p>", " ", "<p |>x</p>"},         // the name stays: nothing to rename
        {"<li|>one\n<li>two\n</ul>", "x", "<lix|>one\n<li>two\n</ul>"},  // no partner
        {"<b>x</b|>", "r", "<b>x</br|>"},          // a closing tag leaves the opening one
        {"<b|>x</b>", "{BS}", "<|>x</>"},         // emptied, to be typed anew
        {"<!-- <b|>x</b> -->", "i", "<!-- <bi|>x</b> -->"},
        {"|<b>x</b>", "{BS}", "|<b>x</b>"},       // nothing before the caret
        {"<b>x</b>\n|<i>", "{BS}", "<b>x</b>|<i>"},
    };
    for (const Case& c : cases) {
        MarkupDoc d(c.marked);
        EXPECT_EQ(d.Keys(c.steps), c.expected) << c.marked;
    }
    MarkupDoc off("<b|>x</b>");
    off.assist.Settings().PairedRename = false;
    // With PairedRename off, only the opening tag changes.
    EXPECT_EQ(off.Keys("r"), "<br|>x</b>");
}

TEST(MarkupAssistTest, AbbreviationsExpandOnTab) {
    struct Case {
        const char* marked;
        const char* expected;
    };
    // The expansion keeps the line's leading whitespace, indents each child by four more spaces,
    // and puts the caret at the first empty place. Here img gets a src default. Where Tab stays a
    // plain Tab, the '~' run fills up to the next multiple of eight columns: "hello" (5) plus 3,
    // "x" (1) plus 7.
    const Case cases[] = {
        {"ul>li.item*3|", "<ul>\n    <li class=\"item\">|</li>\n    <li class=\"item\"></li>\n    <li class=\"item\"></li>\n</ul>"},
        {"  <div>p.note|", "  <div><p class=\"note\">|</p>"},
        {"Text a|", "Text <a href=\"|\"></a>"},
        {"\t\tnav>a*2|", "\t\t<nav>\n\t\t    <a href=\"|\"></a>\n\t\t    <a href=\"\"></a>\n\t\t</nav>"},
        {"input|", "<input type=\"text\">|"},
        {"img|", "<img src=\"|\">"},
        {"hello|", "hello~~~|"},           // not a tag: Tab is Tab
        {"<p class=\"ul>li|\">", "<p class=\"ul>li |\">"},
        {"<!-- ul>li| -->", "<!-- ul>li      | -->"},
        {"div>|", "div>~~~~|"},               // not complete: Tab is Tab
        {"x|", "x~~~~~~~|"},
    };
    for (const Case& c : cases) {
        MarkupDoc doc(c.marked);
        EXPECT_EQ(doc.Keys("{Tab}"), c.expected) << c.marked;
    }
    MarkupDoc upper(".x|");
    upper.assist.Settings().UpperCaseTags = true;
    // UpperCaseTags also changes the implied name, so ".x" gives DIV.
    EXPECT_EQ(upper.Keys("{Tab}"), "<DIV class=\"x\">|</DIV>");
    MarkupDoc off("ul>li|");
    off.assist.Settings().Abbreviations = false;
    EXPECT_EQ(off.Keys("{Tab}"), "ul>li~~~|");
    MarkupDoc undo("p|");
    undo.Keys("{Tab}");
    undo.editor.Undo();
    // The expansion is one undo step, so one Undo brings back the abbreviation text.
    EXPECT_EQ(undo.editor.Lines().Text(), "p");
}

TEST(MarkupAssistTest, TabMovesThroughTheEmptyPlacesUntilTheUserTypesElsewhere) {
    MarkupDoc doc("|");
    // Written attributes come before the defaults, so the empty places are title, href, the
    // content of a, then the content of b. Text typed at one place shifts the later places by its
    // length before the next Tab.
    EXPECT_EQ(doc.Keys("a[title]+b{Tab}"), "<a title=\"|\" href=\"\"></a>\n<b></b>");
    EXPECT_EQ(doc.Keys("Hi{Tab}"), "<a title=\"Hi\" href=\"|\"></a>\n<b></b>");
    EXPECT_EQ(doc.Keys("x.html{BS}{Tab}"), "<a title=\"Hi\" href=\"x.htm\">|</a>\n<b></b>");
    EXPECT_EQ(doc.Keys("{Tab}"), "<a title=\"Hi\" href=\"x.htm\"></a>\n<b>|</b>");
    // The last place reached: Tab is Tab again.
    doc.Keys("{Tab}");
    EXPECT_NE(doc.editor.LineText(2), "<b></b>");
    EXPECT_EQ(doc.editor.CaretPos().Line, 2);

    MarkupDoc moved("ul>li*2|");
    moved.Keys("{Tab}{Down}{End}{Tab}");
    // Moving the caret with Down and End drops the remaining places, so the next Tab inserts plain
    // whitespace.
    EXPECT_EQ(moved.Show(), "<ul>\n    <li></li>\n    <li></li>~~~|\n</ul>");
}

TEST(MarkupAssistTest, JumpToPartnerAndSelectElement) {
    MarkupDoc doc("<div>\n  <p>te|xt</p>\n</div>");
    EXPECT_FALSE(doc.assist.JumpToPartner());  // not in a tag name
    // Each SelectElement grows the selection to the next enclosing element, with the caret at its
    // end, and it fails once no parent is left.
    ASSERT_TRUE(doc.assist.SelectElement());
    EXPECT_EQ(doc.Show(), "<div>\n  [<p>text</p>|]\n</div>");
    ASSERT_TRUE(doc.assist.SelectElement());
    EXPECT_EQ(doc.Show(), "[<div>\n  <p>text</p>\n</div>|]");
    EXPECT_FALSE(doc.assist.SelectElement());  // no parent

    MarkupDoc jump("<div>\n  <p>text</p>\n</d|iv>");
    // The jump keeps the caret's offset inside the name, going from "</d|iv>" to "<d|iv>" and
    // back.
    ASSERT_TRUE(jump.assist.JumpToPartner());
    EXPECT_EQ(jump.Show(), "<d|iv>\n  <p>text</p>\n</div>");
    ASSERT_TRUE(jump.assist.JumpToPartner());
    EXPECT_EQ(jump.Show(), "<div>\n  <p>text</p>\n</d|iv>");
    MarkupDoc unclosed("<l|i>x");
    // It returns true because the caret is in a tag name, yet with no partner the caret does not
    // move.
    EXPECT_TRUE(unclosed.assist.JumpToPartner());  // in a tag name: no bracket jump
    EXPECT_EQ(unclosed.Show(), "<l|i>x");

    MarkupDoc inTag("<ul>\n<li class=\"|a\">x</li>\n</ul>");
    ASSERT_TRUE(inTag.assist.SelectElement());
    EXPECT_EQ(inTag.Show(), "<ul>\n[<li class=\"a\">x</li>|]\n</ul>");
}

// Columns start at 1 and partnerStart is a 0-based offset. For "<div><b>x</b></div>", columns 2 to
// 5 (after '<' through the name) pair with "</div>" at offset 13, and column 11 (after the '<' of
// "</b>") pairs with "<b>" at 5. Column 1 (before '<'), column 6 (before "<b>") and column 20
// (line end) give no pair.
TEST(MarkupAssistTest, MatchingPairAtTheCaret) {
    MarkupDoc doc("<div><b>x</b></div>");
    struct Probe {
        int column;
        bool pair;
        int partnerStart;
    };
    const Probe probes[] = {{1, false, 0}, {2, true, 13}, {4, true, 13}, {5, true, 13}, {6, false, 0},
                            {8, true, 9},  {11, true, 5}, {15, true, 0}, {20, false, 0}};
    for (const Probe& p : probes) {
        doc.editor.SetCaretPos(TBufferCoord{p.column, 1});
        const auto pair = doc.assist.MatchingPair();
        EXPECT_EQ(pair.has_value(), p.pair) << p.column;
        if (pair && p.pair) {
            EXPECT_EQ(pair->second.Start, p.partnerStart) << p.column;
        }
    }
    // Clearing the document kind turns the matching off, even with the caret where column 2 paired
    // before.
    doc.assist.SetKind(std::nullopt);
    doc.editor.SetCaretPos(TBufferCoord{2, 1});
    EXPECT_FALSE(doc.assist.MatchingPair().has_value());
}

}  // namespace
}  // namespace pelm::test
