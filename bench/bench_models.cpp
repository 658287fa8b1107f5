// A document in the two character models side by side, on the real big.html
// (UTF-8, with characters Windows-1251 lacks) and the same page in 1251: open
// to the first screen with the codec and the HTML highlighter, typing a key in
// the middle, caret steps, and laying out a screen of lines. The file builds
// in a tree whose buffer held every file as 1251 too (there every file is
// read into 1251), so that the two programs run the same benchmarks.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CorpusFile.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/encoding/TDocumentCodec.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/render/TLineLayout.h"
#if __has_include("core/highlight/ScanEncoding.h")
#include "core/highlight/ScanEncoding.h"
#define PELM_SCAN_ENCODING 1
#endif

namespace {

std::string BigHtml() { return pelm::bench::CorpusFile("big.html"); }

std::string BigHtml1251() {
    const std::string path = std::string(PELM_BUILD_DIR) + "/corpus/big-1251.html";
    std::ifstream probe(path);
    if (!probe) std::system(("iconv -c -f UTF-8 -t CP1251 '" + BigHtml() + "' > '" + path + "'").c_str());
    return path;
}

size_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// An editor with the document's codec and the HTML highlighter, as the window has them.
struct Document {
    pelm::encoding::TDocumentCodec codec;
    pelm::THTMLHighlighter html;
    pelm::TCustomCodeEdit editor;
    Document() {
        editor.Lines().SetFileCodec(&codec);
        editor.SetHighlighter(&html);
    }
    ~Document() {
        editor.SetHighlighter(nullptr);
        editor.Lines().SetFileCodec(nullptr);
    }
    void Open(const std::string& path) {
        editor.Lines().LoadTextFile(path);
#ifdef PELM_SCAN_ENCODING
        html.SetScanEncoding(editor.CharModel().SingleByte() ? pelm::TScanEncoding::Cp1251 : pelm::TScanEncoding::Utf8);
#endif
    }
    std::string Label() const {
        return pelm::encoding::DisplayName(codec.LastLoad().encoding) +
               (editor.CharModel().SingleByte() ? ", 1251 text" : ", UTF-8 text");
    }
};

// Open to the first screen: load and decode, then the highlighter's states of
// the first 60 lines (what the first paint reads).
void OpenToReady(benchmark::State& state, const std::string& path) {
    Document d;
    for (auto _ : state) {
        d.Open(path);
        benchmark::DoNotOptimize(d.editor.Lines().LineState(59));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.SetLabel(d.Label());
}

// A key typed in the middle of the document, by the editor's command (the
// line with the most characters beyond ASCII in the 5,000 around the middle).
void TypeKey(benchmark::State& state, const std::string& path) {
    Document d;
    d.Open(path);
    pelm::TCustomCodeEdit& e = d.editor;
    const int count = e.Lines().Count();
    int best = count / 2, most = -1;
    for (int i = count / 2; i < count / 2 + 5000 && i < count; ++i) {
        int high = 0;
        for (const char c : e.Lines().Line(i)) high += static_cast<unsigned char>(c) >= 0x80;
        if (high > most) most = high, best = i + 1;
    }
    e.SetCaretPos(pelm::TBufferCoord{static_cast<int>(e.Lines().LineLength(best - 1)) / 2 + 1, best});
    for (auto _ : state) {
        e.PerformCommand(pelm::ecChar, 'x');
        e.PerformCommand(pelm::ecDeleteLastChar);
    }
    state.SetLabel(d.Label());
}

// Right arrow along the line with the most characters beyond ASCII, end to end.
void CaretSteps(benchmark::State& state, const std::string& path) {
    Document d;
    d.Open(path);
    pelm::TCustomCodeEdit& e = d.editor;
    int best = 1;
    size_t most = 0;
    for (int i = 0; i < 20000 && i < e.Lines().Count(); ++i) {
        size_t high = 0;
        for (const char c : e.Lines().Line(i)) high += static_cast<unsigned char>(c) >= 0x80;
        if (high > most) most = high, best = i + 1;
    }
    const int length = e.Lines().LineLength(best - 1);
    int steps = 0;
    for (auto _ : state) {
        e.SetCaretPos(pelm::TBufferCoord{1, best});
        steps = 0;
        while (e.CaretPos().Column <= length) {
            e.PerformCommand(pelm::ecRight);
            ++steps;
        }
    }
    state.counters["steps"] = steps;
    state.SetLabel(d.Label());
}

// A screen of 60 lines, 120 cells wide, laid out as the painter does: the
// cells of each line mapped, its runs taken, every glyph placed.
void LayoutScreen(benchmark::State& state, const std::string& path) {
    Document d;
    d.Open(path);
    pelm::TCustomCodeEdit& e = d.editor;
    pelm::TLineLayout layout;
    std::vector<pelm::TLineLayout::TextRun> runs;
    const pelm::TRenderStyle style;
    const int first = e.Lines().Count() / 2;
    int glyphs = 0;
    for (auto _ : state) {
        glyphs = 0;
        for (int i = first; i < first + 60; ++i) {
            const std::string_view text = e.Lines().Line(i);
            layout.Map(text, 8, e.Lines().ExpandedWidth(i), 0, 120, e.CharModel());
            runs.clear();
            layout.TextRuns(0, 120, style, runs);
            for (const auto& run : runs) pelm::ForEachGlyph(layout.CellText(run), [&](const pelm::TCharSpan&) { ++glyphs; });
        }
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = glyphs;
    state.SetLabel(d.Label());
}

}  // namespace

BENCHMARK_CAPTURE(OpenToReady, big_html, BigHtml())->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(OpenToReady, big_html_1251, BigHtml1251())->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(TypeKey, big_html, BigHtml())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TypeKey, big_html_1251, BigHtml1251())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CaretSteps, big_html, BigHtml())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CaretSteps, big_html_1251, BigHtml1251())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutScreen, big_html, BigHtml())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LayoutScreen, big_html_1251, BigHtml1251())->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
