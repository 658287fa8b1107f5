// Search in the two character models side by side: the same Russian page text
// (20 MB of markup and Cyrillic words, "привет" in several spellings of case)
// held as Windows-1251 and as UTF-8, searched for the same pattern with and
// without match case, by the plain engine over runs of lines and by the regular
// expression engine.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "core/platform/Cp1251.h"
#include "core/search/TCodeEditRegexSearch.h"
#include "core/search/TCodeEditSearch.h"

namespace {

// The page in UTF-8; Model 0 is Windows-1251, 1 UTF-8.
const std::string& Page(int model) {
    static const std::string utf8 = [] {
        const char* words[] = {"съешь", "же", "ещё", "этих", "мягких", "французских", "булок", "да", "выпей",
                               "чаю", "Ёлка", "пРиВет", "ПРИВЕТ", "Привет", "привет", "ёжик", "Москва", "площадь"};
        std::mt19937 rng(7);
        std::string s;
        while (s.size() < (size_t{20} << 20)) {
            s += "<p class=\"text\">";
            for (int k = 0; k < 12; ++k) {
                // The greeting is rare, as a word looked for usually is.
                size_t w = rng() % 18;
                if (w >= 11 && w <= 14 && rng() % 8) w = rng() % 11;
                s += words[w];
                s += ' ';
            }
            s += "</p>\n";
        }
        return s;
    }();
    static const std::string cp1251 = pelm::cp1251::FromUtf8(utf8);
    return model ? utf8 : cp1251;
}

pelm::SearchCharModel ModelOf(int model) {
    return model ? pelm::SearchCharModel::Utf8 : pelm::SearchCharModel::Cp1251;
}

// Args: model, match case, word (0: "привет", found in four spellings of case;
// 1: "булок", always written in lower case, so both searches find the same).
void BM_Plain(benchmark::State& state) {
    const int model = static_cast<int>(state.range(0));
    const std::string& page = Page(model);
    pelm::TCodeEditSearch e;
    e.SetCharModel(ModelOf(model));
    e.SetSearchOptions(state.range(1) ? pelm::soMatchCase : 0);
    const std::string word = state.range(2) ? "булок" : "привет";
    const std::string pattern = model ? word : pelm::cp1251::FromUtf8(word);
    e.SetPattern(pattern);
    size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = e.CountInBlock(page));
    state.SetLabel(std::string(model ? "UTF-8 " : "Windows-1251 ") + word + (state.range(1) ? ", match case" : ", any case"));
    state.counters["matches"] = static_cast<double>(n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

// Args: model, expression (0: a Russian word of letters, 1: the greeting in any case).
void BM_Regex(benchmark::State& state) {
    const int model = static_cast<int>(state.range(0));
    const std::string& page = Page(model);
    const char* exprs[] = {"[а-яё]+щ[а-яё]*", "(?i)привет"};
    const std::string expr = exprs[state.range(1)];
    pelm::TCodeEditRegexSearch e;
    e.SetCharModel(ModelOf(model));
    e.SetSearchOptions(pelm::soMatchCase);
    e.SetPattern(model ? expr : pelm::cp1251::FromUtf8(expr));
    size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = e.CountInBlock(page));
    state.SetLabel(std::string(model ? "UTF-8 " : "Windows-1251 ") + expr);
    state.counters["matches"] = static_cast<double>(n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

}  // namespace

BENCHMARK(BM_Plain)->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regex)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
