// The markup aids' core steps: building the tag index from the shipped
// library (and the check that finds it unchanged), the completion lists and
// their filtering, the token query and the markup context on the 5 MB line of
// oneline.min.js read as HTML (cold: the first query after the line changed;
// warm: the next ones), the tag pair across a 20,000-line page, and
// abbreviation expansion.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "CorpusFile.h"
#include "core/editor/TCodeEditHighlighterAdapter.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/markup/Abbreviation.h"
#include "core/markup/Completion.h"
#include "core/markup/MarkupContext.h"
#include "core/markup/TMarkupAssist.h"
#include "core/markup/TTagIndex.h"
#include "core/markup/TagPairs.h"

using namespace pelm;

namespace {

const std::string kLibrary = std::string(PELM_BUILD_DIR) + "/bin/Library/Tags/";

TTagIndex& Library() {
    static TTagIndex index = [] {
        TTagIndex i;
        i.SetFolder(kLibrary);
        i.Refresh();
        return i;
    }();
    return index;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// An editor holding text as an HTML document, with the markup aids.
struct Doc {
    TCustomCodeEdit editor;
    THTMLHighlighter html;
    TMarkupAssist assist{editor, Library()};
    explicit Doc(const std::string& text) {
        editor.Lines().SetText(text);
        editor.SetHighlighter(&html);
        assist.SetKind(DocumentKind::HTML);
        assist.Settings().UpperCaseTags = false;
    }
    ~Doc() { editor.SetHighlighter(nullptr); }
};

void BM_TagIndexBuild(benchmark::State& state) {
    for (auto _ : state) {
        TTagIndex index;
        index.SetFolder(kLibrary);
        index.Refresh();
        benchmark::DoNotOptimize(index.Tags().size());
    }
    state.counters["tags"] = static_cast<double>(Library().Tags().size());
}
BENCHMARK(BM_TagIndexBuild)->Unit(benchmark::kMillisecond);

// What every list pays: the look at the folder that finds nothing changed.
void BM_TagIndexUnchanged(benchmark::State& state) {
    TTagIndex& index = Library();
    for (auto _ : state) benchmark::DoNotOptimize(index.Refresh());
}
BENCHMARK(BM_TagIndexUnchanged)->Unit(benchmark::kMicrosecond);

// The list at a place (the page's "<" or a tag's blank), as the popup opens it.
void BM_CompletionOpen(benchmark::State& state) {
    const char* texts[] = {"<body>\n<p>text <", "<body>\n<input name=q "};
    std::string text = texts[state.range(0)];
    Doc doc(text);
    doc.editor.SetCaretPos(TBufferCoord{static_cast<int>(text.size() - text.find('\n')), 2});
    size_t items = 0;
    for (auto _ : state) {
        const TCompletion c = doc.assist.CompletionAtCaret({});
        items = c.Items.size();
        benchmark::DoNotOptimize(FilterCompletion(c.Items, ""));
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetLabel(state.range(0) == 0 ? "tags after <" : "attributes of input");
}
BENCHMARK(BM_CompletionOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One typed letter: the list filtered again.
void BM_CompletionFilter(benchmark::State& state) {
    Doc doc("<p><");
    doc.editor.SetCaretPos(TBufferCoord{5, 1});
    const TCompletion c = doc.assist.CompletionAtCaret({});
    const char* typed[] = {"t", "ta", "tab"};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FilterCompletion(c.Items, typed[i++ % 3]));
    state.counters["items"] = static_cast<double>(c.Items.size());
}
BENCHMARK(BM_CompletionFilter)->Unit(benchmark::kMicrosecond);

std::string OneLine() {
    std::string text = ReadAll(bench::CorpusFile("oneline.min.js"));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The token at range(0) percent of the 5 MB line: a fresh adapter each time
// (cold), or the editor's own one asked again (warm).
void BM_TokenQueryLongLine(benchmark::State& state) {
    static Doc doc(OneLine());
    const TCodeEditStringList& lines = doc.editor.Lines();
    const int pos = static_cast<int>(static_cast<int64_t>(lines.LineLength(0)) * state.range(0) / 100);
    const bool cold = state.range(1) == 1;
    THTMLHighlighter hl;
    for (auto _ : state) {
        TLinkToken t;
        if (cold) {
            TCodeEditHighlighterAdapter fresh(hl);
            benchmark::DoNotOptimize(fresh.TokenAt(lines, 0, pos, t));
        } else {
            benchmark::DoNotOptimize(doc.editor.HighlighterLink()->TokenAt(lines, 0, pos, t));
        }
    }
    state.counters["bytes"] = static_cast<double>(lines.LineLength(0));
    state.SetLabel(cold ? "cold" : "warm");
}
BENCHMARK(BM_TokenQueryLongLine)->Args({50, 1})->Args({100, 1})->Args({50, 0})->Args({100, 0})->Unit(benchmark::kMillisecond);

// The whole context (zone, tag, the look back for a script block) at the end
// of the 5 MB line, the line's tokens kept.
void BM_ContextLongLine(benchmark::State& state) {
    static Doc doc(OneLine());
    const TTextPos at{0, doc.editor.Lines().LineLength(0)};
    for (auto _ : state) benchmark::DoNotOptimize(QueryMarkupContext(doc.assist.Source(), at).Zone);
}
BENCHMARK(BM_ContextLongLine)->Unit(benchmark::kMillisecond);

// The partner of the <div> that opens a page of 20,000 short lines, found at its end.
void BM_TagPairAcrossAPage(benchmark::State& state) {
    std::string text = "<div>\n";
    for (int i = 0; i < 20000; ++i) text += "<p class=\"row\">Line " + std::to_string(i) + ", <b>bold</b> text.</p>\n";
    text += "</div>";
    Doc doc(text);
    TTagPairs pairs(doc.assist.Source(), &Library());
    const std::optional<TTagRef> div = pairs.TagAt(TTextPos{0, 2});
    if (!div) {
        state.SkipWithError("no tag");
        return;
    }
    size_t bytes = text.size();
    for (auto _ : state) benchmark::DoNotOptimize(pairs.Partner(*div, kUnboundedSearch).has_value());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TagPairAcrossAPage)->Unit(benchmark::kMillisecond);

void BM_Abbreviation(benchmark::State& state) {
    const char* abbreviations[] = {"ul>li.item*3", "table>tr*50>td.cell${x}*10"};
    const char* abbreviation = abbreviations[state.range(0)];
    TAbbreviationOptions o;
    o.IsVoid = [](std::string_view n) { return Library().IsVoid(n); };
    size_t bytes = 0;
    for (auto _ : state) {
        const TAbbreviationResult r = ExpandAbbreviation(abbreviation, o);
        bytes = r.Text.size();
        benchmark::DoNotOptimize(r.Text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(abbreviation);
}
BENCHMARK(BM_Abbreviation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
