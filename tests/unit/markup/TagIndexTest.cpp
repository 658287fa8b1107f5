// The tag index against the library files: every tag of the list with its
// description, closing flag, attributes (own, global, obsolete), fixed values
// and kinds; the rules the library keeps; and reading the folder again only
// when its files change.
#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "core/authoring/TagLibrary.h"
#include "support/TempDir.h"

namespace pelm::test {
namespace {

// The loop still visits every attribute but keeps only the first max names in order; a max of 0
// yields an empty list.
std::vector<std::string> Names(const std::vector<TAttributeInfo>& attributes, size_t max = 100) {
    std::vector<std::string> out;
    for (const TAttributeInfo& a : attributes)
        if (out.size() < max) out.push_back(a.Name);
    return out;
}

TEST(TagIndexTest, EveryTagOfTheListMatchesItsDescriptionFile) {
    const TTagIndex& index = ShippedIndex();
    // Header entries of the list, such as ">Group" lines, are skipped; every other entry must be
    // found in the index.
    const std::vector<std::string> list = LoadTagList(LibraryTags() + "tags.pel");
    size_t tags = 0;
    for (const std::string& entry : list) {
        if (IsTagHeader(entry)) continue;
        ++tags;
        SCOPED_TRACE(entry);
        const TTagInfo* t = index.Find(entry);
        ASSERT_NE(t, nullptr);
        const TTagDescription d = ReadTagDescription(LibraryTags(), entry);
        EXPECT_EQ(t->Comment, d.Comment);
        // Closing is true exactly when the description file's CloseTag reads "yes".
        EXPECT_EQ(t->Closing, d.CloseTag == "yes");
        EXPECT_EQ(t->Help, d.Help);
        // Every row of the panel is offered, once.
        for (const auto& [name, preset] : d.Params) {
            int seen = 0;
            // Counting matches, rather than searching for one, also catches a name offered twice,
            // for example once as the tag's own attribute and once as a global one.
            for (const TAttributeInfo& a : t->Attributes) seen += a.Name == name;
            EXPECT_EQ(seen, 1) << name;
        }
        // Never an obsolete attribute first, nor as the row the panel focuses.
        if (!t->Attributes.empty()) {
            EXPECT_FALSE(t->Attributes.front().Obsolete);
        }
        for (const TAttributeInfo& a : t->Attributes)
            if (a.Name == t->FirstAttribute) {
                EXPECT_FALSE(a.Obsolete);
            }
        // Own attributes, then global ones, then obsolete ones.
        int part = 0;
        for (const TAttributeInfo& a : t->Attributes) {
            // Ranks are 0 for own, 1 for global and 2 for obsolete, with obsolete taking
            // precedence over global, and they must never decrease along the list.
            const int p = a.Obsolete ? 2 : a.Global ? 1 : 0;
            EXPECT_GE(p, part) << a.Name;
            part = p;
        }
    }
    // The index holds as many tags as the list has non-header entries, so it holds none beyond
    // those.
    EXPECT_EQ(index.Tags().size(), tags);
    // Find ignores case: both spellings return the same pointer.
    EXPECT_EQ(index.Find("Table"), index.Find("TABLE"));
    // A name absent from the library returns nullptr.
    EXPECT_EQ(index.Find("blink"), nullptr);
}

TEST(TagIndexTest, TableOfTags) {
    struct Case {
        const char* tag;
        bool closing;
        const char* firstAttributes;  // the first ones offered, blank-separated
        const char* focused;          // the row the panel focuses
    };
    const Case cases[] = {
        {"A", true, "href target name", "href"},
        {"IMG", false, "src alt width", "src"},
        {"TABLE", true, "class id style title lang", "class"},
        {"BODY", true, "class id style title", "class"},
        {"H1", true, "class id", "class"},
        {"INPUT", false, "type name value", "name"},
        {"HTML", true, "lang xmlns manifest", "lang"},
        {"META", false, "charset name content", "charset"},
        {"FONT", true, "face size color", "face"},
        {"RP", true, "class id style title", "class"},
        {"HGROUP", true, "class id", "class"},
        {"MENU", true, "class id", "class"},
        {"SEARCH", true, "class id", "class"},
        {"SLOT", true, "name class", "name"},
        {"BR", false, "class id", "class"},
        {"WBR", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const TTagInfo* t = ShippedIndex().Find(c.tag);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Closing, c.closing);
        std::vector<std::string> want;
        // Splits the blank-separated names: "href target name" gives href, target and name; an
        // empty string gives no names, so for WBR only the focused row and the closing flag are
        // compared.
        for (std::string s = c.firstAttributes; !s.empty();) {
            const size_t b = s.find(' ');
            want.push_back(s.substr(0, b));
            s = b == std::string::npos ? "" : s.substr(b + 1);
        }
        EXPECT_EQ(Names(t->Attributes, want.size()), want);
        EXPECT_EQ(t->FirstAttribute, c.focused);
        // For every row, IsVoid is the inverse of the closing flag.
        EXPECT_EQ(ShippedIndex().IsVoid(c.tag), !c.closing);
    }
    // The obsolete attributes of a current tag come last.
    const std::vector<std::string> table = Names(ShippedIndex().Find("TABLE")->Attributes);
    // The last seven attributes of TABLE, in this exact order, are its obsolete ones.
    EXPECT_EQ(std::vector<std::string>(table.end() - 7, table.end()),
              (std::vector<std::string>{"border", "cellpadding", "cellspacing", "width", "align", "bgcolor", "summary"}));
    // An element the library lacks: the global attributes.
    EXPECT_EQ(Names(ShippedIndex().AttributesOf("my-widget"), 5),
              (std::vector<std::string>{"class", "id", "style", "title", "lang"}));
    // Void elements of old pages that only HTML itself knows.
    EXPECT_TRUE(ShippedIndex().IsVoid("param"));
    EXPECT_TRUE(ShippedIndex().IsVoid("FRAME"));
    // A name unknown both to the library and as an old void element is not void.
    EXPECT_FALSE(ShippedIndex().IsVoid("blink"));
}

TEST(TagIndexTest, AttributeValuesAndKinds) {
    const TTagIndex& index = ShippedIndex();
    struct Case {
        const char* tag;
        const char* attribute;
        TAttributeKind kind;
        const char* firstValues;  // "|"-separated
    };
    const Case cases[] = {
        {"INPUT", "type", TAttributeKind::Text, "button|checkbox|file|hidden|image|password|radio|reset|submit|text"},
        {"BUTTON", "type", TAttributeKind::Text, "submit|reset|button"},
        {"OL", "type", TAttributeKind::Text, "1|a|A|i|I"},
        {"A", "target", TAttributeKind::Text, "_blank|_self|_parent|_top|_search"},
        {"AREA", "shape", TAttributeKind::Text, "rect|circle|poly|default|circ"},
        {"P", "align", TAttributeKind::Text, "left|center|right|justify|top|middle|bottom"},
        {"INPUT", "checked", TAttributeKind::Boolean, ""},
        {"VIDEO", "controls", TAttributeKind::Boolean, ""},
        {"SELECT", "disabled", TAttributeKind::Boolean, ""},
        {"DIV", "hidden", TAttributeKind::Boolean, ""},
        {"FONT", "color", TAttributeKind::Colour, ""},
        {"BODY", "bgcolor", TAttributeKind::Colour, ""},
        {"A", "href", TAttributeKind::File, ""},
        {"IMG", "src", TAttributeKind::File, ""},
        {"DIV", "dir", TAttributeKind::Text, "ltr|rtl|auto"},
        {"TD", "align", TAttributeKind::Text, "left|center|right|justify|top|middle|bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.attribute);
        // Attribute returns an empty optional when the tag has no attribute of that name.
        const std::optional<TAttributeInfo> a = index.Attribute(c.tag, c.attribute);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->Kind, c.kind);
        EXPECT_FALSE(a->Comment.empty());
        std::string values;
        // Values are joined with "|" and only a prefix as long as firstValues is compared, so more
        // values may follow; an empty firstValues checks no values.
        for (const std::string& v : a->Values) values += (values.empty() ? "" : "|") + v;
        EXPECT_EQ(values.substr(0, std::string(c.firstValues).size()), c.firstValues);
    }
    EXPECT_TRUE(index.Attribute("TABLE", "border")->Obsolete);
    EXPECT_FALSE(index.Attribute("IMG", "alt")->Obsolete);
    EXPECT_FALSE(index.Attribute("DIV", "no-such-attribute").has_value());
}

TEST(TagIndexTest, ReadsTheFolderAgainOnlyWhenItsFilesChange) {
    TempDir dir;
    const std::string folder = dir.path + "/";
    // Files use CR LF line ends; ">Group" is a header, so "x" is the list's only tag.
    WriteFile(folder + "tags.pel", ">Group\r\nx\r\n");
    WriteFile(folder + "X.pel", "[Info]\r\nComment=first\r\nCloseTag=no\r\n");
    TTagIndex index;
    index.SetFolder(folder);
    EXPECT_TRUE(index.Refresh());
    ASSERT_NE(index.Find("x"), nullptr);
    // The entry "x" is described by X.pel, and Find("X") reaches the same tag as Find("x").
    EXPECT_EQ(index.Find("X")->Comment, "first");
    EXPECT_TRUE(index.IsVoid("x"));
    // Refresh returns true only when it read the folder again; with nothing changed it returns
    // false and Reads stays at 1.
    EXPECT_FALSE(index.Refresh());
    EXPECT_FALSE(index.Refresh());
    EXPECT_EQ(index.Reads(), 1);

    // A description rewritten.
    WriteFile(folder + "X.pel", "[Info]\r\nComment=second\r\nCloseTag=yes\r\n");
    // Rewriting only the description file is enough to trigger a new read, so description files
    // are checked along with the list.
    EXPECT_TRUE(index.Refresh());
    EXPECT_EQ(index.Find("x")->Comment, "second");
    EXPECT_FALSE(index.IsVoid("x"));
    // A tag added to the list, with no description file: the defaults.
    WriteFile(folder + "tags.pel", ">Group\r\nx\r\ny\r\n");
    EXPECT_TRUE(index.Refresh());
    ASSERT_NE(index.Find("y"), nullptr);
    // A tag with no description file defaults to closing.
    EXPECT_TRUE(index.Find("y")->Closing);
    // Three reads: the first, one after X.pel changed and one after the list changed; the
    // refreshes that returned false were not counted.
    EXPECT_EQ(index.Reads(), 3);
    // A list file gone: an empty index, no error.
    ::unlink((folder + "tags.pel").c_str());
    // The list's removal counts as a change: Refresh returns true and leaves the index empty.
    EXPECT_TRUE(index.Refresh());
    EXPECT_TRUE(index.Tags().empty());
    EXPECT_EQ(index.Find("x"), nullptr);
}

}  // namespace
}  // namespace pelm::test
