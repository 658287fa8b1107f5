/*
 * Builds the fixtures of the spell-checking tests. Document loads UTF-8 text into an editor in the
 * chosen model, attaches the highlighter for its kind and creates a TSpellLines over the editor's
 * lines, using the given checker or else the shared system one. Misspelt checks every line before
 * reading one line's results back as UTF-8, and CheckedWords repeats the prose-span and
 * word-splitting steps line by line to list the words the checker is given.
 */
#include "SpellTestUtil.h"

#include <gtest/gtest.h>

#include "core/check/ProseSpans.h"
#include "core/check/WordSplitter.h"
#include "core/platform/Cp1251.h"

using namespace pelm;

namespace spelltest {

std::string InModel(const std::string& utf8, TTextModel model) {
    return model == TTextModel::Cp1251 ? cp1251::FromUtf8(utf8) : utf8;
}

TSpellChecker& SystemChecker() {
    // Built on the first call and never freed, so every test that asks shares one checker and its
    // loaded dictionaries.
    static TSpellChecker* checker = [] {
        auto* c = new TSpellChecker;
        const std::string dir = TSpellChecker::SystemDictionaryFolder;
        c->SetDictionary(TWordScript::Cyrillic, std::make_unique<THunspellDictionary>(
                                                    THunspellDictionary::AffPath(dir, "ru_RU"),
                                                    THunspellDictionary::DicPath(dir, "ru_RU")));
        c->SetDictionary(TWordScript::Latin, std::make_unique<THunspellDictionary>(
                                                 THunspellDictionary::AffPath(dir, "en_US"),
                                                 THunspellDictionary::DicPath(dir, "en_US")));
        return c;
    }();
    return *checker;
}

Document::Document(DocumentKind k, const std::string& utf8Text, TTextModel m, TSpellChecker* checker)
    : kind(k), model(m), highlighter(MakeHighlighter(k)) {
    editor.Lines().SetText(InModel(utf8Text, m));
    editor.SetHighlighter(highlighter.get());
    spell = std::make_unique<TSpellLines>(editor.Lines(), checker ? *checker : SystemChecker());
    spell->SetLanguage(highlighter.get(), k, m);
}

Document::~Document() {
    // spell is released first, before the editor lets go of the highlighter that it was given.
    spell.reset();
    editor.SetHighlighter(nullptr);
}

std::vector<std::string> Document::Misspelt(int line) {
    EXPECT_TRUE(spell->CheckLines(1, editor.Lines().Count(), TSpellLines::Clock::time_point::max()));
    std::vector<std::string> out;
    const std::vector<TMisspelling>* words = spell->Misspellings(line);
    // A line with no stored results yields a marker entry, so a test that expects real words fails
    // with a readable message.
    if (!words) return {"<not checked>"};
    const std::string text = editor.Lines().Strings(line - 1);
    for (const TMisspelling& m : *words) out.push_back(TextToUtf8(text.substr(static_cast<size_t>(m.start), static_cast<size_t>(m.length)), model));
    return out;
}

std::vector<std::string> Document::CheckedWords() {
    TLanguageHighlighter& hl = *highlighter;
    const TProseKinds kinds(hl, kind);
    const TCodeEditStringList& lines = editor.Lines();
    std::vector<std::string> out;
    // raw carries the raw-text state from one line to the next; ScanRawText advances it only after
    // the line's spans are taken.
    uint8_t raw = rtNone;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view text = lines.Line(i);
        std::vector<TByteSpan> spans;
        ProseSpans(hl, kinds, text, i, i == 0 ? 0 : static_cast<uint32_t>(lines.LineState(i - 1)), raw, spans);
        raw = ScanRawText(text, raw);
        std::vector<TWord> words;
        for (const TByteSpan& s : spans) SplitWords(text, s.first, s.second, model, words);
        for (const TWord& w : words) out.push_back(w.utf8);
    }
    return out;
}

}  // namespace spelltest
