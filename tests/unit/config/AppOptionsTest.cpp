/*
 * Checks how ReadAppOptions turns pelm.ini into TAppOptions: the values used when the file or a
 * key is missing, and how switches, numbers, colours, quoted strings, browser names, template
 * paths and the autocorrect list are read. It also checks where SettingsFileName puts the file
 * when the program folder cannot be written. Each case writes settings text into a temporary
 * folder and reads it through TIniFile, so these tests also depend on TIniFile noticing a
 * rewritten file.
 */
#include <gtest/gtest.h>

#include "core/config/AppOptions.h"
#include "core/config/SettingsLocation.h"
#include "core/config/TIniFile.h"
#include "support/TempDir.h"

using namespace pelm;

TEST(AppOptions, DefaultsWithoutFile) {
    test::TempDir dir;
    TIniFile ini(dir.file("pelm.ini"));
    TAppOptions o = ReadAppOptions(ini);
    EXPECT_EQ(o.RightEdge, 80);
    EXPECT_EQ(o.ActiveLineColor, 0xE1FFFFu);
    EXPECT_TRUE(o.ShowLineNumbers);
    EXPECT_EQ(o.TabWidth, 8);
    EXPECT_FALSE(o.WordWrap);
    EXPECT_EQ(o.OpenHistory, 4);
    EXPECT_EQ(o.Theme, "Aluminum");
    EXPECT_FALSE(BrowserNamed(o.Browser1Name));
    EXPECT_FALSE(BrowserNamed(o.Browser2Name));
    EXPECT_TRUE(o.Autocorrect.empty());
    EXPECT_TRUE(o.AutocorrectEnabled);
    EXPECT_TRUE(o.UpperCaseTags);
    const TMarkupSwitches& m = o.Markup;
    for (bool on : {m.Completion, m.AutoCloseTags, m.AutoCloseQuotes, m.MatchingTags, m.PairedRename, m.Abbreviations})
        EXPECT_TRUE(on);
    EXPECT_EQ(o.MatchingTagColor, kDefaultMatchingTagColor);
    const char* files[] = {"HTML.pel", "CSS.pel", "XML.pel", "JS.pel", "PHP.pel", "Perl.pel"};
    // Index k follows DocumentKind order, so files lists the kinds in that order.
    for (int k = 0; k < kDocumentKindCount; ++k)
        EXPECT_EQ(o.TemplatePath[k], std::string("Library/Templates/") + files[k]);
}

// Each row's text replaces the whole settings file before one read. Value 2 turns WordWrap and
// Autocorrect off but leaves ShowLineNumbers and Case on. A 0x or $ hexadecimal number is
// accepted. A non-number falls back to the default without stopping the keys after it, and quotes
// and blanks around a value are dropped.
TEST(AppOptions, SwitchRulesAndValues) {
    struct Case {
        const char* file;
        std::function<void(const TAppOptions&)> check;
    } cases[] = {
        {"[Editor]\nWordWrap=2\nAutocorrect=2\n", [](const TAppOptions& o) { EXPECT_FALSE(o.WordWrap); EXPECT_FALSE(o.AutocorrectEnabled); }},
        {"[Editor]\nWordWrap=1\nAutocorrect=1\n", [](const TAppOptions& o) { EXPECT_TRUE(o.WordWrap); EXPECT_TRUE(o.AutocorrectEnabled); }},
        {"[Editor]\nShowLineNumbers=2\nCase=2\n", [](const TAppOptions& o) { EXPECT_TRUE(o.ShowLineNumbers); EXPECT_TRUE(o.UpperCaseTags); }},
        {"[Editor]\nShowLineNumbers=0\nCase=0\n", [](const TAppOptions& o) { EXPECT_FALSE(o.ShowLineNumbers); EXPECT_FALSE(o.UpperCaseTags); }},
        {"[Editor]\nTabWidth=0\n", [](const TAppOptions& o) { EXPECT_EQ(o.TabWidth, 0); }},
        {"[Editor]\nPolosa=0x64\n", [](const TAppOptions& o) { EXPECT_EQ(o.RightEdge, 100); }},
        {"[Editor]\nPolosa=abc\nOpenHistory=2\n", [](const TAppOptions& o) { EXPECT_EQ(o.RightEdge, 80); EXPECT_EQ(o.OpenHistory, 2); }},
        {"[Colors]\nActiveLine=$FF\n", [](const TAppOptions& o) { EXPECT_EQ(o.ActiveLineColor, 0xFFu); }},
        {"[Toolbars]\nTheme = \"Xito\" \n", [](const TAppOptions& o) { EXPECT_EQ(o.Theme, "Xito"); }},
        {"[Browsers]\n1_name=undefined\n2_name=Firefox\n", [](const TAppOptions& o) {
             EXPECT_EQ(o.Browser1Name, "undefined");
             EXPECT_TRUE(BrowserNamed(o.Browser1Name));
             EXPECT_TRUE(BrowserNamed(o.Browser2Name));
         }},
        {"[Templates]\nHTML=my.pel\nPerl=\n", [](const TAppOptions& o) {
             EXPECT_EQ(o.TemplatePath[0], "Library/Templates/my.pel");
             // An empty template name still gets the folder prefix, leaving just the folder.
             EXPECT_EQ(o.TemplatePath[5], "Library/Templates/");
         }},
        {"[Editor]\nCompletion=0\nAutoCloseTags=0\nAutoCloseQuotes=2\nMatchingTags=0\nPairedRename=x\nAbbreviations=0\n"
         "[Colors]\nMatchingTag=255\n",
         [](const TAppOptions& o) {
             EXPECT_FALSE(o.Markup.Completion);
             EXPECT_FALSE(o.Markup.AutoCloseTags);
             EXPECT_TRUE(o.Markup.AutoCloseQuotes);
             EXPECT_FALSE(o.Markup.MatchingTags);
             EXPECT_TRUE(o.Markup.PairedRename);  // not a number: the default
             EXPECT_FALSE(o.Markup.Abbreviations);
             EXPECT_EQ(o.MatchingTagColor, 255u);
         }},
        {"[Autocorrect]\nteh=the\nadn=and\n", [](const TAppOptions& o) {
             EXPECT_EQ(o.Autocorrect, (std::vector<std::string>{"teh=the", "adn=and"}));
         }},
    };
    test::TempDir dir;
    // One TIniFile serves every row, so each read must notice that the file was rewritten
    // underneath it.
    TIniFile ini(dir.file("pelm.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::WriteFile(dir.file("pelm.ini"), c.file);
        c.check(ReadAppOptions(ini));
    }
}

// The file sits beside the program while that folder is writable. Once the folder is read-only, it
// moves under XDG_CONFIG_HOME in a pelm subfolder, and that fallback must be writable and readable
// through TIniFile.
TEST(SettingsLocation, ReadOnlyProgramFolderFallsBackToConfigFolder) {
    test::TempDir dir;
    std::string program = dir.file("prog") + "/";
    mkdir(program.c_str(), 0755);
    EXPECT_EQ(SettingsFileName(program), program + "pelm.ini");
    chmod(program.c_str(), 0555);
    setenv("XDG_CONFIG_HOME", dir.file("cfg").c_str(), 1);
    std::string fallback = SettingsFileName(program);
    EXPECT_EQ(fallback, dir.file("cfg") + "/pelm/pelm.ini");
    TIniFile ini(fallback);
    ini.IniWrite("Editor", "Polosa", "90");
    EXPECT_EQ(ini.IniReadNumber("Editor", "Polosa", 0), 90);
    // Restores the environment so later tests see no fallback folder.
    unsetenv("XDG_CONFIG_HOME");
}
