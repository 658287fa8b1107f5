/*
 * These tests check how file extensions and status texts map to document kinds. They also check
 * how template markers are expanded, both in a string and in a document that changes as it is
 * edited. The recent-files list is tested for order, limit, ini storage and menu captions. The
 * search history and the placement of the search prompt near a match are tested last.
 */
#include <gtest/gtest.h>

#include "core/config/TIniFile.h"
#include "core/document/DocumentKind.h"
#include "core/config/RecentFiles.h"
#include "core/document/TemplateMarkers.h"
#include "support/TempDir.h"

using namespace pelm;

// KindOfExtension accepts the extension with or without its dot, but only in lower case, so ".HTM"
// matches nothing. The table is not symmetric: "perl" maps to Perl while ".perl" does not, and
// ".xsl" is unknown while ".xsd" is XML.
TEST(DocumentKind, ExtensionTable) {
    struct Case { const char* ext; std::optional<DocumentKind> kind; } cases[] = {
        {"html", DocumentKind::HTML}, {".htm", DocumentKind::HTML}, {".HTM", std::nullopt},
        {"css", DocumentKind::CSS},   {".xsd", DocumentKind::XML},  {".xsl", std::nullopt},
        {"wml", DocumentKind::XML},   {".dtd", DocumentKind::XML},  {".js", DocumentKind::JavaScript},
        {".inc", DocumentKind::PHP},  {"phtml", DocumentKind::PHP}, {"perl", DocumentKind::Perl},
        {".perl", std::nullopt},      {".cgi", DocumentKind::Perl}, {".txt", std::nullopt},
        {"", std::nullopt},           {"!!!", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfExtension(c.ext), c.kind) << c.ext;
    // LowerCaseExtension returns the dot and the lower-cased extension of the last path part. A
    // dot inside a directory name is not taken, so "/site.d/readme" gives "".
    EXPECT_EQ(LowerCaseExtension("/site/INDEX.HTM"), ".htm");
    EXPECT_EQ(LowerCaseExtension("/site.d/readme"), "");
    // Non-ASCII bytes in the file name before the dot do not stop the extension from being found.
    EXPECT_EQ(LowerCaseExtension("\xcf\xd0\xc8.HTML"), ".html");
    // The save preset for Perl holds filter index 6 and a default extension written without its
    // dot.
    EXPECT_EQ(KindSavePreset(DocumentKind::Perl).filterIndex, 6);
    EXPECT_STREQ(KindSavePreset(DocumentKind::Perl).defaultExt, "cgi");
    // The kind can also be chosen from its status-bar text, where "JScript" stands for JavaScript.
    EXPECT_EQ(KindOfStatusText("JScript"), DocumentKind::JavaScript);
}

namespace {
// Replays the edits in order on a plain string, each one replacing exactly four characters (the
// length of a marker). Each offset must therefore be valid in the text as the earlier edits left
// it.
std::string apply(std::string text, const TTemplateExpansion& e) {
    for (const TTemplateEdit& ed : e.edits) text.replace(static_cast<size_t>(ed.offset), 4, ed.replacement);
    return text;
}
}  // namespace

// Markers are lower case only. %cur is removed and gives the caret offset; %dat and %tim take the
// date and time strings passed in; %gen takes the program's name and version. In the second case,
// %gen at 7 grows the text by 10 characters, so %cur moves from 19 to 29. In "a%curb%curc" the
// caret is 2, the place of the later %cur once the first is gone.
TEST(TemplateMarkers, Expansion) {
    struct Case { const char* text; const char* result; int caret; } cases[] = {
        {"%cur", "", 0},
        {"<title>%gen</title>%cur", "<title>Vorn Pelm 2.00</title>", 29},
        {"%CUR%Dat", "%CUR%Dat", 0},
        {"a%curb%curc", "abc", 2},
        {"%cur%dat|", "D|", 0},
        {"%%curcur", "%cur", 1},  // the scan has passed the new marker's start
        {"x\r\n%tim", "x\r\nT", 0},
        {"%gen%gen", "Vorn Pelm 2.00Vorn Pelm 2.00", 0},
    };
    for (const Case& c : cases) {
        TTemplateExpansion e = ScanTemplateMarkers(c.text, "D", "T");
        EXPECT_EQ(apply(c.text, e), c.result) << c.text;
        EXPECT_EQ(e.caretOffset, c.caret) << c.text;
    }
}

// An editor drops the blanks a deletion leaves at a line's end; the markers
// after such a line are still found where they now stand.
TEST(TemplateMarkers, ScanReadsTheTextAfterEachReplacement) {
    // Imitates an editor that trims trailing blanks. After each replacement it erases the spaces
    // just before the end of the line that holds the offset.
    class Trimming : public TTemplateDocument {
    public:
        std::string text;
        std::string Text() const override { return text; }
        void Replace(int offset, int length, const std::string& with) override {
            text.replace(static_cast<size_t>(offset), static_cast<size_t>(length), with);
            // The line end is searched from the edit offset, so only the edited line is trimmed;
            // on the last line the text end is used.
            size_t end = text.find("\r\n", static_cast<size_t>(offset));
            if (end == std::string::npos) end = text.size();
            // Steps back over spaces only. The guard keeps the walk from passing the start of the
            // text.
            size_t keep = end;
            while (keep > 0 && text[keep - 1] == ' ') --keep;
            text.erase(keep, end - keep);
        }
    };
    struct Case { const char* text; const char* result; int caret; } cases[] = {
        {"a\r\n  %cur\r\n%gen %dat", "a\r\n\r\nVorn Pelm 2.00 D", 5},
        // The marker ends the text: its line shrinks to before the position.
        {"x\r\n  %cur", "x\r\n", 5},
    };
    for (const Case& c : cases) {
        Trimming doc;
        doc.text = c.text;
        // In the first case, removing %cur at 5 and trimming its line pulls %gen from offset 9 to
        // 5. The expected result shows that ExpandTemplateMarkers reads Text() again after every
        // Replace. The offset it returns is not clamped to the shortened text: in the second case
        // it is 5 in a text of 3 bytes.
        EXPECT_EQ(ExpandTemplateMarkers(doc, "D", "T"), c.caret) << c.text;
        EXPECT_EQ(doc.text, c.result) << c.text;
    }
}

// Items are newest first. The duplicate test ignores case and leaves the existing entry where it
// is. Inserting into a full list drops the oldest entry.
TEST(RecentFiles, InsertMoveAndLimit) {
    TRecentFiles r;
    r.SetMaxItems(3);
    for (const char* f : {"/a/one.html", "/a/two.html", "/a/three.html"}) r.InsertIfAbsent(f);
    EXPECT_EQ(r.Items(), (std::vector<std::string>{"/a/three.html", "/a/two.html", "/a/one.html"}));
    r.InsertIfAbsent("/A/ONE.HTML");  // already listed: keeps its place
    EXPECT_EQ(r.Items()[2], "/a/one.html");
    // MoveToTop takes an index and shifts the entries above it down by one.
    r.MoveToTop(2);
    EXPECT_EQ(r.Items()[0], "/a/one.html");
    // The list is full at three, so "/a/two.html", now last, is dropped.
    r.InsertIfAbsent("/a/four.html");
    EXPECT_EQ(r.Items(), (std::vector<std::string>{"/a/four.html", "/a/one.html", "/a/three.html"}));
    // Lowering the maximum trims entries already in the list.
    r.SetMaxItems(1);
    EXPECT_EQ(r.Count(), 1);
}

// Load reads MRU1, MRU2, … up to the maximum and stops at the first empty value. Save writes one
// key per entry and leaves the higher keys in the file alone.
TEST(RecentFiles, LoadAndSaveOnlyUpToTheMaximum) {
    test::TempDir dir;
    test::WriteFile(dir.file("pelm.ini"), "[LastOpened]\nMRU1=/x/a.htm\nMRU2=\nMRU3=/x/c.htm\nMRU4=/x/d.htm\n");
    TIniFile ini(dir.file("pelm.ini"));
    TRecentFiles r;
    r.SetMaxItems(2);
    r.Load(ini, "LastOpened");
    EXPECT_EQ(r.Items(), (std::vector<std::string>{"/x/a.htm"}));  // MRU2 empty, MRU3 not read
    r.InsertIfAbsent("/x/new.htm");
    r.Save(ini, "LastOpened");
    EXPECT_EQ(test::ReadFile(dir.file("pelm.ini")),
              "[LastOpened]\nMRU1=/x/new.htm\nMRU2=/x/a.htm\nMRU3=/x/c.htm\nMRU4=/x/d.htm\n");
    TRecentFiles none;
    none.SetMaxItems(0);
    none.Save(ini, "Other");
    // With a maximum of zero, Save writes no key at all, so the default comes back.
    EXPECT_EQ(ini.IniRead("Other", "MRU1", "-"), "-");
}

// Inserting from f37 down to f0 leaves f0 at the top, and a maximum of 40 keeps all 38 entries.
// Captions show the file name without its directory. The accelerator is &1 to &9 for indexes 0 to
// 8, then &A to &Z for indexes 9 to 34, and there is none from index 35 on.
TEST(RecentFiles, Captions) {
    TRecentFiles r;
    r.SetMaxItems(40);
    for (int i = 37; i >= 0; --i) r.InsertIfAbsent("/d/f" + std::to_string(i) + ".htm");
    EXPECT_EQ(r.Caption(0), "&1 f0.htm");
    EXPECT_EQ(r.Caption(8), "&9 f8.htm");
    EXPECT_EQ(r.Caption(9), "&A f9.htm");
    EXPECT_EQ(r.Caption(34), "&Z f34.htm");
    EXPECT_EQ(r.Caption(35), "f35.htm");
    // A '&' in the file name is doubled so that it is not read as an accelerator.
    TRecentFiles amp;
    amp.InsertIfAbsent("/d/R&D.htm");
    EXPECT_EQ(amp.Caption(0), "&1 R&&D.htm");
}

#include "core/document/SearchState.h"

// HistoryItems splits on CRLF. PushHistory moves a case-insensitive duplicate to the top with the
// new spelling and ignores an empty string. After twelve more pushes, the round trip through
// HistoryText holds ten items, newest first.
TEST(SearchState, HistoryMovesCaseInsensitiveDuplicateToTopAndKeepsTen) {
    std::vector<std::string> items = HistoryItems("Alpha\r\nbeta\r\ngamma");
    PushHistory(items, "BETA");
    EXPECT_EQ(items, (std::vector<std::string>{"BETA", "Alpha", "gamma"}));
    PushHistory(items, "");
    EXPECT_EQ(items.size(), 3u);
    for (int i = 0; i < 12; ++i) PushHistory(items, "t" + std::to_string(i));
    std::string text = HistoryText(items);
    EXPECT_EQ(HistoryItems(text).size(), 10u);
    EXPECT_EQ(HistoryItems(text).front(), "t11");
}

// The rectangle is left, top, width and height, so this area ends at x 700 and y 400. On a line in
// the upper part the prompt goes 4 pixels below the line's bottom (165+4). From the lower third
// (350 > 300) it goes 4 pixels above the line's top. Its left edge is pulled back so that the
// right edge stays at 700.
TEST(SearchState, PromptPlacement) {
    TRect area{100, 100, 600, 300};
    int left, top;
    PlaceNearPosition(area, 200, 150, 165, 328, 66, left, top);  // upper part: below the line
    EXPECT_EQ(left, 200);
    EXPECT_EQ(top, 169);
    PlaceNearPosition(area, 600, 350, 365, 328, 66, left, top);  // lower third: above, kept inside on the right
    EXPECT_EQ(left, 700 - 328);
    EXPECT_EQ(top, 350 - 66 - 4);
    // When the prompt is wider than the area it is centred: (300−328)/2 = −14.
    PlaceNearPosition(TRect{0, 0, 300, 300}, 50, 10, 20, 328, 66, left, top);  // wider than the area: centred
    EXPECT_EQ(left, -14);
}

// The arguments are the screen, the match's top and bottom, the dialog height and the proposed
// dialog top. A dialog whose foot passes the screen (619+66 > 680) moves above the match: 600−66−4
// = 530. One whose top is above 0 moves below it: 55+4 = 59.
TEST(SearchState, PromptMovesToTheOtherSideOfTheMatchWhenTheScreenEnds) {
    const TRect screen{0, 0, 1000, 680};
    struct Case {
        int top, bottom, dialogTop, expected;
    } cases[] = {
        {600, 615, 619, 530},  // below runs off the screen's foot: above the line
        {300, 315, 319, 319},  // room below: as placed
        {40, 55, -30, 59},     // above runs off the top: below the line
        {400, 415, 330, 330},  // room above: as placed
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOffMatchOnScreen(screen, c.top, c.bottom, 66, c.dialogTop), c.expected) << c.top;
    // No room on either side (a dialog taller than the screen): as placed.
    EXPECT_EQ(KeepOffMatchOnScreen(TRect{0, 0, 1000, 100}, 40, 55, 66, 59), 59);
}
