// Spell checking and tidy, measured.
//
// BM_CheckScreen: checking one screenful, 50 lines of Russian prose in an HTML
// page (a few misspelt words among them), from no results: the words cut out
// of the highlighter's text tokens and each one asked of Hunspell. This is
// what one idle slice does after the view moved to new lines.
//
// BM_TidyBigHtml: the HTML problem list of big.html (50 MB): the lines turned
// into tidy's UTF-8 input, parsed, repaired and diagnosed. It runs on a
// thread of its own in the program, never on a key's path. Reported: the
// problems found and the growth of the process's peak memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sys/resource.h>

#include "CorpusFile.h"
#include "core/check/SpellLines.h"
#include "core/check/TidyChecker.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/LanguageRegistry.h"
#include "core/platform/Cp1251.h"

using namespace pelm;

namespace {

const char* const kProse[] = {
    "Весной в старом парке распускаются первые листья, и дорожки наполняются людьми.",
    "Мы долго шли вдоль реки, разговаривая о книгах, которые прочитали прошлой зимой.",
    "Каждое утро начинается с чашки крепкого чая и короткой прогулки по двору.",
    "Ученики внимательно слушали учителя, записывая в тетради новые правила грамматики.",
    "Вечером над городом зажглись фонари, а в окнах домов появился тёплый свет.",
    "Превед, сегодня мы праверим, как работает проверка арфографии в редакторе.",
    "Старый мастер аккуратно чинил часы, не торопясь и не отвлекаясь на посетителей.",
    "После дождя воздух стал свежим, а на листьях ещё долго блестели капли воды.",
    "Библиотека работает ежедневно, кроме воскресенья, с десяти утра до семи вечера.",
    "Путешественники остановились на ночлег в небольшой гостинице у подножия горы.",
};

struct Page {
    std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(DocumentKind::HTML);
    TCustomCodeEdit editor;
    TSpellChecker checker;
    std::unique_ptr<TSpellLines> lines;

    Page() {
        std::string text;
        for (int i = 0; i < 50; ++i) text += "<p>" + cp1251::FromUtf8(kProse[i % 10]) + "</p>\r\n";
        editor.Lines().SetText(text);
        editor.SetHighlighter(hl.get());
        const std::string dir = TSpellChecker::SystemDictionaryFolder;
        checker.SetDictionary(TWordScript::Cyrillic,
                              std::make_unique<THunspellDictionary>(THunspellDictionary::AffPath(dir, "ru_RU"),
                                                                    THunspellDictionary::DicPath(dir, "ru_RU")));
        checker.SetDictionary(TWordScript::Latin,
                              std::make_unique<THunspellDictionary>(THunspellDictionary::AffPath(dir, "en_US"),
                                                                    THunspellDictionary::DicPath(dir, "en_US")));
        lines = std::make_unique<TSpellLines>(editor.Lines(), checker);
        lines->SetLanguage(hl.get(), DocumentKind::HTML, TTextModel::Cp1251);
    }
    ~Page() {
        lines.reset();
        editor.SetHighlighter(nullptr);
    }
};

void BM_CheckScreen(benchmark::State& state) {
    Page page;
    size_t misspelt = 0;
    for (auto _ : state) {
        page.lines->Forget();
        page.lines->CheckLines(1, 50, TSpellLines::Clock::time_point::max());
        state.PauseTiming();
        misspelt = 0;
        for (int l = 1; l <= 50; ++l) misspelt += page.lines->Misspellings(l)->size();
        state.ResumeTiming();
    }
    state.counters["misspelt"] = static_cast<double>(misspelt);
}
BENCHMARK(BM_CheckScreen)->Unit(benchmark::kMillisecond);

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_TidyBigHtml(benchmark::State& state) {
    const std::string file = bench::CorpusFile("big.html");
    std::vector<std::string> lines;
    {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
        }
    }
    if (lines.empty()) {
        state.SkipWithError("big.html is not there");
        return;
    }
    const long before = PeakKb();
    size_t problems = 0;
    for (auto _ : state) problems = CheckHtml(lines, TTextModel::Utf8, false, TTidyOptions{}).problems.size();
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["peak_growth_MB"] = static_cast<double>(PeakKb() - before) / 1024.0;
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_TidyBigHtml)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
