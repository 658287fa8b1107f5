// Search speed over 50 MB of real HTML, line by line and in runs of lines as the editor searches,
// beside memmem over the whole file for a literal and PCRE2's interpreter (no JIT)
// line by line for regular expressions. Also the exponential backtracking traps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "core/editor/TCodeEditLineRuns.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TCodeEditSearch.h"

#ifdef PELM_HAVE_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace {

struct Corpus {
    std::string text;
    std::vector<std::string_view> lines;
};

// Returns the whole big.html corpus, loaded once and kept for the life of the process; the views
// in lines point into text, so they stay valid only because the static Corpus is never changed
// after it is built.
const Corpus& BigHtml() {
    static Corpus c = [] {
        Corpus c;
        std::string dir = std::string(PELM_BUILD_DIR) + "/corpus";
        std::string path = dir + "/big.html";
        struct stat st;
        // When the decompressed copy is absent from the build folder, it is made from the gzip in
        // the corpus folder through the shell; a failed decompression ends the process with status
        // 1, since no benchmark can run without the text.
        if (stat(path.c_str(), &st) != 0) {
            mkdir(dir.c_str(), 0755);
            std::string cmd = "gzip -dc '" + std::string(PELM_CORPUS_DIR) + "/big.html.gz' > '" + path + "'";
            if (std::system(cmd.c_str()) != 0) {
                std::fprintf(stderr, "cannot decompress %s\n", path.c_str());
                std::exit(1);
            }
        }
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        c.text = ss.str();
        // Lines without their separators, as the line buffer holds them.
        size_t start = 0;
        const std::string& t = c.text;
        // Each line ends at '\n' or at the end of the text, and a '\r' before the '\n' is dropped,
        // so "ab\r\ncd\n" gives "ab" and "cd"; a final '\n' adds no empty line because the loop
        // stops once start reaches the size.
        while (start < t.size()) {
            size_t nl = t.find('\n', start);
            size_t end = nl == std::string::npos ? t.size() : nl;
            size_t e = end;
            // The e > start test keeps an empty line ("\n\n") from reading the byte before its
            // start.
            if (e > start && t[e - 1] == '\r') --e;
            c.lines.emplace_back(t.data() + start, e - start);
            start = end + 1;
        }
        return c;
    }();
    return c;
}

void Finish(benchmark::State& state, long long matches) {
    // Every benchmark reports the whole file's size per iteration, even those that walk lines or
    // runs, so their byte rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BigHtml().text.size()));
    state.counters["matches"] = static_cast<double>(matches);
}

void BM_LiteralMemmem(benchmark::State& state) {
    const std::string& t = BigHtml().text;
    long long n = 0;
    for (auto _ : state) {
        n = 0;
        const char* p = t.data();
        const char* end = t.data() + t.size();
        // Each hit resumes the scan six bytes later, past the match; "class=" cannot overlap
        // itself, so this counts every occurrence.
        while (const void* hit = memmem(p, static_cast<size_t>(end - p), "class=", 6)) {
            ++n;
            p = static_cast<const char*>(hit) + 6;
        }
        benchmark::DoNotOptimize(n);
    }
    Finish(state, n);
}

// Counts "class=" line by line and sums the per-line results; options 0 ignores case and
// soMatchCase matches it, as the two callers below choose.
void PlainCount(benchmark::State& state, pelm::SearchOptions options) {
    const Corpus& c = BigHtml();
    pelm::TCodeEditSearch e;
    e.SetSearchOptions(options);
    e.SetPattern("class=");
    long long n = 0;
    for (auto _ : state) {
        n = 0;
        for (std::string_view line : c.lines) n += e.FindAllInLine(line);
        benchmark::DoNotOptimize(n);
    }
    Finish(state, n);
}
void BM_LiteralPlain(benchmark::State& state) { PlainCount(state, pelm::soMatchCase); }
void BM_LiteralPlainIgnoreCase(benchmark::State& state) { PlainCount(state, 0); }

// The same count as the editor searches the loaded file: runs of lines that lie
// one after another in the file's block, each scanned as one.
void PlainCountInRuns(benchmark::State& state, pelm::SearchOptions options) {
    // Static, so the file is read only on the first call; it reads the copy that BigHtml wrote
    // into the build folder, which main creates before any benchmark runs.
    static pelm::TCodeEditStringList lines;
    if (lines.Count() == 0) lines.LoadTextFile(std::string(PELM_BUILD_DIR) + "/corpus/big.html");
    pelm::TCodeEditSearch e;
    e.SetSearchOptions(options);
    e.SetPattern("class=");
    long long n = 0;
    for (auto _ : state) {
        n = 0;
        pelm::TLineRun run;
        // Each run starts just after the previous run's last line and may reach the final line,
        // within the 1 << 30 byte cap passed to GatherLineRun, so every line is counted once.
        for (int i = 0; i < lines.Count(); i = run.last + 1) {
            pelm::GatherLineRun(lines, i, lines.Count() - 1, size_t{1} << 30, run);
            n += static_cast<long long>(e.CountInBlock(run.text));
        }
        benchmark::DoNotOptimize(n);
    }
    Finish(state, n);
}
void BM_LiteralPlainRuns(benchmark::State& state) { PlainCountInRuns(state, pelm::soMatchCase); }
void BM_LiteralPlainRunsIgnoreCase(benchmark::State& state) { PlainCountInRuns(state, 0); }

// state.range(0) indexes this array; DenseRange(0, 2) and CheckCounts' loop to 3 both cover all
// three expressions.
const char* const kExpressions[] = {"<[a-z]+[^>]*>", "\\bclass\\s*=", "(a|b)*c"};

long long RegexCountAll(pelm::TCodeEditRegexSearch& e) {
    long long n = 0;
    for (std::string_view line : BigHtml().lines) n += e.FindAllInLine(line);
    return n;
}

void RegexCount(benchmark::State& state, pelm::SearchOptions options) {
    pelm::TCodeEditRegexSearch e;
    e.SetSearchOptions(options);
    e.SetPattern(kExpressions[state.range(0)]);
    state.SetLabel(kExpressions[state.range(0)]);
    long long n = 0;
    for (auto _ : state) {
        n = RegexCountAll(e);
        benchmark::DoNotOptimize(n);
    }
    Finish(state, n);
}
void BM_Regex(benchmark::State& state) { RegexCount(state, pelm::soMatchCase); }
// The search dialog's default: case ignored, the expression's "i" modifier on.
void BM_RegexIgnoreCase(benchmark::State& state) { RegexCount(state, 0); }

#ifdef PELM_HAVE_PCRE2
struct Pcre {
    pcre2_code* code = nullptr;
    pcre2_match_data* md = nullptr;
    explicit Pcre(const char* pattern) {
        int err;
        PCRE2_SIZE off;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &err, &off, nullptr);
        md = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~Pcre() {
        pcre2_match_data_free(md);
        pcre2_code_free(code);
    }
    // Every match of one subject, continuing after each as the editor's engine does;
    // -1 when PCRE2 gives up (match limit).
    long long CountAll(std::string_view s) {
        long long n = 0;
        PCRE2_SIZE offset = 0;
        // Using <= lets an empty match at the very end be found; after an empty match the offset
        // moves one byte on, or the same empty match would repeat forever. For a pattern matching
        // empty on "ab" this counts matches at 0, 1 and 2, then stops at offset 3.
        while (offset <= s.size()) {
            int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), offset, 0, md, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) break;
            // Any error other than no match, including the match limit, turns the whole subject's
            // count into -1; the per-line sums add that -1 as it is.
            if (rc < 0) return -1;
            PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            ++n;
            offset = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
        }
        return n;
    }
};

void BM_Pcre2Interpreter(benchmark::State& state) {
    Pcre re(kExpressions[state.range(0)]);
    state.SetLabel(kExpressions[state.range(0)]);
    long long n = 0;
    for (auto _ : state) {
        n = 0;
        for (std::string_view line : BigHtml().lines) n += re.CountAll(line);
        benchmark::DoNotOptimize(n);
    }
    Finish(state, n);
}
#endif

// The backtracking traps: a nested quantifier that cannot end the match, and an
// alternation whose branches overlap.
struct Trap {
    const char* expr;
    std::string text;
};
// None of these texts holds a match: the y or b is either missing or preceded by "!", so every
// start inside the run of x or a fails only after trying the ways to split the run.
const Trap kTraps[] = {
    {"(x+x+)+y", std::string(30, 'x') + "!y"},
    {"(a|aa)*b", std::string(40, 'a')},
    {"(a|aa)+b", std::string(40, 'a') + "!b"},
    {"(x+x+)+y", std::string(5000, 'x') + "!y"},
};

void BM_TrapRegEngine(benchmark::State& state) {
    const Trap& t = kTraps[state.range(0)];
    pelm::TRegEngine re;
    re.SetExpressionText(t.expr);
    state.SetLabel(std::string(t.expr) + " on " + std::to_string(t.text.size()) + " bytes");
    int found = 0;
    for (auto _ : state) {
        // RunOn's result is stored as an int and reported as the "found" counter.
        found = re.RunOn(t.text);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}

#ifdef PELM_HAVE_PCRE2
void BM_TrapPcre2Interpreter(benchmark::State& state) {
    const Trap& t = kTraps[state.range(0)];
    Pcre re(t.expr);
    state.SetLabel(std::string(t.expr) + " on " + std::to_string(t.text.size()) + " bytes");
    long long found = 0;
    for (auto _ : state) {
        found = re.CountAll(t.text);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);  // -1: PCRE2 gave up
}
#endif

// Before timing: both engines must count the same matches.
void CheckCounts() {
#ifdef PELM_HAVE_PCRE2
    // k runs over the three entries of kExpressions.
    for (int k = 0; k < 3; ++k) {
        pelm::TCodeEditRegexSearch e;
        // Only the match-case search is compared, since the Pcre patterns are compiled with no
        // options and so are case-sensitive.
        e.SetSearchOptions(pelm::soMatchCase);
        e.SetPattern(kExpressions[k]);
        long long ours = RegexCountAll(e);
        Pcre re(kExpressions[k]);
        long long theirs = 0;
        for (std::string_view line : BigHtml().lines) theirs += re.CountAll(line);
        // A mismatch is only printed to stderr; the benchmarks still run.
        std::fprintf(stderr, "%-16s TRegEngine %lld matches, PCRE2 %lld%s\n", kExpressions[k], ours, theirs,
                     ours == theirs ? "" : "  MISMATCH");
    }
#endif
}

}  // namespace

BENCHMARK(BM_LiteralMemmem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralPlainIgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralPlainRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralPlainRunsIgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regex)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexIgnoreCase)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#ifdef PELM_HAVE_PCRE2
BENCHMARK(BM_Pcre2Interpreter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#endif
// Microsecond units, since the trap texts are at most a few kilobytes, while the corpus benchmarks
// above report milliseconds.
BENCHMARK(BM_TrapRegEngine)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#ifdef PELM_HAVE_PCRE2
BENCHMARK(BM_TrapPcre2Interpreter)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Loading the corpus here, before any timing and before CheckCounts, keeps the load and any
    // decompression out of the measured times.
    BigHtml();
    CheckCounts();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
