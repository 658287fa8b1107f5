// The editor's font, key map and highlighter colours as pelm.ini keeps them.
#include <gtest/gtest.h>

#include "core/config/EditorLook.h"
#include "core/config/TIniFile.h"
#include "core/highlight/LanguageRegistry.h"
#include "core/highlight/TCustomHighlighter.h"
#include "support/TempDir.h"

using namespace pelm;

TEST(EditorLook, AttributeValuesReadBackAndBadFieldsKeepTheBuiltIn) {
    // The look that any rejected or absent field falls back to.
    const TAttributeLook builtIn{0x800000, clNone, fsBold};
    struct Case {
        const char* stored;
        TAttributeLook look;
    } cases[] = {
        {"#FF0080,none,bold", {0x8000FF, clNone, fsBold}},
        {"#1a2b3c,#FFFFFF,bold+italic", {0x3C2B1A, 0xFFFFFF, fsBold | fsItalic}},
        {"none,sys5,normal", {clNone, 0xFF000005, 0}},
        {" #000000 , none , italic + underline+strikeout ", {0, clNone, fsItalic | fsUnderline | fsStrikeOut}},
        {"red,#12345G,heavy", builtIn},
        {"#FF0000", {0x0000FF, clNone, fsBold}},
        {"", builtIn},
        {",,italic", {0x800000, clNone, fsItalic}},
        {"#FFFFFFF,sys999,bold+", builtIn},
    };
    // Text colours are #RRGGBB while stored values hold the bytes reversed, so #FF0080 reads as
    // 0x8000FF; sys5 gives 0xFF000005. Fields are judged one by one, so #FF0000 alone changes only
    // the foreground and ,,italic only the style. Every field of the red and #FFFFFFF rows is
    // rejected, which leaves the built-in look.
    for (const Case& c : cases) EXPECT_EQ(ParseAttributeLook(c.stored, builtIn), c.look) << c.stored;
    // Formatting and then parsing against an empty default returns every look, so the written form
    // states all three fields.
    for (const Case& c : cases)
        EXPECT_EQ(ParseAttributeLook(FormatAttributeLook(c.look), TAttributeLook{}), c.look) << c.stored;
    EXPECT_EQ(FormatAttributeLook({0x8000FF, clNone, fsBold | fsItalic}), "#FF0080,none,bold+italic");
}

TEST(EditorLook, OptionsWithDefaultsAndBounds) {
    test::TempDir dir;
    TIniFile ini(dir.file("pelm.ini"));
    EXPECT_EQ(ReadLookOptions(ini), TLookOptions{});
    TLookOptions chosen{"DejaVu Sans Mono", 17, TCtrlYKey::Redo};
    WriteLookOptions(ini, chosen);
    EXPECT_EQ(ReadLookOptions(ini), chosen);
    // What is built in takes its keys away again.
    WriteLookOptions(ini, TLookOptions{});
    // (none) is a sentinel default showing the key is gone, not merely equal to the built-in
    // value.
    EXPECT_EQ(ini.IniRead("EditorFont", "Name", "(none)"), "(none)");
    EXPECT_EQ(ini.IniRead("KeyMap", "CtrlY", "(none)"), "(none)");
    EXPECT_EQ(ReadLookOptions(ini), TLookOptions{});
    test::WriteFile(dir.file("bad.ini"), "[EditorFont]\r\nSize=1000\r\n[KeyMap]\r\nCtrlY=2\r\n");
    const TLookOptions bad = ReadLookOptions(TIniFile(dir.file("bad.ini")));
    // Out-of-range sizes are clamped to the bounds rather than rejected, and a CtrlY value of 2
    // reads as DeleteLine.
    EXPECT_EQ(bad.FontSize, kMaxFontSize);
    EXPECT_EQ(bad.CtrlY, TCtrlYKey::DeleteLine);
    test::WriteFile(dir.file("small.ini"), "[EditorFont]\r\nSize=2\r\n");
    EXPECT_EQ(ReadLookOptions(TIniFile(dir.file("small.ini"))).FontSize, kMinFontSize);
}

TEST(EditorLook, HighlighterSectionHoldsOnlyWhatDiffersAndAppliesOverTheBuiltIn) {
    test::TempDir dir;
    TIniFile ini(dir.file("pelm.ini"));
    std::unique_ptr<TLanguageHighlighter> css = MakeHighlighter(DocumentKind::CSS);
    ASSERT_TRUE(css);
    const std::vector<TAttributeLook> builtIn = AttributeLooks(*css);
    int notified = 0;
    // The counter's address keys the subscription, and the callback counts change notifications.
    css->Subscribe(&notified, [&] { ++notified; });

    std::vector<TAttributeLook> looks = builtIn;
    looks[0] = {0x0000FF, 0xEEEEEE, fsItalic};  // the first attribute by name: "Color Value"
    WriteAttributeLooks(ini, DocumentKind::CSS, *css, looks, builtIn);
    std::vector<std::string> pairs;
    ini.IniReadPairs("Highlighter CSS", pairs);
    // Only the changed attribute is stored, its foreground reversed into text so that 0x0000FF
    // becomes #FF0000.
    EXPECT_EQ(pairs, (std::vector<std::string>{css->AttributeAt(0)->Name() + "=#FF0000,#EEEEEE,italic"}));

    SetAttributeLooks(*css, ReadAttributeLooks(ini, DocumentKind::CSS, *css, builtIn));
    EXPECT_EQ(css->AttributeAt(0)->Foreground(), 0x0000FFu);
    EXPECT_EQ(css->AttributeAt(0)->Style(), fsItalic);
    // One applied change gives exactly one notification.
    EXPECT_EQ(notified, 1);
    // The same looks again change nothing and tell nobody.
    SetAttributeLooks(*css, ReadAttributeLooks(ini, DocumentKind::CSS, *css, builtIn));
    EXPECT_EQ(notified, 1);
    // Back to the built-in look: the section empties, the attribute follows.
    WriteAttributeLooks(ini, DocumentKind::CSS, *css, builtIn, builtIn);
    ini.IniReadPairs("Highlighter CSS", pairs);
    EXPECT_TRUE(pairs.empty());
    SetAttributeLooks(*css, ReadAttributeLooks(ini, DocumentKind::CSS, *css, builtIn));
    EXPECT_EQ(AttributeLooks(*css), builtIn);
    // Section names come from the document kind, and JavaScript's is JScript.
    EXPECT_EQ(HighlighterSection(DocumentKind::JavaScript), "Highlighter JScript");
    // Drops the subscription while the counter its callback captures still exists.
    css->Unsubscribe(&notified);
}
