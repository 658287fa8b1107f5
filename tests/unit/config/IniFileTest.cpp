/*
 * Pins down TIniFile on real files in a temporary folder. On read, it covers how a value, number
 * or list of pairs is found and cleaned. On write, it covers how writes, removals and
 * whole-section writes change the file's text, and that a refused or impossible write leaves the
 * file untouched. The parameterized read and write tables each start from a fresh file, while
 * other tests reuse one TIniFile over rewritten files. Failures surface as pelm::EError or
 * pelm::EConvertError, and profile::CheckKey names why a pair cannot be stored.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/config/TIniFile.h"
#include "core/platform/Convert.h"
#include "core/platform/Errors.h"
#include "core/platform/ProfileStore.h"

using pelm::TIniFile;

struct ReadCase {
    const char* name;
    std::string file;
    std::string section, key;
    std::string expected;  // read with the default "DEF"
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ReadsAsTheStoreSays) {
    const ReadCase& c = GetParam();
    pelm::test::TempDir dir;
    pelm::test::WriteFile(dir.file("a.ini"), c.file);
    TIniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.IniRead(c.section, c.key, "DEF"), c.expected);
}

// Section and key names match regardless of case, and blanks around names and values are trimmed.
// One matching pair of quotes is dropped, the first of duplicate keys wins, and keys before any
// header are unseen. A line without a closing bracket opens no section, so k still belongs to [A].
// Values are cut to 2047 characters, the limit CheckKey keeps on writes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"Plain", "[Editor]\r\nPolosa=80\r\n", "Editor", "Polosa", "80"},
        ReadCase{"CaseOfNames", "[EDITOR]\nPOLOSA=80\n", "editor", "polosa", "80"},
        ReadCase{"CyrillicNamesIgnoreCase", "[\xcf\xf0\xe8]\n\xca\xeb\xfe\xf7=1\n", "\xef\xf0\xe8", "\xea\xcb\xde\xd7", "1"},
        ReadCase{"BlanksAroundDropped", "  [ Editor ]  \n  Polosa \t=  80  \n", "Editor", "Polosa", "80"},
        ReadCase{"DoubleQuotes", "[T]\nTheme=\"Xito\"\n", "T", "Theme", "Xito"},
        ReadCase{"SingleQuotes", "[T]\nTheme=' a b '\n", "T", "Theme", " a b "},
        ReadCase{"MismatchedQuotesKept", "[T]\nTheme=\"Xito'\n", "T", "Theme", "\"Xito'"},
        ReadCase{"OnlyOnePairRemoved", "[T]\nv=\"\"x\"\"\n", "T", "v", "\"x\""},
        ReadCase{"ValueWithEquals", "[T]\nk=a=b\n", "T", "k", "a=b"},
        ReadCase{"EmptyValue", "[T]\nk=\n", "T", "k", ""},
        ReadCase{"MissingKey", "[T]\nk=1\n", "T", "x", "DEF"},
        ReadCase{"MissingSection", "[T]\nk=1\n", "U", "k", "DEF"},
        ReadCase{"KeyOutsideSection", "k=1\n[T]\n", "T", "k", "DEF"},
        ReadCase{"KeyInNextSectionNotSeen", "[A]\n[B]\nk=1\n", "A", "k", "DEF"},
        ReadCase{"UnclosedBracketOpensNoSection", "[A]\n[B\nk=1\n", "A", "k", "1"},
        ReadCase{"FirstOfDuplicateKeys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        ReadCase{"LineWithoutEqualsIsNoKey", "[A]\nk\n", "A", "k", "DEF"},
        ReadCase{"CrOnlyFile", "[A]\rk=1\r", "A", "k", "1"},
        ReadCase{"EmptyKeyNameReadsDefault", "[A]\n=1\n", "A", "", "DEF"},
        ReadCase{"LongValueCut", "[A]\nk=" + std::string(3000, 'v') + "\n", "A", "k", std::string(2047, 'v')}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file reads as empty: defaults come back, the pairs vector loses what it held, and no
// file is created.
TEST(IniFile, MissingFileReadsDefaultsAndCreatesNothing) {
    pelm::test::TempDir dir;
    TIniFile ini(dir.file("none.ini"));
    EXPECT_EQ(ini.IniRead("A", "k", "d"), "d");
    EXPECT_EQ(ini.IniReadNumber("A", "k", 5), 5);
    std::vector<std::string> pairs{"stale"};
    ini.IniReadPairs("A", pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_NE(access(dir.file("none.ini").c_str(), F_OK), 0);
}

TEST(IniFile, NumbersDecimalAndHexadecimal) {
    // 0x, 0X and $ introduce hexadecimal. A bare prefix, trailing letters or a decimal outside int
    // range give the default. $FFFFFFFF fills 32 bits and reads as -1, and surrounding quotes and
    // blanks are dropped first, so "0x10" gives 16.
    struct Case { const char* text; int expected; } cases[] = {
        {"80", 80}, {"-12", -12}, {"+7", 7}, {"0x64", 100}, {"0X64", 100}, {"$E1FFFF", 14811135},
        {"0x", 42}, {"$", 42}, {"12a", 42}, {"", 42}, {"abc", 42}, {"99999999999", 42},
        {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"\"0x10\"", 16}, {" 5 ", 5},
    };
    pelm::test::TempDir dir;
    // One TIniFile over a file rewritten for each case, so every read must see the new text.
    TIniFile ini(dir.file("n.ini"));
    for (const Case& c : cases) {
        pelm::test::WriteFile(dir.file("n.ini"), std::string("[S]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.IniReadNumber("S", "k", 42), c.expected) << c.text;
    }
    EXPECT_THROW(pelm::StrToInt(""), pelm::EConvertError);
    try {
        pelm::StrToInt("x1");
    } catch (const pelm::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
    }
}

struct WriteCase {
    const char* name;
    std::string before;
    std::function<void(TIniFile&)> write;
    std::string after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, LeavesTheFileAsExpected) {
    const WriteCase& c = GetParam();
    pelm::test::TempDir dir;
    // An empty before means no file at all, so the first row starts from a missing file.
    if (!c.before.empty()) pelm::test::WriteFile(dir.file("w.ini"), c.before);
    TIniFile ini(dir.file("w.ini"));
    c.write(ini);
    EXPECT_EQ(pelm::test::ReadFile(dir.file("w.ini")), c.after);
}

// A new file gets CRLF lines, while an edited file keeps its own line ends. Names match regardless
// of case, and a replaced line takes the name as the call spells it (k=old becomes K=new). A new
// key goes after the section's last key, ahead of any blank line.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"CreatesFileAndSection", "", [](TIniFile& i) { i.IniWrite("Editor", "Polosa", "80"); },
                  "[Editor]\r\nPolosa=80\r\n"},
        WriteCase{"ReplacesValueKeepingOtherLines", "[A]\nx=1\nk=old\ny=2\n",
                  [](TIniFile& i) { i.IniWrite("a", "K", "new"); }, "[A]\nx=1\nK=new\ny=2\n"},
        WriteCase{"AddsKeyAtSectionEnd", "[A]\nx=1\n\n[B]\ny=2\n", [](TIniFile& i) { i.IniWrite("A", "k", "v"); },
                  "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
        WriteCase{"AddsSectionAtEnd", "[A]\nx=1\n", [](TIniFile& i) { i.IniWriteNumber("B", "n", -3); },
                  "[A]\nx=1\n[B]\nn=-3\n"},
        WriteCase{"ClearsSection", "[A]\nx=1\n[B]\ny=2\n[C]\n", [](TIniFile& i) { i.IniClearSection("b"); },
                  "[A]\nx=1\n[C]\n"},
        WriteCase{"RemovesKey", "[A]\nx=1\ny=2\n", [](TIniFile& i) { i.IniRemoveKey("A", "X"); }, "[A]\ny=2\n"},
        WriteCase{"RemovingMissingKeyChangesNothing", "[A]\r\nx=1\r\n", [](TIniFile& i) { i.IniRemoveKey("A", "z"); },
                  "[A]\r\nx=1\r\n"},
        WriteCase{"EmptyKeyNameStoresNoPair", "", [](TIniFile& i) { i.IniWrite("AC", "", ""); i.IniWrite("AC", "teh", "the"); },
                  "[AC]\r\nteh=the\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs come in file order with names and values trimmed and quotes dropped. Lines with an empty
// name are skipped, and the next header ends the section.
TEST(IniFile, ReadPairsInFileOrderWithoutEmptyNames) {
    pelm::test::TempDir dir;
    pelm::test::WriteFile(dir.file("p.ini"), "[Autocorrect]\nteh = the \n=skip\nadn=\"and\"\n[Other]\nz=1\n");
    TIniFile ini(dir.file("p.ini"));
    std::vector<std::string> pairs;
    ini.IniReadPairs("autocorrect", pairs);
    EXPECT_EQ(pairs, (std::vector<std::string>{"teh=the", "adn=and"}));
}

TEST(IniFile, KeyNameBufferLimit) {
    pelm::test::TempDir dir;
    // 2000 names of 9 characters take 20000 characters: only those that fit are seen.
    std::string text = "[S]\n";
    for (int i = 0; i < 2000; ++i) text += "key" + std::to_string(100000 + i) + "=v\n";
    pelm::test::WriteFile(dir.file("k.ini"), text);
    TIniFile ini(dir.file("k.ini"));
    std::vector<std::string> pairs;
    ini.IniReadPairs("S", pairs);
    // Each name costs its 9 characters plus a terminator, 10 in all, of a 16383-character buffer,
    // so 1638 names fit.
    EXPECT_EQ(pairs.size(), 16383u / 10u);
}

TEST(IniFile, RefusedWriteRaisesAndKeepsEarlierWrites) {
    pelm::test::TempDir dir;
    TIniFile ini(dir.file("s.ini"));
    ini.IniWrite("A", "first", "1");
    chmod(dir.file("s.ini").c_str(), 0444);
    try {
        ini.IniWrite("A", "second", "2");
        ADD_FAILURE() << "write was not refused";
    } catch (const pelm::EError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir.file("s.ini"));
    }
    // The refused write leaves the file exactly as the first write made it.
    EXPECT_EQ(pelm::test::ReadFile(dir.file("s.ini")), "[A]\r\nfirst=1\r\n");
    EXPECT_EQ(ini.IniRead("A", "first", ""), "1");
}

TEST(IniFile, WriteLeavesNoTemporaryAndKeepsMode) {
    pelm::test::TempDir dir;
    pelm::test::WriteFile(dir.file("m.ini"), "[A]\n");
    chmod(dir.file("m.ini").c_str(), 0600);
    TIniFile ini(dir.file("m.ini"));
    for (int i = 0; i < 20; ++i) ini.IniWriteNumber("A", "k" + std::to_string(i), i);
    struct stat st;
    stat(dir.file("m.ini").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    FILE* p = popen(("ls -A '" + dir.path + "'").c_str(), "r");
    char buf[256];
    std::string listing;
    while (fgets(buf, sizeof buf, p)) listing += buf;
    pclose(p);
    // ls -A lists hidden names too, so a leftover temporary copy of any kind would show.
    EXPECT_EQ(listing, "m.ini\n");
    EXPECT_EQ(ini.IniReadNumber("A", "k19", -1), 19);
}

// A file that is there but cannot be read must not be replaced by a file holding
// only the one key written.
TEST(IniFile, UnreadableFileIsNotReplacedByAWrite) {
    // Permission bits do not stop root, so the file would stay readable.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    pelm::test::TempDir dir;
    pelm::test::WriteFile(dir.file("u.ini"), "[A]\nkeep=1\n");
    // The file is write-only: it exists but cannot be read. Reads give defaults, and every change
    // must throw rather than rebuild the file from contents it never read.
    chmod(dir.file("u.ini").c_str(), 0200);
    TIniFile ini(dir.file("u.ini"));
    EXPECT_EQ(ini.IniRead("A", "keep", "d"), "d");
    EXPECT_THROW(ini.IniWrite("A", "k", "v"), pelm::EError);
    EXPECT_THROW(ini.IniRemoveKey("A", "keep"), pelm::EError);
    EXPECT_THROW(ini.IniClearSection("A"), pelm::EError);
    chmod(dir.file("u.ini").c_str(), 0600);
    EXPECT_EQ(pelm::test::ReadFile(dir.file("u.ini")), "[A]\nkeep=1\n");
}

// A list section written at once: the file ends as an erase of the section and
// a write of each key would leave it, one key per name, and every value reads
// back as it was given, blanks and quotes of its own included.
TEST(IniFile, WriteSectionReplacesTheSectionInOneWrite) {
    pelm::test::TempDir dir;
    pelm::test::WriteFile(dir.file("s.ini"), "[Chars]\r\nold=1\r\n[Editor]\r\nCase=0\r\n");
    TIniFile ini(dir.file("s.ini"));
    ini.IniWriteSection("Chars", {{"Nbsp", "&nbsp;"}, {"NBSP", "second of the name"}, {"", "no name"},
                                  {"Blanks", " &ensp; "}, {"Quoted", "\"q\""}, {"Single", "'s'"}, {"Quote", "\""}});
    // The old [Chars] goes and the new one is appended after [Editor]. Of Nbsp and NBSP, which
    // differ only in case, the first stays, and the nameless pair is dropped. Values with edge
    // blanks or quotes at both ends gain one more pair of double quotes, which reading strips
    // again; a lone quote is stored bare.
    EXPECT_EQ(pelm::test::ReadFile(dir.file("s.ini")),
              "[Editor]\r\nCase=0\r\n[Chars]\r\nNbsp=&nbsp;\r\nBlanks=\" &ensp; \"\r\nQuoted=\"\"q\"\"\r\n"
              "Single=\"'s'\"\r\nQuote=\"\r\n");
    std::vector<std::string> pairs;
    ini.IniReadPairs("Chars", pairs);
    EXPECT_EQ(pairs, (std::vector<std::string>{"Nbsp=&nbsp;", "Blanks= &ensp; ", "Quoted=\"q\"", "Single='s'",
                                               "Quote=\""}));
    // An empty list still leaves its section.
    ini.IniWriteSection("Autocorrect", {});
    EXPECT_EQ(ini.IniRead("Editor", "Case", ""), "0");
    // Only the header shows, as the list has no keys.
    EXPECT_NE(pelm::test::ReadFile(dir.file("s.ini")).find("[Autocorrect]"), std::string::npos);
}

// CheckKey flags an equals sign in the name, or a name whose line would read as a header ([a does,
// a] does not). It also flags CR or LF in name or value, and a value over 2047 characters. Any
// flagged pair makes the whole section write throw and leaves the file byte for byte as before,
// even the valid Copy pair unwritten.
TEST(IniFile, PairThatCannotBeStoredIsNamedAndNothingIsWritten) {
    using pelm::profile::KeyProblem;
    const struct {
        std::string key, value;
        KeyProblem problem;
    } cases[] = {
        {"Не равно (!=)", "&ne;", KeyProblem::EqualsInName},
        {"x=y", "z", KeyProblem::EqualsInName},
        {"[Editor] x", "1", KeyProblem::NameReadsAsSection},
        {" [a]", "", KeyProblem::NameReadsAsSection},
        {"a\nb", "1", KeyProblem::LineBreak},
        {"a", "1\r2", KeyProblem::LineBreak},
        {"long", std::string(2048, 'x'), KeyProblem::ValueTooLong},
        {"long", std::string(2047, 'x'), KeyProblem::None},
        {"[a", "b]", KeyProblem::NameReadsAsSection},
        {"a]", "1", KeyProblem::None},
        {"teh", " the ", KeyProblem::None},
    };
    pelm::test::TempDir dir;
    const std::string before = "[Chars]\r\nNbsp=&nbsp;\r\n[Templates]\r\nHTML=HTML.pel\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(pelm::profile::CheckKey(c.key, c.value), c.problem);
        if (c.problem == KeyProblem::None) continue;
        pelm::test::WriteFile(dir.file("s.ini"), before);
        TIniFile ini(dir.file("s.ini"));
        EXPECT_THROW(ini.IniWriteSection("Chars", {{"Copy", "&copy;"}, {c.key, c.value}}), pelm::EError);
        EXPECT_EQ(pelm::test::ReadFile(dir.file("s.ini")), before);
    }
}
