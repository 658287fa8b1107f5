// End states scanned on demand: whatever was read, edited, undone or skipped,
// every state a reader gets is the one a full scan of the current text gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EditorTestUtil.h"
#include "support/TempDir.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/encoding/TDocumentCodec.h"
#include "core/highlight/LanguageRegistry.h"
#include "core/search/TCodeEditSearch.h"

using namespace pelm;

namespace {

// A full scan with the editor's own highlighter: PHP numbers heredoc
// identifiers in the order a highlighter first meets them, so only states of
// one highlighter compare.
std::vector<int32_t> fullScan(TLanguageHighlighter* hl, const TCodeEditStringList& lines) {
    std::vector<int32_t> out;
    hl->ResetState();
    for (int i = 0; i < lines.Count(); ++i) {
        hl->StartLine(lines.Line(i), i);
        hl->ScanToLineEnd();
        out.push_back(static_cast<int32_t>(hl->GetState()));
    }
    return out;
}

struct Language {
    const char* name;
    DocumentKind kind;
    // Pieces the edits insert: openers and closers of multi-line constructs,
    // so that states change far below the edit.
    std::vector<std::string> pieces;
    const char* seedLine;
};

const Language kLanguages[] = {
    {"Html", DocumentKind::HTML, {"<!--", "-->", "<script>", "</script>", "<p class=\"", "\">", "text", "\n", "a\nb <!-- c\nd"},
     "<p class=\"x\">text</p> <!-- note --> <b>bold</b>"},
    {"Php", DocumentKind::PHP, {"<?php ", "?>", "$a = <<<EOT\n", "\nEOT;\n", "/*", "*/", "\"", "\n", "echo 1;\n"},
     "<?php $x = \"s\"; /* c */ ?> <b>t</b>"},
    {"Css", DocumentKind::CSS, {"/*", "*/", "p {", "}", "color: red;", "\n", "a /* b\nc */ d"},
     "div { color: red; } /* x */ p { margin: 0 }"},
};

class LazyStates : public ::testing::TestWithParam<Language> {};

// Random edits (typing, multi-line pastes, deletions, undo, redo), with reads
// of single states in between that leave the lines below them unscanned, and
// jumps to the last line.
TEST_P(LazyStates, RandomEditsGiveTheStatesOfAFullScan) {
    const Language& lang = GetParam();
    TCustomCodeEdit e;
    std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(lang.kind);
    std::string text;
    for (int i = 0; i < 300; ++i) text += std::string(lang.seedLine) + (i % 7 == 3 ? " /* <!-- " : "") + "\n";
    e.Lines().SetText(text);
    e.SetHighlighter(hl.get());
    // Attaching scans nothing; reading line k scans lines 0..k only.
    EXPECT_EQ(e.Lines().StatesValidTo(), 0);
    std::vector<int32_t> full = fullScan(hl.get(), e.Lines());
    EXPECT_EQ(e.Lines().LineState(40), full[40]);
    EXPECT_EQ(e.Lines().StatesValidTo(), 41);

    unsigned seed = 20261213;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return n ? (seed >> 8) % n : 0u;
    };
    auto randomPos = [&] {
        const int line = static_cast<int>(next(static_cast<unsigned>(e.Lines().Count()))) + 1;
        const int col = static_cast<int>(next(static_cast<unsigned>(e.LineLength(line) + 1))) + 1;
        return TBufferCoord{.Column = col, .Line = line};
    };
    for (int step = 0; step < 600; ++step) {
        switch (next(9)) {
            case 0: case 1: case 2: {
                e.SetCaretPos(randomPos());
                e.SetSelectedText(lang.pieces[next(static_cast<unsigned>(lang.pieces.size()))]);
                break;
            }
            case 3: {
                const TBufferCoord a = randomPos();
                TBufferCoord b = a;
                b.Line = std::min(e.Lines().Count(), a.Line + static_cast<int>(next(4)));
                b.Column = static_cast<int>(next(static_cast<unsigned>(e.LineLength(b.Line) + 1))) + 1;
                e.SetSelection(a, b);
                e.SetSelectedText("");
                break;
            }
            case 4:
                e.Undo();
                break;
            case 5:
                e.Redo();
                break;
            case 6: {
                // One state read: the lines before it get scanned, the rest not.
                const int k = static_cast<int>(next(static_cast<unsigned>(e.Lines().Count())));
                full = fullScan(hl.get(), e.Lines());
                ASSERT_EQ(e.Lines().LineState(k), full[static_cast<size_t>(k)]) << "step " << step << " line " << k;
                break;
            }
            case 7:
                // Whole lines pasted at column 1, as a block.
                e.SetCaretPos({1, static_cast<int>(next(static_cast<unsigned>(e.Lines().Count()))) + 1});
                e.SetSelectedText(std::string(lang.seedLine) + "\n" + lang.pieces[0] + "\n");
                break;
            case 8: {
                const int last = e.Lines().Count() - 1;
                full = fullScan(hl.get(), e.Lines());
                ASSERT_EQ(e.Lines().LineState(last), full[static_cast<size_t>(last)]) << "step " << step;
                break;
            }
        }
    }
    full = fullScan(hl.get(), e.Lines());
    for (int i = 0; i < e.Lines().Count(); ++i) ASSERT_EQ(e.Lines().LineState(i), full[static_cast<size_t>(i)]) << i;
    e.SetHighlighter(nullptr);
}

// A replace-all in the middle of a file nobody has read yet, then a read of
// the last line: the search's edits lower the mark and the states come out
// as a full scan of the new text gives them.
TEST_P(LazyStates, ReplaceInTheMiddleOfAnUnscannedFile) {
    const Language& lang = GetParam();
    TCustomCodeEdit e;
    TCodeEditSearch plain;
    e.SetSearchEngine(&plain);
    std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(lang.kind);
    std::string text;
    for (int i = 0; i < 400; ++i) text += (i == 200 ? std::string("MARK ") : std::string()) + lang.seedLine + "\n";
    e.Lines().SetText(text);
    e.SetHighlighter(hl.get());
    e.SetCaretPos({1, 150});
    EXPECT_EQ(e.FindAndReplace("MARK", lang.pieces[0], soReplace | soReplaceAll), 1);
    EXPECT_LT(e.Lines().StatesValidTo(), e.Lines().Count());
    const std::vector<int32_t> full = fullScan(hl.get(), e.Lines());
    EXPECT_EQ(e.Lines().LineState(e.Lines().Count() - 1), full.back());
    for (int i = 0; i < e.Lines().Count(); ++i) ASSERT_EQ(e.Lines().LineState(i), full[static_cast<size_t>(i)]) << i;
    e.SetHighlighter(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, LazyStates, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

// Typing inside a scanned file rescans only until the states join the stored
// ones; an edit that changes every state below stops after its budget and
// leaves the rest to the readers.
TEST(LazyStatesRescan, JoinsTheStoredStatesOrStopsAtItsBudget) {
    TCustomCodeEdit e;
    std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(DocumentKind::HTML);
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "<p class=\"a\">some text of a line</p>\n";
    e.Lines().SetText(text);
    e.SetHighlighter(hl.get());
    const int count = e.Lines().Count();
    e.Lines().EnsureLineStates(count - 1);
    e.SetCaretPos({3, 10});
    editortest::Keys(e, "x");
    EXPECT_EQ(e.Lines().StatesValidTo(), count);
    editortest::Keys(e, "<!--");
    EXPECT_LT(e.Lines().StatesValidTo(), count);
    EXPECT_GT(e.Lines().StatesValidTo(), 10);
    const std::vector<int32_t> full = fullScan(hl.get(), e.Lines());
    EXPECT_EQ(e.Lines().LineState(count - 1), full.back());
    EXPECT_EQ(e.Lines().LineState(count / 2), full[static_cast<size_t>(count / 2)]);
    e.SetHighlighter(nullptr);
}

// A load stopped by its progress callback changes nothing: lines, states,
// line-break format, and no hook is raised.
TEST(LoadProgress, CancelLeavesTheBufferAsItWas) {
    pelm::test::TempDir dir;
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "line " + std::to_string(i) + "\r\n";
    pelm::test::WriteFile(dir.file("big"), big);
    pelm::test::WriteFile(dir.file("old"), "one\ntwo\n");
    TCodeEditStringList l;
    l.LoadTextFile(dir.file("old"));
    l.SetLineState(1, 7);
    int hooks = 0;
    l.OnLinesChanging.Subscribe([&] { ++hooks; });
    l.OnLinesInserted.Subscribe([&](int, int) { ++hooks; });
    for (int cancelAt : {1, 2, 3, 4}) {
        std::vector<double> seen;
        bool cancelled = false;
        try {
            l.LoadTextFile(dir.file("big"), [&](double f) {
                seen.push_back(f);
                return static_cast<int>(seen.size()) < cancelAt;
            });
        } catch (const ELoadCancelled&) {
            cancelled = true;
        }
        ASSERT_TRUE(cancelled) << cancelAt << " calls: " << ::testing::PrintToString(seen);
        EXPECT_EQ(l.Count(), 2);
        EXPECT_EQ(l.Strings(0), "one");
        EXPECT_EQ(l.Strings(1), "two");
        EXPECT_EQ(l.StoredLineState(1), 7);
        EXPECT_EQ(l.LineBreakFormat(), lbLf);
        EXPECT_EQ(hooks, 0);
    }
    // Not cancelled: the fractions rise to 1 and the file is there.
    std::vector<double> seen;
    l.LoadTextFile(dir.file("big"), [&](double f) {
        seen.push_back(f);
        return true;
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_EQ(l.Count(), 200000);
    EXPECT_EQ(l.Strings(199999), "line 199999");
    EXPECT_EQ(l.LineBreakFormat(), lbCrLf);
}

// A load cancelled after its text was decoded leaves the codec with the old
// document's encoding, so that the old document saves as it was read.
TEST(LoadProgress, CancelAfterDecodingKeepsTheEncoding) {
    pelm::test::TempDir dir;
    std::string utf8;
    for (int i = 0; i < 50000; ++i) utf8 += "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 " + std::to_string(i) + "\n";
    pelm::test::WriteFile(dir.file("utf8"), utf8);
    pelm::test::WriteFile(dir.file("koi"), "\xF3\xD4\xD2\xCF\xCB\xC1\n");
    encoding::TDocumentCodec codec;
    TCodeEditStringList l;
    l.SetFileCodec(&codec);
    codec.PlanNextLoad(encoding::LoadPlan{encoding::Koi8R(), std::nullopt, true});
    l.LoadTextFile(dir.file("koi"));
    ASSERT_EQ(codec.Encoding(), encoding::Koi8R());
    const std::string before = l.Strings(0);
    int calls = 0;
    EXPECT_THROW(l.LoadTextFile(dir.file("utf8"), [&](double f) { return ++calls < 3 || f < 0.6; }), ELoadCancelled);
    EXPECT_EQ(codec.Encoding(), encoding::Koi8R());
    EXPECT_EQ(codec.LastLoad().encoding, encoding::Koi8R());
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Strings(0), before);
    EXPECT_TRUE(l.CharModel().SingleByte());
    // Not cancelled, the same file is held as its own UTF-8 bytes.
    l.LoadTextFile(dir.file("utf8"));
    EXPECT_EQ(codec.Encoding(), encoding::Utf8(false));
    EXPECT_FALSE(l.CharModel().SingleByte());
    EXPECT_EQ(l.Count(), 50000);
    EXPECT_EQ(l.Strings(49999), "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 49999");
}

// A save stopped by its callback leaves the file it would have replaced.
TEST(SaveProgress, CancelLeavesTheFileAsItWas) {
    pelm::test::TempDir dir;
    pelm::test::WriteFile(dir.file("f"), "old\n");
    TCodeEditStringList l;
    for (int i = 0; i < 200000; ++i) l.Add("x");
    int calls = 0;
    EXPECT_THROW(l.SaveTextFile(dir.file("f"), [&](double) { return ++calls < 2; }), ESaveCancelled);
    EXPECT_EQ(pelm::test::ReadFile(dir.file("f")), "old\n");
    l.SaveTextFile(dir.file("f"), [](double) { return true; });
    EXPECT_EQ(pelm::test::ReadFile(dir.file("f")).size(), 200000u * 3);
}

// The line count taken before the split and the split itself agree on every
// kind of break, wherever it falls; tab flags find every tab.
TEST(LoadSplit, BreaksAndTabsAtEveryPlace) {
    pelm::test::TempDir dir;
    const std::vector<std::string> files = {"", "a", "\n", "\r", "\r\n", "\n\r", "a\r\r\nb\n\nc\rd", "\t", "x\n\ty\n\n\tz",
                                            std::string(300, 'q') + "\r" + std::string(300, '\t') + "\r\n\t"};
    for (const std::string& bytes : files) {
        pelm::test::WriteFile(dir.file("f"), bytes);
        TCodeEditStringList loaded, split;
        loaded.LoadTextFile(dir.file("f"));
        split.SetText(bytes);
        ASSERT_EQ(loaded.Count(), split.Count()) << bytes;
        for (int i = 0; i < split.Count(); ++i) {
            EXPECT_EQ(loaded.Strings(i), split.Strings(i)) << i;
            EXPECT_EQ(loaded.ExpandedWidth(i), split.ExpandedWidth(i)) << i;
        }
    }
}

}  // namespace
