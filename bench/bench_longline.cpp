// The cost of one key in a single long line of 1, 10 and 100 MB (oneline.min.js
// repeated), in an editor of 120 columns and 50 rows with the JavaScript
// highlighter attached, word wrap off (and on up to 10 MB): a typed character in the
// middle of the line, the Backspace that takes it away, and a caret step to
// the right. Reported per key in CPU milliseconds, each key's mean and the
// longest one; a flat cost shows across the three lengths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "CorpusFile.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/TJScriptHighlighter.h"

using namespace pelm;

namespace {

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// oneline.min.js repeated (or cut) to megabytes MB, without its line break.
std::string longLine(long megabytes) {
    static std::string one;
    if (one.empty()) {
        const std::string file = bench::CorpusFile("oneline.min.js");
        if (file.empty()) return {};
        std::ifstream in(file, std::ios::binary);
        one.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        while (!one.empty() && (one.back() == '\n' || one.back() == '\r')) one.pop_back();
    }
    const size_t size = static_cast<size_t>(megabytes) << 20;
    std::string s;
    s.reserve(size);
    while (s.size() < size) s.append(one, 0, std::min(one.size(), size - s.size()));
    return s;
}

void BM_KeyInLongLine(benchmark::State& state) {
    const long megabytes = state.range(0);
    const bool wrap = state.range(1) == 1;
    std::string text = longLine(megabytes);
    if (text.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    TCustomCodeEdit e;
    TJScriptHighlighter js;
    e.SetClientSize(e.GutterSpan() + 2 + 120 * e.CellPixelWidth(), 50 * e.RowPixelHeight());
    e.Lines().Add(text);
    text = std::string();
    e.SetHighlighter(&js);
    e.SetWordWrap(wrap);
    e.SetCaretPos({e.LineLength(1) / 2, 1});
    e.EnsureCaretVisible();
    double typed = 0, deleted = 0, moved = 0, longest = 0;
    long keys = 0;
    for (auto _ : state) {
        double t = cpuMs();
        e.PerformCommand(ecChar, 'x');
        double d = cpuMs() - t;
        typed += d;
        longest = std::max(longest, d);
        t = cpuMs();
        e.PerformCommand(ecDeleteLastChar);
        d = cpuMs() - t;
        deleted += d;
        longest = std::max(longest, d);
        t = cpuMs();
        e.PerformCommand(ecRight);
        d = cpuMs() - t;
        moved += d;
        longest = std::max(longest, d);
        ++keys;
    }
    const double n = static_cast<double>(keys);
    state.counters["type_ms"] = typed / n;
    state.counters["delete_ms"] = deleted / n;
    state.counters["right_ms"] = moved / n;
    state.counters["longest_ms"] = longest;
    state.counters["undo_MB"] = static_cast<double>(e.UndoList().MemoryUsed()) / 1e6;
    e.SetHighlighter(nullptr);
}
BENCHMARK(BM_KeyInLongLine)
    ->ArgNames({"MB", "wrap"})
    ->Args({1, 0})->Args({10, 0})->Args({100, 0})
    ->Args({1, 1})->Args({10, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
