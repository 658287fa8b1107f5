// Replace-all through the editor's search-replace loop with undo recorded, and
// the one undo that reverts it, on the corpus files. The peer figures are vim's
// (:%s///g on the same files): 94 ms for div -> span on big.html, 2.4 s for
// function -> FN on the single 5 MB line of oneline.min.js.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "CorpusFile.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/search/TCodeEditSearch.h"

namespace {

using namespace pelm;
using Clock = std::chrono::steady_clock;

constexpr TSearchOptions ReplaceAll = soEntireScope | soReplace | soReplaceAll | soMatchCase;

struct Document {
    TCustomCodeEdit editor;
    TCodeEditSearch engine;
    bool loaded = false;

    explicit Document(const std::string& name) {
        std::string path = bench::CorpusFile(name);
        if (path.empty()) return;
        editor.Lines().LoadTextFile(path);
        editor.SetSearchEngine(&engine);
        loaded = true;
    }
};

Document& Loaded(const std::string& name) {
    static std::unique_ptr<Document> big, oneline;
    auto& slot = name == "big.html" ? big : oneline;
    if (!slot) slot = std::make_unique<Document>(name);
    return *slot;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Times the replace-all (undo=false) or the undo of it (undo=true).
void Run(benchmark::State& state, const char* file, const char* from, const char* to, double peerMs, bool undo) {
    Document& doc = Loaded(file);
    if (!doc.loaded) {
        state.SkipWithError("corpus file missing");
        return;
    }
    int matches = 0;
    for (auto _ : state) {
        doc.editor.SetCaretPos(TBufferCoord{1, 1});
        auto t0 = Clock::now();
        matches = doc.editor.FindAndReplace(from, to, ReplaceAll);
        auto t1 = Clock::now();
        doc.editor.Undo();
        auto t2 = Clock::now();
        state.SetIterationTime(undo ? Seconds(t1, t2) : Seconds(t0, t1));
        if (doc.editor.UndoAvailable()) {
            state.SkipWithError("one undo did not revert the replace-all");
            return;
        }
    }
    state.counters["matches"] = matches;
    state.counters["peer_ms"] = peerMs;
}

void BM_ReplaceDivSpan(benchmark::State& s) { Run(s, "big.html", "div", "span", 94, false); }
void BM_UndoDivSpan(benchmark::State& s) { Run(s, "big.html", "div", "span", 94, true); }
void BM_ReplaceFunctionOneLine(benchmark::State& s) { Run(s, "oneline.min.js", "function", "FN", 2400, false); }
void BM_UndoFunctionOneLine(benchmark::State& s) { Run(s, "oneline.min.js", "function", "FN", 2400, true); }

// One line of n kilobytes (1 to 20 MB) holding a match every 40 bytes: the time
// must grow linearly with the line.
void BM_ReplaceAllOneLineScaling(benchmark::State& state) {
    TCustomCodeEdit editor;
    TCodeEditSearch engine;
    editor.SetSearchEngine(&engine);
    std::string line;
    const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
    while (line.size() < bytes) line += "var a=function(b){return b+1};/* pad */";
    editor.Lines().SetText(line);
    for (auto _ : state) {
        editor.SetCaretPos(TBufferCoord{1, 1});
        auto t0 = Clock::now();
        editor.FindAndReplace("function", "FN", ReplaceAll);
        auto t1 = Clock::now();
        editor.Undo();
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReplaceAllOneLineScaling)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Arg(1024)->Arg(2048)->Arg(5120)->Arg(10240)->Arg(20480)->Complexity(benchmark::oN);
BENCHMARK(BM_ReplaceDivSpan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoDivSpan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplaceFunctionOneLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoFunctionOneLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
