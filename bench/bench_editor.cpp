// Editor model speed: typing and Enter/Backspace in the middle of a
// 1,000,000-line buffer, and SelectedText := over a 100,000-line selection.
// Reports microseconds per keystroke and undo-list bytes per keystroke. Also
// word wrap and the caret's cell over a 5 MB line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CorpusFile.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/THTMLHighlighter.h"

using namespace pelm;

namespace {

// Indented lines, as in markup; and lines at the left margin, where Backspace
// after Enter joins at once (under lines all indented alike, the smart unindent
// looks up to the first line indented less, which may be the top of the file).
constexpr const char* Indented = "    line %d of the document <p>text</p>";
constexpr const char* Flush = "line %d of the document <p>text</p>";
constexpr int BufferLines = 1000000;
constexpr int Keystrokes = 10000;

std::unique_ptr<TCustomCodeEdit> makeEditor(int lines, const char* format) {
    auto e = std::make_unique<TCustomCodeEdit>();
    std::vector<std::string> text;
    text.reserve(static_cast<size_t>(lines));
    char buf[64];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(buf, sizeof buf, format, i);
        text.emplace_back(buf);
    }
    e->Lines().AppendLines(text);
    e->SetModified(false);
    return e;
}

// Asks for the scroll bars whenever the model says they changed, as the widget does.
struct ScrollBarView : TCodeEditView {
    TCustomCodeEdit* e = nullptr;
    long sink = 0;
    void ScrollBarsChanged() override { sink += e->HorzScrollBar().Range + e->VertScrollBar().Range; }
};

void report(benchmark::State& state, double seconds, long keys, const TCustomCodeEdit& e) {
    state.counters["us_per_key"] = seconds * 1e6 / static_cast<double>(keys);
    state.counters["undo_bytes_per_key"] =
        static_cast<double>(const_cast<TCustomCodeEdit&>(e).UndoList().MemoryUsed()) / static_cast<double>(Keystrokes);
}

void BM_TypeInMiddle(benchmark::State& state) {
    auto e = makeEditor(BufferLines, Indented);
    ScrollBarView view;
    view.e = e.get();
    e->SetView(&view);
    double seconds = 0;
    long keys = 0;
    for (auto _ : state) {
        e->DiscardUndo();
        e->SetCaretPos({5, BufferLines / 2});
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < Keystrokes; ++i) e->PerformCommand(ecChar, static_cast<char>('a' + i % 26));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        keys += Keystrokes;
    }
    report(state, seconds, keys, *e);
    e->SetView(nullptr);
}
BENCHMARK(BM_TypeInMiddle)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the HTML highlighter attached: each keystroke rescans its line.
void BM_TypeInMiddleWithHtmlHighlighter(benchmark::State& state) {
    auto e = makeEditor(BufferLines, Indented);
    THTMLHighlighter html;
    e->SetHighlighter(&html);
    double seconds = 0;
    long keys = 0;
    for (auto _ : state) {
        e->DiscardUndo();
        e->SetCaretPos({5, BufferLines / 2});
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < Keystrokes; ++i) e->PerformCommand(ecChar, static_cast<char>('a' + i % 26));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        keys += Keystrokes;
    }
    report(state, seconds, keys, *e);
    e->SetHighlighter(nullptr);
}
BENCHMARK(BM_TypeInMiddleWithHtmlHighlighter)->Unit(benchmark::kMillisecond)->Iterations(1);

// line: where the pairs are typed; the buffer's record array moves the lines
// after it on every insertion and removal, so the end shows the editor's own cost.
void enterBackspace(benchmark::State& state, int line) {
    auto e = makeEditor(BufferLines, Flush);
    double seconds = 0;
    long keys = 0;
    for (auto _ : state) {
        e->DiscardUndo();
        e->SetCaretPos({8, line});
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < Keystrokes; ++i) {
            e->PerformCommand(ecLineBreak);
            e->PerformCommand(ecDeleteLastChar);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        keys += 2L * Keystrokes;
    }
    if (e->Lines().Count() != BufferLines) state.SkipWithError("the pairs did not cancel out");
    report(state, seconds, keys, *e);
}
void BM_EnterBackspaceInMiddle(benchmark::State& state) { enterBackspace(state, BufferLines / 2); }
void BM_EnterBackspaceAtEnd(benchmark::State& state) { enterBackspace(state, BufferLines - 1); }
BENCHMARK(BM_EnterBackspaceInMiddle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EnterBackspaceAtEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplaceSelectionOf100kLines(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = makeEditor(BufferLines, Indented);
        e->SetSelection({1, 400000}, {1, 500000});
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        e->SetSelectedText("replacement");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        auto t1 = std::chrono::steady_clock::now();
        e->Undo();
        state.counters["undo_ms"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() * 1e3;
        if (e->Lines().Count() != BufferLines) state.SkipWithError("undo did not restore the lines");
        e.reset();
        state.ResumeTiming();
    }
    state.counters["replace_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReplaceSelectionOf100kLines)->Unit(benchmark::kMillisecond)->Iterations(2);

// oneline.min.js (one 5 MB line) in an editor; with tabs, every space of it a
// tab. False when the corpus file cannot be had.
bool loadOneLine(benchmark::State& state, TCustomCodeEdit& e, bool tabs) {
    const std::string file = bench::CorpusFile("oneline.min.js");
    if (file.empty()) {
        state.SkipWithError("cannot decompress oneline.min.js");
        return false;
    }
    e.Lines().LoadTextFile(file);
    if (tabs) {
        std::string line(e.LineText(1));
        for (char& c : line) c = c == ' ' ? '\t' : c;
        e.Lines().SetStrings(0, line);
    }
    return true;
}

// Word wrap of the 5 MB line in a window of 120 columns: the whole map built
// when wrap is turned on. Arg 1: with tabs, so that each row's cut is measured
// through the tab stops.
void BM_WrapOneLine(benchmark::State& state) {
    TCustomCodeEdit e;
    if (!loadOneLine(state, e, state.range(0) == 1)) return;
    e.SetClientSize(e.GutterSpan() + 2 + 120 * e.CellPixelWidth(), 50 * e.RowPixelHeight());
    long rows = 0;
    for (auto _ : state) {
        e.SetWordWrap(true);
        rows = e.RowCount();
        e.SetWordWrap(false);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(state.range(0) == 1 ? "spaces as tabs" : "as it is");
}
BENCHMARK(BM_WrapOneLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The caret's display cell at the end of the 5 MB line with tabs, and back:
// each a walk over the line.
void BM_CaretCellAtEndOfOneLine(benchmark::State& state) {
    TCustomCodeEdit e;
    if (!loadOneLine(state, e, true)) return;
    const int end = e.LineLength(1) + 1;
    long sink = 0;
    for (auto _ : state) {
        sink += e.TextToRowPos(TBufferCoord{end, 1}).Column;
        sink += e.RowToTextPos(TDisplayCoord{static_cast<int>(sink % 1000) + 1, 1}).Column;
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_CaretCellAtEndOfOneLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
