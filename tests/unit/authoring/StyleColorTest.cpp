// The colour mixer on a style row: the colour goes in as a CSS declaration.
#include <gtest/gtest.h>

#include "core/authoring/StyleColor.h"

using namespace pelm;

TEST(StyleColor, SetsTheColorDeclaration) {
    struct Case {
        const char* style;
        const char* result;
    } cases[] = {
        {"", "color: #FF0000"},
        {"   ", "color: #FF0000"},
        {"font-weight: bold", "font-weight: bold; color: #FF0000"},
        {"font-weight: bold;", "font-weight: bold; color: #FF0000"},
        {" font-weight: bold ; ", "font-weight: bold ; color: #FF0000"},
        // An existing colour is replaced where it stands, spacing kept.
        {"color: red", "color: #FF0000"},
        {"COLOR:#123456; margin: 0", "COLOR:#FF0000; margin: 0"},
        {"margin: 0; color : blue ;", "margin: 0; color : #FF0000 ;"},
        {"color: blue !important", "color: #FF0000 !important"},
        // The last of two colour declarations is the one that counts.
        {"color: red; color: blue", "color: red; color: #FF0000"},
        // Other properties ending in "color" are not the text colour.
        {"background-color: #000", "background-color: #000; color: #FF0000"},
        {"border-color: red; color: blue", "border-color: red; color: #FF0000"},
        // ";" inside quotes or url(...) does not end a declaration.
        {"font-family: \"a;color: x\"", "font-family: \"a;color: x\"; color: #FF0000"},
        {"background: url(a;color:b.png)", "background: url(a;color:b.png); color: #FF0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(SetStyleColor(c.style, "#FF0000"), c.result) << c.style;
}

TEST(StyleColor, ReadsTheColorValueAndTellsAStyleRow) {
    EXPECT_EQ(StyleColorValue("margin: 0; color: #1A2B3C;"), "#1A2B3C");
    EXPECT_EQ(StyleColorValue("color: red !IMPORTANT"), "red");
    EXPECT_EQ(StyleColorValue("background-color: #000"), std::nullopt);
    EXPECT_EQ(StyleColorValue(""), std::nullopt);
    EXPECT_TRUE(IsStyleRow("style"));
    EXPECT_TRUE(IsStyleRow("STYLE"));
    EXPECT_FALSE(IsStyleRow("color"));
    EXPECT_FALSE(IsStyleRow("styles"));
}
