// A small command-line driver over the core for side-by-side runs with other
// programs (bench/compare): load, highlight, count or replace in one file, and
// print the result and the CPU time the step itself took.
//
//   pelm_cli load FILE
//   pelm_cli highlight FILE                 (language from the extension)
//   pelm_cli count FILE TEXT                (plain search, case-sensitive, as the file is read)
//   pelm_cli count-lines FILE TEXT          (the same in the lines of the loaded file)
//   pelm_cli memmem FILE TEXT               (the same count by memmem over the file's bytes)
//   pelm_cli regex FILE EXPRESSION          (as the file is read)
//   pelm_cli regex-lines FILE EXPRESSION    (in the lines of the loaded file)
//   pelm_cli replace FILE FROM TO [OUT]     (replace-all, undo recorded; saves to OUT)
//
// PELM_CLI_UTF8=1 makes count and regex search as in a UTF-8 document.
//
// Output: one line "RESULT CPU_MS": the count (lines, matches) and the CPU time
// of the step alone: after the file was read, or for count and regex, which
// search the file in slices as they read it, reading and searching.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "core/editor/TCodeEditHighlighterAdapter.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/TCssHighlighter.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/highlight/TJScriptHighlighter.h"
#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TCodeEditSearch.h"
#if __has_include("core/search/FileSearch.h")
#include "core/search/FileSearch.h"
#define PELM_CLI_FILE_SEARCH 1
#endif
#if __has_include("core/editor/TCodeEditLineRuns.h")
#include "core/editor/TCodeEditLineRuns.h"
#define PELM_CLI_LINE_RUNS 1
#endif

using namespace pelm;

namespace {

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Matches of a plain text in all lines, as the editor's search finds them.
long long CountPlain(const TCodeEditStringList& lines, TCodeEditSearch& e) {
    long long n = 0;
#ifdef PELM_CLI_LINE_RUNS
    TLineRun run;
    for (int i = 0; i < lines.Count(); i = run.last + 1) {
        GatherLineRun(lines, i, lines.Count() - 1, size_t{1} << 30, run);
        n += static_cast<long long>(e.CountInBlock(run.text));
    }
#else
    for (int i = 0; i < lines.Count(); ++i) n += e.FindAllInLine(lines.Line(i));
#endif
    return n;
}

// Matches of a regular expression in all lines: a run of lines at a time where
// the engine searches blocks, otherwise line by line.
template <class Engine>
long long CountRegex(const TCodeEditStringList& lines, Engine& e) {
    long long n = 0;
#ifdef PELM_CLI_LINE_RUNS
    if constexpr (requires(Engine& x, std::string_view v) { x.CountInBlock(v); }) {
        TLineRun run;
        for (int i = 0; i < lines.Count(); i = run.last + 1) {
            GatherLineRun(lines, i, lines.Count() - 1, size_t{1} << 30, run);
            n += static_cast<long long>(e.CountInBlock(run.text));
        }
        return n;
    }
#endif
    for (int i = 0; i < lines.Count(); ++i) n += e.FindAllInLine(lines.Line(i));
    return n;
}

long long CountMemmem(const std::string& text, const std::string& needle) {
    long long n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* hit = memmem(p, static_cast<size_t>(end - p), needle.data(), needle.size())) {
        ++n;
        p = static_cast<const char*>(hit) + needle.size();
    }
    return n;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pelm_cli load FILE | highlight FILE | count FILE TEXT | count-lines FILE TEXT |\n"
                 "       memmem FILE TEXT | regex FILE EXPRESSION | regex-lines FILE EXPRESSION |\n"
                 "       replace FILE FROM TO [OUT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string cmd = argv[1], path = argv[2];
    try {
        if (cmd == "load") {
            TCodeEditStringList lines;
            double t0 = CpuMs();
            lines.LoadTextFile(path);
            std::printf("%d %.2f\n", lines.Count(), CpuMs() - t0);
        } else if (cmd == "highlight") {
            TCodeEditStringList lines;
            lines.LoadTextFile(path);
            THTMLHighlighter html;
            TCssHighlighter css;
            TJScriptHighlighter js;
            TCustomHighlighter* hl = EndsWith(path, ".css") ? static_cast<TCustomHighlighter*>(&css)
                                     : EndsWith(path, ".js") ? static_cast<TCustomHighlighter*>(&js)
                                                             : static_cast<TCustomHighlighter*>(&html);
            double t0 = CpuMs();
            FullRescan(lines, *hl);
            std::printf("%d %.2f\n", lines.Count(), CpuMs() - t0);
#ifdef PELM_CLI_FILE_SEARCH
        } else if ((cmd == "count" || cmd == "regex") && argc >= 4) {
            TCodeEditSearch plain;
            TCodeEditRegexSearch regex;
            plain.SetSearchOptions(soMatchCase);
            regex.SetSearchOptions(soMatchCase);
            // PELM_CLI_UTF8=1 searches as in a UTF-8 document.
            if (const char* u = std::getenv("PELM_CLI_UTF8"); u && *u == '1') {
                plain.SetCharModel(SearchCharModel::Utf8);
                regex.SetCharModel(SearchCharModel::Utf8);
            }
            plain.SetPattern(argv[3]);
            regex.SetPattern(argv[3]);
            double t0 = CpuMs();
            size_t n = SearchFileInSlices(path, [&](std::string_view block) {
                return cmd == "count" ? plain.CountInBlock(block) : regex.CountInBlock(block);
            });
            std::printf("%zu %.2f\n", n, CpuMs() - t0);
        } else if (cmd == "count-lines" && argc >= 4) {
#else
        } else if ((cmd == "count" || cmd == "count-lines") && argc >= 4) {
#endif
            TCodeEditStringList lines;
            lines.LoadTextFile(path);
            TCodeEditSearch e;
            e.SetSearchOptions(soMatchCase);
            e.SetPattern(argv[3]);
            double t0 = CpuMs();
            long long n = CountPlain(lines, e);
            std::printf("%lld %.2f\n", n, CpuMs() - t0);
        } else if (cmd == "memmem" && argc >= 4) {
            const std::string text = ReadAll(path);
            double t0 = CpuMs();
            long long n = CountMemmem(text, argv[3]);
            std::printf("%lld %.2f\n", n, CpuMs() - t0);
        } else if ((cmd == "regex-lines" || cmd == "regex") && argc >= 4) {
            TCodeEditStringList lines;
            lines.LoadTextFile(path);
            TCodeEditRegexSearch e;
            e.SetSearchOptions(soMatchCase);
            e.SetPattern(argv[3]);
            double t0 = CpuMs();
            long long n = CountRegex(lines, e);
            std::printf("%lld %.2f\n", n, CpuMs() - t0);
        } else if (cmd == "replace" && argc >= 5) {
            TCustomCodeEdit editor;
            TCodeEditSearch e;
            editor.SetSearchEngine(&e);
            editor.Lines().LoadTextFile(path);
            double t0 = CpuMs();
            int n = editor.FindAndReplace(argv[3], argv[4], soEntireScope | soReplace | soReplaceAll | soMatchCase);
            double ms = CpuMs() - t0;
            if (argc >= 6) editor.Lines().SaveTextFile(argv[5]);
            std::printf("%d %.2f\n", n, ms);
        } else {
            return Usage();
        }
    } catch (const std::exception& err) {
        std::fprintf(stderr, "pelm_cli: %s\n", err.what());
        return 1;
    }
    return 0;
}
