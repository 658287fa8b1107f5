// The recovery journal's cost on the window's thread while typing into
// big.html: a keystroke with the journal off beside the same keystroke with
// it on, where "on" is the journal controller's share of the work: every
// keystroke marks the text changed, and every KeysPerWrite keystrokes (five
// seconds of fast typing, the longest the journal waits) the lines are copied
// and handed to the writer's thread, which writes them to a recovery file.
// CPU time is the benchmark thread's own, so it is the cost the user feels;
// the writer's work is shown apart (BM_WriteRecoveryFile, real time).
//
// Run both in one process, interleaved:
//   build/bin/bench_journal --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "CorpusFile.h"
#include "core/recovery/RecoveryJournal.h"
#include "core/recovery/RecoveryStore.h"
#include "core/recovery/RecoveryWriter.h"
#include "core/editor/TCustomCodeEdit.h"

using namespace pelm;

namespace {

constexpr int KeysPerWrite = 40;

// big.html in an editor, loaded once for every benchmark of the run.
TCustomCodeEdit& BigHtml() {
    static std::unique_ptr<TCustomCodeEdit> e = [] {
        auto editor = std::make_unique<TCustomCodeEdit>();
        editor->Lines().LoadTextFile(bench::CorpusFile("big.html"));
        return editor;
    }();
    return *e;
}

struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/pelm-bench-journal-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

std::shared_ptr<TRecoveryRecord> Snapshot(const TCustomCodeEdit& e,
                                          std::shared_ptr<TRecoveryRecord> r = std::make_shared<TRecoveryRecord>()) {
    r->TakeLines(e.Lines());
    r->encodingName = "UTF-8";
    r->caretLine = e.CaretPos().Line;
    r->caretColumn = e.CaretPos().Column;
    return r;
}

// range(0): 0 journal off, 1 journal on.
void BM_Keystroke(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    if (e.Lines().Count() == 0) {
        state.SkipWithError("big.html is missing");
        return;
    }
    const bool journal = state.range(0) != 0;
    Folder folder;
    TRecoveryStore store(folder.path);
    TRecoveryWriter writer(store);
    bool dirty = false;
    int sinceWrite = 0;
    long writes = 0;
    e.OnChange = [&] { dirty = true; };
    e.DiscardUndo();
    e.SetCaretPos({3, e.Lines().Count() / 2});
    int i = 0;
    for (auto _ : state) {
        e.PerformCommand(ecChar, static_cast<char>('a' + i++ % 26));
        if (journal && dirty && ++sinceWrite == KeysPerWrite) {
            sinceWrite = 0;
            dirty = false;
            // Writes are seconds apart while typing: the last one is done by now.
            state.PauseTiming();
            writer.Flush();
            state.ResumeTiming();
            writer.Write(Snapshot(e, writer.Spare()));
            ++writes;
        }
    }
    writer.Flush();
    e.OnChange = nullptr;
    state.counters["journal_writes"] = static_cast<double>(writes);
    state.SetLabel(journal ? "journal on" : "journal off");
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The pause a journal write puts into typing: copying big.html's lines, into
// a record the writer has finished with (as the controller does: range(0) 1),
// or into fresh memory (the first write after a change, range(0) 0).
void BM_TakeSnapshot(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    size_t bytes = 0;
    auto spare = std::make_shared<TRecoveryRecord>();
    for (auto _ : state) {
        auto r = Snapshot(e, state.range(0) ? spare : std::make_shared<TRecoveryRecord>());
        bytes = r->text.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["lines"] = e.Lines().Count();
    state.SetLabel(state.range(0) ? "reused record" : "fresh record");
}
BENCHMARK(BM_TakeSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same copy as the window takes a big text: in steps of 1 MB (a slice of
// the event loop runs steps for about 4 ms), into fresh memory (range(0) 0)
// or a record used before (1). The counter longest_step_ms is the longest
// single step, which bounds what one slice adds to the event loop; CPU time
// is the whole copy, to set beside BM_TakeSnapshot's one step.
void BM_TakeSnapshotInSteps(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    auto spare = std::make_shared<TRecoveryRecord>();
    double longest = 0;
    double begin = 0;
    long steps = 0;
    for (auto _ : state) {
        auto r = state.range(0) ? spare : std::make_shared<TRecoveryRecord>();
        auto t0 = std::chrono::steady_clock::now();
        r->BeginTake(e.Lines());
        auto t1 = std::chrono::steady_clock::now();
        begin = std::max(begin, std::chrono::duration<double, std::milli>(t1 - t0).count());
        bool done = false;
        steps = 0;
        while (!done) {
            t0 = std::chrono::steady_clock::now();
            done = r->TakeSome(e.Lines(), size_t{1} << 20);
            t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
            ++steps;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["begin_ms"] = begin;
    state.counters["steps"] = static_cast<double>(steps);
    state.SetLabel(state.range(0) ? "reused record" : "fresh record");
}
BENCHMARK(BM_TakeSnapshotInSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The writer thread's part: the recovery file of big.html written and flushed to disk.
void BM_WriteRecoveryFile(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    Folder folder;
    const auto r = Snapshot(e);
    for (auto _ : state) WriteRecoveryFile(folder.path + "/doc.journal", *r);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * static_cast<int64_t>(r->text.size())));
}
BENCHMARK(BM_WriteRecoveryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
