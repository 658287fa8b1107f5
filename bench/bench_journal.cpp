// The recovery journal's cost while typing into big.html (50 MB).
//
// BM_Keystroke: a keystroke with the journal off beside the same keystroke
// with it on, where "on" is the journal's whole share of the window's thread:
// it follows every edit of the line buffer, and every KeysPerWrite keystrokes
// (five seconds of fast typing, the longest the journal waits) it takes the
// edit record and hands it to the writer's thread. CPU time is the benchmark
// thread's own, so it is the cost the user feels; the counter
// record_bytes is what a flush copies of the text (the lines typed into, not
// the document).
// BM_TakeEdits: one flush on the window's thread, after KeysPerWrite
// keystrokes. BM_Flush: the writer's thread appending that record and syncing
// it to the disk (real time, off the window's thread). BM_FileBaseCheck: the
// writer's thread reading big.html back as the journal's base at the first
// flush after a load or save. BM_HashLines: the line hashes taken a slice at a
// time after a load, while the window is idle. BM_Snapshot: the copy of the
// whole text that a new document's journal, or a compaction, takes a slice at
// a time (longest_record_ms bounds what one step of a slice takes).
//
// Run:
//   build/bin/bench_journal --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "CorpusFile.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/platform/FileIdentity.h"
#include "core/recovery/EditJournal.h"
#include "core/recovery/RecoveryFiles.h"
#include "core/recovery/RecoveryStore.h"
#include "core/recovery/RecoveryWriter.h"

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

TJournalMeta Meta(const TCustomCodeEdit& e) {
    TJournalMeta m;
    m.encodingName = "CP1251";
    m.caretLine = e.CaretPos().Line;
    m.caretColumn = e.CaretPos().Column;
    return m;
}

// The header of a journal based on big.html as it is on disk.
TJournalHeader FileBase() {
    TJournalHeader h;
    h.fileName = bench::CorpusFile("big.html");
    h.encodingName = "CP1251";
    h.fileBase = true;
    h.baseFile = *IdentityOfFile(h.fileName);
    h.knownFile = h.baseFile;
    return h;
}

// Types n characters in the middle of big.html.
void Type(TCustomCodeEdit& e, int n, int& i) {
    for (int k = 0; k < n; ++k) e.PerformCommand(ecChar, static_cast<char>('a' + i++ % 26));
}

// range(0): 0 journal off, 1 journal on.
void BM_Keystroke(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    if (e.Lines().Count() == 0) {
        state.SkipWithError("big.html is missing");
        return;
    }
    const bool on = state.range(0) != 0;
    Folder folder;
    TRecoveryStore store(folder.path);
    TRecoveryWriter writer(store);
    std::unique_ptr<TEditJournal> journal;
    e.DiscardUndo();
    e.SetCaretPos({3, e.Lines().Count() / 2});
    int i = 0;
    if (on) {
        journal = std::make_unique<TEditJournal>(e.Lines());
        journal->MarkClean();
        // As after a load: the hashes taken in idle slices, the base checked
        // by the writer at the first flush.
        journal->HashSome(SIZE_MAX);
        writer.Begin(journal->BeginFileGeneration(), FileBase());
        Type(e, 1, i);
        std::string first;
        journal->TakeEdits(first, Meta(e));
        writer.Append(journal->Generation(), std::move(first), true);
        writer.Flush();
    }
    int sinceWrite = 0;
    long writes = 0;
    size_t recordBytes = 0;
    for (auto _ : state) {
        e.PerformCommand(ecChar, static_cast<char>('a' + i++ % 26));
        if (on && ++sinceWrite == KeysPerWrite) {
            sinceWrite = 0;
            std::string out;
            journal->TakeEdits(out, Meta(e));
            recordBytes += out.size();
            writer.Append(journal->Generation(), std::move(out), false);
            ++writes;
        }
    }
    writer.Flush();
    state.counters["journal_writes"] = static_cast<double>(writes);
    state.counters["record_bytes"] = writes ? static_cast<double>(recordBytes) / static_cast<double>(writes) : 0;
    state.SetLabel(on ? "journal on" : "journal off");
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One flush on the window's thread: the record of KeysPerWrite keystrokes,
// with the digest of the whole text folded from the line hashes.
void BM_TakeEdits(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    TEditJournal journal(e.Lines());
    journal.MarkClean();
    journal.HashSome(SIZE_MAX);
    journal.BeginFileGeneration();
    e.SetCaretPos({3, e.Lines().Count() / 3});
    int i = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Type(e, KeysPerWrite, i);
        state.ResumeTiming();
        std::string out;
        journal.TakeEdits(out, Meta(e));
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TakeEdits)->Unit(benchmark::kMicrosecond);

// The writer's thread: one flush's record appended and synced.
void BM_Flush(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    Folder folder;
    TRecoveryStore store(folder.path);
    TRecoveryWriter writer(store);
    TEditJournal journal(e.Lines());
    journal.MarkClean();
    journal.HashSome(SIZE_MAX);
    const uint64_t g = journal.BeginFileGeneration();
    writer.Begin(g, FileBase());
    int i = 0;
    Type(e, 1, i);
    std::string first;
    journal.TakeEdits(first, Meta(e));
    writer.Append(g, std::move(first), true);
    writer.Flush();
    for (auto _ : state) {
        state.PauseTiming();
        Type(e, KeysPerWrite, i);
        std::string out;
        journal.TakeEdits(out, Meta(e));
        state.ResumeTiming();
        writer.Append(g, std::move(out), false);
        writer.Flush();
    }
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer's thread at the first flush after a load: big.html read back and
// hashed, the record applied to it and the digest compared.
void BM_FileBaseCheck(benchmark::State& state) {
    const TJournalHeader h = FileBase();
    for (auto _ : state) {
        TCodeEditStringList lines;
        uint64_t hash = 0;
        std::string detail;
        if (ReadBaseFile(h, lines, hash, detail) != TJournalProblem::None) state.SkipWithError("big.html unreadable");
        benchmark::DoNotOptimize(DigestOf(lines));
    }
}
BENCHMARK(BM_FileBaseCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The line hashes after a load, taken in slices of 4 MB while the window is idle.
void BM_HashLines(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    double longest = 0;
    for (auto _ : state) {
        TEditJournal journal(e.Lines());
        journal.MarkClean();
        bool done = false;
        while (!done) {
            const auto t0 = std::chrono::steady_clock::now();
            done = journal.HashSome(4u << 20);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    state.counters["longest_slice_ms"] = longest;
}
BENCHMARK(BM_HashLines)->Unit(benchmark::kMillisecond);

// The copy of the whole text for a snapshot, in 1 MB records, as the window
// takes it a slice at a time.
void BM_Snapshot(benchmark::State& state) {
    TCustomCodeEdit& e = BigHtml();
    double longest = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        TEditJournal journal(e.Lines());
        journal.BeginSnapshot();
        bool done = false;
        bytes = 0;
        while (!done) {
            std::string out;
            const auto t0 = std::chrono::steady_clock::now();
            done = journal.TakeSnapshot(out, 1u << 20, Meta(e));
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            bytes += out.size();
        }
    }
    state.counters["longest_record_ms"] = longest;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
