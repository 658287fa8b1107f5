// Word wrap turned on over a 200 MB document (big.html four times), the view in
// its middle, in a window of 120 columns and 50 rows: how long the call that
// turns it on holds the window (stall_ms, CPU time), then the map's idle slices up to
// the whole map (longest_slice_ms, median_slice_ms, slices, total_ms). A build whose map is
// made whole in the call reports no slices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <ctime>

#include "CorpusFile.h"
#include "core/editor/TCustomCodeEdit.h"

using namespace pelm;

namespace {

// The thread's CPU time in milliseconds: the machine may be shared, and a
// stall is the work done in one call.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// big.html written four times over, made once in the build folder.
std::string bigDocument() {
    const std::string src = bench::CorpusFile("big.html");
    if (src.empty()) return {};
    const std::string out = std::string(PELM_BUILD_DIR) + "/corpus/big200.html";
    struct stat st;
    if (::stat(out.c_str(), &st) == 0) return out;
    std::ifstream in(src, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        std::ofstream f(out + ".part", std::ios::binary);
        for (int k = 0; k < 4; ++k) f << text;
    }
    std::rename((out + ".part").c_str(), out.c_str());
    return out;
}

// The idle slices up to the whole map, where the editor makes it in slices.
template <class Editor>
void finishWrap(Editor& e, double& longest, long& slices, std::vector<double>& times) {
    if constexpr (requires(Editor& x) { x.WrapIdleSlice(); }) {
        for (bool done = e.WrapComplete(); !done;) {
            const double t1 = cpuMs();
            done = e.WrapIdleSlice();
            times.push_back(cpuMs() - t1);
            longest = std::max(longest, times.back());
            ++slices;
        }
    }
}

void BM_WrapOnBigDocument(benchmark::State& state) {
    const std::string path = bigDocument();
    if (path.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    TCustomCodeEdit e;
    e.Lines().LoadTextFile(path);
    e.SetClientSize(e.GutterSpan() + 2 + 120 * e.CellPixelWidth(), 50 * e.RowPixelHeight());
    e.SetCaretPos(TBufferCoord{1, e.Lines().Count() / 2});
    e.SetFirstRow(e.Lines().Count() / 2);
    double stall = 0, longest = 0, total = 0;
    long slices = 0, rows = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const double t0 = cpuMs();
        e.SetWordWrap(true);
        stall = std::max(stall, cpuMs() - t0);
        finishWrap(e, longest, slices, times);
        total = cpuMs() - t0;
        rows = e.RowCount();
        state.PauseTiming();
        e.SetWordWrap(false);
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = stall;
    state.counters["longest_slice_ms"] = longest;
    std::sort(times.begin(), times.end());
    state.counters["median_slice_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["slices"] = static_cast<double>(slices) / static_cast<double>(state.iterations());
    state.counters["total_ms"] = total;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["lines"] = static_cast<double>(e.Lines().Count());
}
BENCHMARK(BM_WrapOnBigDocument)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
