// The Russian and English decisions, the user's words, the per-line results
// and the replacement by a suggestion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "SpellTestUtil.h"
#include "core/check/PersonalWordList.h"
#include "core/platform/Errors.h"

using namespace pelm;
using spelltest::Document;
using spelltest::InModel;

namespace {

namespace fs = std::filesystem;

// One word and whether the checker should accept it.
struct Decision {
    const char* word;
    bool correct;
};

// The pairs set ё against е, capitalised names against lower case, hyphen and apostrophe forms
// against near misses, and a word that mixes scripts.
const Decision kDecisions[] = {
    {"мир", true},         {"превед", false},    {"ёлка", true},        {"елка", true},
    {"Ёлка", true},        {"ещё", true},        {"ЕЩЁ", true},         {"Москва", true},
    {"москва", false},     {"кто-нибудь", true}, {"по-русски", true},   {"сине-зелёный", true},
    {"кто-нибуть", false}, {"hello", true},      {"Hello", true},       {"helo", false},
    {"well-known", true},  {"don't", true},      {"London", true},      {"london", false},
    {"рyсский", false},  // a Latin "y" among Cyrillic letters
};

TEST(SpellDecision, RussianAndEnglishWordsInBothModels) {
    for (TTextModel model : {TTextModel::Cp1251, TTextModel::Utf8}) {
        std::string text;
        // Each word sits in its own <p> on its own line, so entry i is prose text on line i + 1.
        for (const Decision& d : kDecisions) text += std::string("<p>") + d.word + "</p>\n";
        Document doc(DocumentKind::HTML, text, model);
        for (size_t i = 0; i < std::size(kDecisions); ++i) {
            // Misspelt takes 1-based line numbers, hence i + 1.
            const std::vector<std::string> bad = doc.Misspelt(static_cast<int>(i) + 1);
            const std::vector<std::string> expected =
                kDecisions[i].correct ? std::vector<std::string>{} : std::vector<std::string>{kDecisions[i].word};
            EXPECT_EQ(bad, expected) << kDecisions[i].word << (model == TTextModel::Utf8 ? " (UTF-8)" : " (1251)");
        }
    }
}

TEST(SpellDecision, SuggestionsComeFromTheWordsDictionary) {
    TSpellChecker& checker = spelltest::SystemChecker();
    // The script in the word record picks the dictionary, and SystemChecker gives Cyrillic the
    // Russian one and Latin the English one.
    const auto ru = checker.Suggest({0, 0, "превед", TWordScript::Cyrillic});
    ASSERT_FALSE(ru.empty());
    EXPECT_LE(ru.size(), TSpellChecker::MaxSuggestions);
    const auto en = checker.Suggest({0, 0, "helo", TWordScript::Latin});
    EXPECT_LE(en.size(), TSpellChecker::MaxSuggestions);
    // Only the English list is searched for a given entry; the Russian list just has to be
    // non-empty and no longer than MaxSuggestions.
    EXPECT_NE(std::find(en.begin(), en.end(), "hello"), en.end());
}

TEST(SpellDecision, MissingDictionaryNamesItsFile) {
    try {
        THunspellDictionary d("/nonexistent/xx_XX.aff", "/nonexistent/xx_XX.dic");
        FAIL() << "no error";
    } catch (const ECheckError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/xx_XX.aff"), std::string::npos);
    }
    // Without a dictionary for a script, its words are not marked.
    TSpellChecker checker;
    EXPECT_TRUE(checker.IsCorrect({0, 0, "превед", TWordScript::Cyrillic}));
}

TEST(SpellLines, ReplacingBySuggestionIsOneUndoStep) {
    for (TTextModel model : {TTextModel::Cp1251, TTextModel::Utf8}) {
        Document doc(DocumentKind::HTML, "<p>превед мир</p>", model);
        // Position 6 lies inside 'превед', which follows the three bytes of '<p>'; the lookup
        // returns the whole word with its start and length.
        const auto word = doc.spell->MisspeltWordAt(1, 6);
        ASSERT_TRUE(word.has_value());
        EXPECT_EQ(word->utf8, "превед");
        // The suggestion is given in UTF-8, and the line afterwards holds it in the document's
        // model.
        ASSERT_TRUE(ReplaceWord(doc.editor, 1, word->start, word->length, "привет", model));
        EXPECT_EQ(doc.editor.Lines().Strings(0), InModel("<p>привет мир</p>", model));
        // The caret lands at start plus the replacement's byte length in the model plus one:
        // 'привет' is 6 bytes in 1251 and 12 in UTF-8.
        EXPECT_EQ(doc.editor.CaretPos().Column, word->start + static_cast<int>(InModel("привет", model).size()) + 1);
        EXPECT_EQ(doc.Misspelt(1), std::vector<std::string>{});
        doc.editor.Undo();
        EXPECT_EQ(doc.editor.Lines().Strings(0), InModel("<p>превед мир</p>", model));
        // One Undo brings the old line back and leaves nothing more to undo, so the replacement
        // was a single step.
        EXPECT_FALSE(doc.editor.UndoAvailable());
    }
    // A suggestion with a character Windows-1251 lacks changes nothing.
    Document doc(DocumentKind::HTML, "<p>превед</p>");
    // Start 3 and length 6 cover 'превед' after '<p>' in 1251 bytes; the check mark has no 1251
    // byte, so the call returns false.
    EXPECT_FALSE(ReplaceWord(doc.editor, 1, 3, 6, "привет✓", TTextModel::Cp1251));
    EXPECT_EQ(doc.editor.Lines().Strings(0), InModel("<p>превед</p>", TTextModel::Cp1251));
    // A refused replacement leaves no undo step either.
    EXPECT_FALSE(doc.editor.UndoAvailable());
}

TEST(SpellLines, ResultsFollowTheLinesTheyBelongTo) {
    Document doc(DocumentKind::HTML, "<p>превед</p>\n<p>мир</p>\n<p>ашибка</p>");
    EXPECT_EQ(doc.Misspelt(1), std::vector<std::string>{"превед"});
    EXPECT_EQ(doc.Misspelt(3), std::vector<std::string>{"ашибка"});
    TCodeEditStringList& lines = doc.editor.Lines();
    // Lines inserted above move the results down; a changed line loses its own.
    lines.Insert(0, "<p>новая</p>");
    EXPECT_EQ(doc.spell->Misspellings(2)->size(), 1u);
    EXPECT_EQ(doc.spell->Misspellings(4)->size(), 1u);
    lines.SetStrings(1, InModel("<p>привет</p>", TTextModel::Cp1251));
    EXPECT_EQ(doc.spell->Misspellings(2), nullptr);
    lines.Delete(2);
    EXPECT_EQ(doc.spell->Misspellings(3)->size(), 1u);  // "ашибка", moved up
    EXPECT_EQ(doc.Misspelt(2), std::vector<std::string>{});
}

TEST(SpellLines, ContextChangedAboveIsCheckedAgain) {
    // An attribute value left open on line 1 holds line 2; closing it makes line 2 text.
    Document doc(DocumentKind::HTML, "<p title=\"\n превед\">\n<script>\nашибка\n</script>");
    EXPECT_EQ(doc.Misspelt(2), std::vector<std::string>{});
    EXPECT_EQ(doc.Misspelt(4), std::vector<std::string>{});
    doc.editor.Lines().SetStrings(0, "<p>");
    doc.editor.Lines().SetStrings(2, "<div>");
    EXPECT_FALSE(doc.spell->Current(2));
    EXPECT_FALSE(doc.spell->Current(4));
    EXPECT_EQ(doc.Misspelt(2), std::vector<std::string>{"превед"});
    EXPECT_EQ(doc.Misspelt(4), std::vector<std::string>{"ашибка"});
}

TEST(SpellLines, FindNextStartsAfterThePosition) {
    Document doc(DocumentKind::HTML, "<p>превед мир ашибка</p>\n<p>хорошо</p>\n<p>апять</p>");
    int line = 0;
    // The position is written as {column, line}; a max() deadline never expires, and the last
    // argument receives the line of the found word.
    auto w = doc.spell->FindNext({1, 1}, TSpellLines::Clock::time_point::max(), nullptr, &line);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->utf8, "превед");
    // The search resumes just past the found word, and 'мир' in between is correct and passed
    // over.
    w = doc.spell->FindNext({w->start + w->length + 1, 1}, TSpellLines::Clock::time_point::max(), nullptr, &line);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->utf8, "ашибка");
    w = doc.spell->FindNext({w->start + w->length + 1, 1}, TSpellLines::Clock::time_point::max(), nullptr, &line);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->utf8, "апять");
    EXPECT_EQ(line, 3);
    int stopped = 0;
    EXPECT_FALSE(doc.spell->FindNext({w->start + w->length + 1, 3}, TSpellLines::Clock::time_point::max(), &stopped));
    EXPECT_EQ(stopped, 4);
    // A deadline already past stops at the first line.
    EXPECT_FALSE(doc.spell->FindNext({1, 2}, TSpellLines::Clock::now(), &stopped));
    EXPECT_EQ(stopped, 2);
}

class PersonalWords : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps this folder apart from other test runs going on at the same time.
        dir_ = fs::temp_directory_path() / ("pelm-words-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The owner's permissions are set before remove_all so the folder can be emptied even if
        // its mode was changed.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // The file is read as raw bytes, so UTF-8 text and line endings are compared exactly; a
    // missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PersonalWords, RoundTripAsUtf8Lines) {
    TPersonalWordList list(file("words.txt"));
    list.Load();  // no file yet: empty
    EXPECT_TRUE(list.Words().empty());
    list.Add("превед");
    list.Add("Pelm");
    list.Add("превед");       // already there
    list.Add("два слова");    // not a word
    // Each Add writes the file at once; the duplicate and the two-word entry are not stored, and
    // every word ends in a newline.
    EXPECT_EQ(ReadAll(file("words.txt")), "превед\nPelm\n");
    TPersonalWordList again(file("words.txt"));
    again.Load();
    EXPECT_EQ(again.Words(), (std::vector<std::string>{"превед", "Pelm"}));

    // A UTF-8 byte-order mark, CRLF endings and the blank line are all dropped on load.
    std::ofstream(file("crlf.txt"), std::ios::binary) << "\xEF\xBB\xBFслово\r\n\r\nword\r\n";
    TPersonalWordList crlf(file("crlf.txt"));
    crlf.Load();
    EXPECT_EQ(crlf.Words(), (std::vector<std::string>{"слово", "word"}));
}

TEST_F(PersonalWords, UnwritableFileIsAnErrorAndChangesNothing) {
    // A folder that is a file: nobody, root included, can write there.
    std::ofstream(file("plain"), std::ios::binary) << "x";
    // The path goes through a regular file, so creating words.txt under it fails.
    TPersonalWordList list(file("plain") + "/words.txt");
    try {
        list.Add("слово");
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_NE(std::string(e.what()).find(file("plain") + "/words.txt"), std::string::npos) << e.what();
    }
    // A failed save leaves the word out of the list in memory as well.
    EXPECT_TRUE(list.Words().empty());
    EXPECT_FALSE(list.Contains("слово"));
}

TEST_F(PersonalWords, AddedAndSkippedWordsAreAcceptedAtOnce) {
    TSpellChecker checker;
    const std::string dir = TSpellChecker::SystemDictionaryFolder;
    checker.SetDictionary(TWordScript::Cyrillic,
                          std::make_unique<THunspellDictionary>(THunspellDictionary::AffPath(dir, "ru_RU"),
                                                                THunspellDictionary::DicPath(dir, "ru_RU")));
    TPersonalWordList list(file("words.txt"));
    checker.SetPersonalWords(list);
    // This checker has only the Russian dictionary and the still empty personal list.
    Document doc(DocumentKind::HTML, "<p>превед медвед</p>", TTextModel::Utf8, &checker);
    EXPECT_EQ(doc.Misspelt(1), (std::vector<std::string>{"превед", "медвед"}));
    checker.AddToPersonal("превед");
    // Adding a personal word drops the stored line results, so the next query checks the line
    // again.
    EXPECT_EQ(doc.spell->Misspellings(1), nullptr);  // results of the old words are dropped
    EXPECT_EQ(doc.Misspelt(1), std::vector<std::string>{"медвед"});
    checker.Ignore("медвед");
    EXPECT_EQ(doc.Misspelt(1), std::vector<std::string>{});
    // The ignored word is accepted but never written; the file holds only the word added to the
    // list.
    EXPECT_EQ(ReadAll(file("words.txt")), "превед\n");
    // A new list read from the file knows the word; the skipped one is gone.
    TSpellChecker next;
    next.SetDictionary(TWordScript::Cyrillic,
                       std::make_unique<THunspellDictionary>(THunspellDictionary::AffPath(dir, "ru_RU"),
                                                             THunspellDictionary::DicPath(dir, "ru_RU")));
    TPersonalWordList reread(file("words.txt"));
    reread.Load();
    next.SetPersonalWords(reread);
    // 'Превед' with a capital is accepted through the personal list as well, while the ignored
    // 'медвед' is misspelt again.
    Document doc2(DocumentKind::HTML, "<p>Превед медвед</p>", TTextModel::Utf8, &next);
    EXPECT_EQ(doc2.Misspelt(1), std::vector<std::string>{"медвед"});
}

}  // namespace
