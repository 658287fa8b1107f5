// The search-replace loop over a loaded file, where the plain engine passes over
// lines without a match a block at a time: every find, find back and replace-all
// must end exactly as the same run that searches line by line. And a replace-all
// called off through its progress event puts the document back as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "EditorTestUtil.h"
#include "core/search/TCodeEditSearch.h"

using namespace pelm;

namespace {

// The same engine made to search line by line.
class LineByLineSearch : public TCodeEditSearch {
public:
    bool SearchesBlocks() const override { return false; }
};

class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        char name[] = "/tmp/pelm-blocksXXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) close(fd);
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string State(const TCustomCodeEdit& e) {
    std::string s = e.Lines().Text();
    auto at = [](TBufferCoord p) { return std::to_string(p.Line) + ":" + std::to_string(p.Column); };
    return s + " caret " + at(e.CaretPos()) + " anchor " + at(e.AnchorPos()) + " sel " + at(e.SelBeginPos()) + "-" +
           at(e.SelEndPos());
}

std::string RandomDocument(std::mt19937& rng) {
    static const std::string alphabet = std::string("abAB_ -x") + "\xC0\xE0";
    static const char* const breaks[] = {"\r\n", "\n", "\r\n"};
    std::string doc;
    const int lines = 1 + static_cast<int>(rng() % 60);
    const char* br = breaks[rng() % 3];
    for (int l = 0; l < lines; ++l) {
        const size_t len = rng() % 4 == 0 ? 0 : rng() % 40;
        for (size_t k = 0; k < len; ++k) doc.push_back(alphabet[rng() % alphabet.size()]);
        if (l + 1 < lines) doc += br;
    }
    return doc;
}

TEST(FindReplaceBlocks, SameAsLineByLine) {
    std::mt19937 rng(2026);
    for (int iter = 0; iter < 400; ++iter) {
        TempFile file(RandomDocument(rng));
        TCustomCodeEdit blockEd, lineEd;
        TCodeEditSearch blockEngine;
        LineByLineSearch lineEngine;
        blockEd.SetSearchEngine(&blockEngine);
        lineEd.SetSearchEngine(&lineEngine);
        blockEd.Lines().LoadTextFile(file.Path());
        lineEd.Lines().LoadTextFile(file.Path());
        const int count = blockEd.Lines().Count();

        const std::string pattern = std::string("ab_A\xC0").substr(rng() % 3, 1 + rng() % 2);
        const TSelectionMode mode = rng() % 4 == 0 ? smColumn : smNormal;
        const TBufferCoord a{1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % count)};
        const TBufferCoord b{1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % count)};
        TSearchOptions options = static_cast<TSearchOptions>(rng() % 32);  // the five search bits
        const bool replace = rng() % 3 == 0;
        if (replace) options |= soReplace | soReplaceAll;
        for (TCustomCodeEdit* e : {&blockEd, &lineEd}) {
            e->SetSelectionMode(mode);
            e->SetSelection(a, b);
        }
        // A find and a few find-nexts from where it left the caret.
        for (int step = 0; step < (replace ? 1 : 4); ++step) {
            const TSearchOptions o = step == 0 ? options : static_cast<TSearchOptions>(options & ~soEntireScope);
            const int n1 = blockEd.FindAndReplace(pattern, "Zz", o);
            const int n2 = lineEd.FindAndReplace(pattern, "Zz", o);
            ASSERT_EQ(n1, n2) << "iteration " << iter << " step " << step;
            ASSERT_EQ(State(blockEd), State(lineEd)) << "iteration " << iter << " step " << step;
        }
    }
}

TEST(FindReplaceBlocks, MatchesInTrimmedBlanksAfterAnsweringAll) {
    // The first prompted replacement trims the line's trailing blanks, where the
    // later matches stood; after "all" their replacements go to the line's end.
    TCustomCodeEdit e;
    TCodeEditSearch engine;
    e.SetSearchEngine(&engine);
    e.SetOptions(e.Options() | OptionBit(eoTrimTrailingSpaces));
    e.Lines().SetText("x    ");
    std::string answers = "RA";
    e.OnReplaceText = [&](const std::string&, const std::string&, int, int, TCodeReplaceAction& action) {
        action = answers.empty() ? raCancel : answers.front() == 'R' ? raReplace : raReplaceAll;
        if (!answers.empty()) answers.erase(0, 1);
    };
    EXPECT_EQ(e.FindAndReplace(" ", "@", soEntireScope | soReplace | soReplaceAll | soPrompt), 4);
    EXPECT_EQ(e.LineText(1), "x@@@@");
    while (e.UndoAvailable()) e.Undo();
    EXPECT_EQ(e.LineText(1), "x    ");
}

// A document of many lines whose replace-all is called off part-way.
struct CancelledReplace : testing::Test {
    TCustomCodeEdit e;
    TCodeEditSearch engine;
    std::string before;

    void SetUp() override {
        std::string doc;
        for (int i = 0; i < 20000; ++i) doc += "<div class=a>" + std::to_string(i) + "</div>\n";
        TempFile file(doc);
        e.Lines().LoadTextFile(file.Path());
        e.SetSearchEngine(&engine);
        // Some history: an edit to undo and one undone edit to redo.
        e.SetCaretPos(TBufferCoord{1, 3});
        e.SetSelection(TBufferCoord{1, 3}, TBufferCoord{5, 3});
        e.SetSelectedText("X");
        e.SetSelection(TBufferCoord{1, 7}, TBufferCoord{2, 7});
        e.SetSelectedText("Y");
        e.Undo();
        e.SetSelection(TBufferCoord{4, 10}, TBufferCoord{2, 9});
        before = State(e);
    }
};

TEST_F(CancelledReplace, LeavesTheDocumentAsItWas) {
    for (bool modified : {true, false}) {
        e.SetModified(modified);
        const int undoItems = e.UndoList().ItemCount(), redoItems = e.RedoList().ItemCount();
        const int firstRow = e.FirstRow();
        int calls = 0;
        e.OnReplaceProgress = [&](int done, int total) {
            EXPECT_LE(done, total);
            EXPECT_EQ(total, e.Lines().Count());
            return ++calls < 2;
        };
        e.ReplaceProgressInterval = 0;  // a report for every line
        e.FindAndReplace("div", "span", soEntireScope | soReplace | soReplaceAll);
        ASSERT_EQ(calls, 2);
        EXPECT_TRUE(e.ReplaceCancelled());
        EXPECT_EQ(State(e), before);
        EXPECT_EQ(e.Modified(), modified);
        EXPECT_EQ(e.UndoList().ItemCount(), undoItems);
        EXPECT_EQ(e.RedoList().ItemCount(), redoItems);
        EXPECT_EQ(e.FirstRow(), firstRow);
        // The history still works as before the run: redo, then undo twice.
        ASSERT_TRUE(e.RedoAvailable());
    }
    e.Redo();
    EXPECT_EQ(e.LineText(7).substr(0, 4), "Ydiv");
    e.Undo();
    e.Undo();
    EXPECT_EQ(e.LineText(3).substr(0, 4), "<div");
}

TEST_F(CancelledReplace, ARunNotCalledOffKeepsItsReplacements) {
    int calls = 0;
    e.OnReplaceProgress = [&](int, int) { return ++calls > 0; };
    EXPECT_EQ(e.FindAndReplace("div", "span", soEntireScope | soReplace | soReplaceAll), 39999);
    EXPECT_FALSE(e.ReplaceCancelled());
    EXPECT_EQ(e.LineText(20000), "<span class=a>19999</span>");
    EXPECT_FALSE(e.RedoAvailable());
    // One undo takes the whole run back.
    e.Undo();
    EXPECT_EQ(e.LineText(20000), "<div class=a>19999</div>");
}

}  // namespace
