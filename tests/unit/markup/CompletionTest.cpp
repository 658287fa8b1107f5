// The completion lists for each trigger, their order and filtering, and
// accepting an entry as one undo step.
#include <gtest/gtest.h>

#include <fstream>

#include "MarkupFixture.h"
#include "core/authoring/CharList.h"
#include "core/markup/Completion.h"
#include "support/TempDir.h"

namespace pelm::test {
namespace {

// Colour items are shown as "<mixer>" so lists can be compared by label. At most `max` labels are
// taken, in list order.
std::vector<std::string> Labels(const TCompletion& c, size_t max = 1000) {
    std::vector<std::string> out;
    for (const TCompletionItem& i : c.Items)
        if (out.size() < max) out.push_back(i.Kind == TCompletionKind::Colour ? "<mixer>" : i.Label);
    return out;
}

// Returns the first item whose label matches exactly, case included, or null. Several tests rely
// on the null to show an entry is left out.
const TCompletionItem* Find(const TCompletion& c, const std::string& label) {
    for (const TCompletionItem& i : c.Items)
        if (i.Label == label) return &i;
    return nullptr;
}

// CompletionAtCaret reads only the settings passed in, so the assist's own UpperCaseTags is copied
// in. That is how changing doc.assist.Settings() later in a test affects the list.
TCompletion At(MarkupDoc& doc, TCompletionSettings s = {}) {
    s.UpperCaseTags = doc.assist.Settings().UpperCaseTags;
    return doc.assist.CompletionAtCaret(s);
}

TEST(CompletionTest, TagNamesInListOrderAndInTheChosenCase) {
    MarkupDoc doc("<p><|");
    TCompletion c = At(doc);
    EXPECT_EQ(c.Zone, TMarkupZone::TagName);
    const std::vector<std::string> first = Labels(c, 3);
    // The names keep the library's list order, not alphabetical order: html, head and title come
    // first.
    EXPECT_EQ(first, (std::vector<std::string>{"html", "head", "title"}));
    const TCompletionItem* table = Find(c, "table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Text, "table");
    EXPECT_FALSE(table->Description.empty());
    for (const char* added : {"rp", "hgroup", "menu", "search", "slot"}) EXPECT_NE(Find(c, added), nullptr) << added;
    // In upper case, the Label changes too, so the lower-case label is no longer found.
    doc.assist.Settings().UpperCaseTags = true;
    c = At(doc);
    EXPECT_NE(Find(c, "TABLE"), nullptr);
    EXPECT_EQ(Find(c, "table"), nullptr);
}

// Only elements still open at the caret are offered, innermost first. The closed li and b are
// skipped, and the item's Text keeps the case of the opening tag and adds the '>'.
TEST(CompletionTest, ClosingTagOffersTheInnermostOpenElementFirst) {
    MarkupDoc doc("<Div><ul><li>one</li>\n<li><b>x</b></|");
    const TCompletion c = At(doc);
    const std::vector<std::string> first = Labels(c, 3);
    EXPECT_EQ(first, (std::vector<std::string>{"li", "ul", "Div"}));
    EXPECT_EQ(c.Items[2].Text, "Div>");  // written as it was opened
    // Then the library's tags that have a closing tag.
    EXPECT_NE(Find(c, "table"), nullptr);
    // br has no closing tag, so it is left out of the library tags offered after the open
    // elements.
    EXPECT_EQ(Find(c, "br"), nullptr);
}

// An attribute already written (name) is left out. A boolean attribute inserts its bare name,
// while any other attribute inserts name="" with CaretOffset 7, which is the length of value=" and
// so lands between the quotes.
TEST(CompletionTest, AttributesOfTheTagOwnFirstPresentLeftOutObsoleteLast) {
    MarkupDoc doc("<input name=q |>");
    const TCompletion c = At(doc);
    ASSERT_FALSE(c.Empty());
    EXPECT_EQ(c.Items[0].Label, "type");
    EXPECT_EQ(Find(c, "name"), nullptr);
    const TCompletionItem* checked = Find(c, "checked");
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->Text, "checked");  // a boolean attribute takes no value
    const TCompletionItem* value = Find(c, "value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Text, "value=\"\"");
    EXPECT_EQ(value->CaretOffset, 7);
    // Global attributes come after the tag's own.
    auto index = [&](const char* label) {
        for (size_t i = 0; i < c.Items.size(); ++i)
            if (c.Items[i].Label == label) return static_cast<int>(i);
        return -1;
    };
    // alt is input's own attribute and comes before the global class, and the global attributes
    // keep their own order (class before lang).
    EXPECT_LT(index("alt"), index("class"));
    EXPECT_LT(index("class"), index("lang"));

    MarkupDoc table("<table |");
    const TCompletion t = At(table);
    ASSERT_FALSE(t.Empty());
    EXPECT_FALSE(t.Items.front().Obsolete);
    EXPECT_EQ(t.Items.front().Label, "class");
    // Obsolete attributes are sorted after all the others, so the list both starts and ends
    // according to that flag.
    EXPECT_TRUE(t.Items.back().Obsolete);
    const TCompletionItem* border = Find(t, "border");
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(border->Obsolete);

    // An unknown element gets the global attributes.
    MarkupDoc custom("<my-card |");
    EXPECT_EQ(Labels(At(custom), 2), (std::vector<std::string>{"class", "id"}));
    // An attribute name before an "=" gets its name only.
    MarkupDoc named("<a hr|=\"x\">");
    const TCompletion attributes = At(named);
    const TCompletionItem* href = Find(attributes, "href");
    ASSERT_NE(href, nullptr);
    EXPECT_EQ(href->Text, "href");
}

TEST(CompletionTest, ValuesColourMixerAndFiles) {
    MarkupDoc input("<input type=\"|\">");
    const std::vector<std::string> types = Labels(At(input), 10);
    // The value list for type is in alphabetical order. The first ten are compared.
    EXPECT_EQ(types, (std::vector<std::string>{"button", "checkbox", "file", "hidden", "image", "password", "radio",
                                               "reset", "submit", "text"}));
    MarkupDoc target("<a target=|");
    const TCompletion t = At(target);
    ASSERT_FALSE(t.Empty());
    EXPECT_EQ(t.Items[0].Text, "\"_blank\"");  // no quote typed yet: the value brings its quotes

    MarkupDoc colour("<font color=\"|\">");
    const TCompletion c = At(colour);
    ASSERT_FALSE(c.Empty());
    // The colour mixer entry goes last in a colour attribute, even after a '#' has been typed.
    EXPECT_EQ(c.Items.back().Kind, TCompletionKind::Colour);
    MarkupDoc bg("<body bgcolor=\"#|\">");
    EXPECT_EQ(At(bg).Items.back().Kind, TCompletionKind::Colour);

    TempDir dir;
    const std::string folder = dir.path + "/";
    ::mkdir((folder + "img").c_str(), 0755);
    // The hidden file is never listed. Folders come first with a trailing '/', then files in name
    // order.
    for (const char* f : {"index.html", "about.html", "img/logo.png", "img/photo.jpg", ".hidden"})
        std::ofstream(folder + f) << "x";
    TCompletionSettings s;
    s.DocumentFolder = folder;
    MarkupDoc link("<a href=\"|\">");
    EXPECT_EQ(Labels(At(link, s)), (std::vector<std::string>{"img/", "about.html", "index.html"}));
    MarkupDoc sub("<img src=\"img/p|\">");
    const TCompletion files = At(sub, s);
    // A path already typed lists the contents of that subfolder with the prefix kept. The filter
    // on "img/p" keeps only photo.jpg (index 1).
    EXPECT_EQ(Labels(files), (std::vector<std::string>{"img/logo.png", "img/photo.jpg"}));
    EXPECT_EQ(FilterCompletion(files.Items, "img/p"), (std::vector<int>{1}));
    // A document without a file has no folder to list.
    EXPECT_TRUE(At(link).Empty());
    // Nothing above the document's folder.
    MarkupDoc up("<a href=\"../|\">");
    // The "../" leads above DocumentFolder, so the list is empty rather than listing the parent.
    EXPECT_TRUE(At(up, s).Empty());
}

TEST(CompletionTest, EntitiesFromTheCharacterList) {
    // Only entries whose text is an entity reference are offered, so "Raw" with text "x" is
    // dropped. The entry's name becomes the Description.
    const std::vector<TCharEntry> chars = {{"Space", "&nbsp;"}, {"Copy", "&copy;"}, {"Rouble", "&#8381;"}, {"Raw", "x"}};
    TCompletionSettings s;
    s.Chars = &chars;
    MarkupDoc doc("a &|");
    const TCompletion c = At(doc, s);
    EXPECT_EQ(Labels(c), (std::vector<std::string>{"&nbsp;", "&copy;", "&#8381;"}));
    EXPECT_EQ(c.Items[1].Description, "Copy");
    MarkupDoc typed("a &co|");
    const TCompletion t = At(typed, s);
    // "&co" is a prefix of &copy; alone, so the filter keeps only index 1.
    EXPECT_EQ(FilterCompletion(t.Items, "&co"), (std::vector<int>{1}));
    // Not inside a tag.
    MarkupDoc tag("<a title=&|");
    EXPECT_TRUE(At(tag, s).Empty());
}

// Property Text carries ": " so accepting leaves the caret ready for the value.
TEST(CompletionTest, CssPropertiesAndValues) {
    MarkupDoc css("p { dis| }", DocumentKind::CSS);
    const TCompletion c = At(css);
    ASSERT_FALSE(c.Empty());
    EXPECT_EQ(c.Items[0].Label, "azimuth");  // the CSS highlighter's list order
    const TCompletionItem* display = Find(c, "display");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Text, "display: ");
    EXPECT_FALSE(display->Description.empty());
    // The shipped index holds 122 properties, and the loop requires every one of them to have a
    // comment.
    EXPECT_EQ(ShippedIndex().CssProperties().size(), 122u);
    for (const TCssPropertyInfo& p : ShippedIndex().CssProperties()) EXPECT_FALSE(p.Comment.empty()) << p.Name;

    // The values are offered both inside a style attribute and inside a style element, taken from
    // the property before the colon.
    MarkupDoc value("<p style=\"display: |\">");
    const std::vector<std::string> values = Labels(At(value), 3);
    EXPECT_EQ(values, (std::vector<std::string>{"block", "inline", "inline-block"}));
    MarkupDoc block("<style>\nh1 { text-align: | }\n</style>");
    EXPECT_NE(Find(At(block), "center"), nullptr);
}

// With no tag library, XML names are collected from the document in order of first appearance. The
// closing list starts with the innermost open element: catalog, since book is closed.
TEST(CompletionTest, XmlNamesFromTheDocument) {
    MarkupDoc doc("<catalog>\n<book id=\"1\"><title>A</title></book>\n<|", DocumentKind::XML);
    EXPECT_EQ(Labels(At(doc)), (std::vector<std::string>{"catalog", "book", "title"}));
    MarkupDoc closing("<catalog>\n<book></book>\n</|", DocumentKind::XML);
    const TCompletion c = At(closing);
    ASSERT_FALSE(c.Empty());
    EXPECT_EQ(c.Items[0].Text, "catalog>");
}

TEST(CompletionTest, NothingInCommentsScriptsAndPhp) {
    // No list is given inside a comment, inside script code, right after a quoted value with no
    // space before the caret, or in text after a closed tag.
    for (const char* marked : {"<!-- <|", "<script>\nif (a <|", "<a href=\"x\"|>", "<p>x</p>|"}) {
        MarkupDoc doc(marked);
        EXPECT_TRUE(At(doc).Empty()) << marked;
    }
    MarkupDoc php("<?php $x = '<|';", DocumentKind::PHP);
    EXPECT_TRUE(At(php).Empty());
    MarkupDoc off("<|");
    // With Completion off, even a bare "<" gives nothing.
    off.assist.Settings().Completion = false;
    EXPECT_TRUE(At(off).Empty());
}

// Prefix matches come first in list order, compared without case, so "TH" matches "t". Substring
// matches follow ("stable", "caption"). The colour item is kept last whatever the filter, and an
// empty filter keeps all items in order.
TEST(CompletionTest, FilterByPrefixThenSubstring) {
    std::vector<TCompletionItem> items;
    for (const char* l : {"table", "tbody", "stable", "TH", "caption"}) items.push_back({l, l, -1, {}, TCompletionKind::Tag});
    items.push_back({"", "", -1, "", TCompletionKind::Colour});
    EXPECT_EQ(FilterCompletion(items, "t"), (std::vector<int>{0, 1, 3, 2, 4, 5}));
    EXPECT_EQ(FilterCompletion(items, "TAB"), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(FilterCompletion(items, "xyz"), (std::vector<int>{5}));
    EXPECT_EQ(FilterCompletion(items, ""), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Accepting replaces the whole word around the caret and places the caret by the item's offset, as
// one undo step. A '{' in the marked text selects a CSS document.
TEST(CompletionTest, AcceptingIsOneUndoStep) {
    struct Case {
        const char* marked;
        const char* label;
        const char* expected;
    };
    const Case cases[] = {
        {"<ta|", "table", "<table|"},
        {"<ta|ble>", "tbody", "<tbody|>"},  // the rest of the name goes too
        {"<a |>", "href", "<a href=\"|\">"},
        {"<input |>", "checked", "<input checked|>"},
        {"<a target=\"_b|\">", "_blank", "<a target=\"_blank\"|>"},
        {"<a target=|>", "_top", "<a target=\"_top\"|>"},
        {"<ul><li></|", "li", "<ul><li></li>|"},
        {"p { dis| }", "display", "p { display: | }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked);
        const bool css = std::string(c.marked).find('{') != std::string::npos;
        MarkupDoc doc(c.marked, css ? DocumentKind::CSS : DocumentKind::HTML);
        const std::string before = doc.editor.Lines().Text();
        const TCompletion list = At(doc);
        const TCompletionItem* item = Find(list, c.label);
        ASSERT_NE(item, nullptr);
        // One Undo must restore the text exactly, so the replacement and the inserted quotes or
        // closing text form a single step.
        ASSERT_TRUE(doc.assist.Accept(list, *item));
        EXPECT_EQ(doc.Show(), c.expected);
        doc.editor.Undo();
        EXPECT_EQ(doc.editor.Lines().Text(), before);
    }
}

}  // namespace
}  // namespace pelm::test
