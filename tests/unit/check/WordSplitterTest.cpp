// Which words of a document the spell checker is asked about: per document
// kind and context, and the words left alone.
#include <gtest/gtest.h>

#include "SpellTestUtil.h"
#include "core/check/WordSplitter.h"

using namespace pelm;
using spelltest::Document;
using spelltest::InModel;

namespace {

using Words = std::vector<std::string>;

struct ContextCase {
    const char* name;
    DocumentKind kind;
    const char* text;
    Words words;
};

// Each row shows what its kind hides from the checker: HTML attribute names and values, entity
// names (which also end a word), and script and style bodies, even over several lines or with an
// upper-case closing tag. CSS property values such as red and JavaScript identifiers such as
// helloWorld are hidden too. A self-closed script tag opens no body, and comments, CDATA and
// string literals count as prose.
const ContextCase kContexts[] = {
    {"html text between tags, not names or values", DocumentKind::HTML,
     "<p class=\"intro\" title=\"подсказка\">Привет мир</p>", {"Привет", "мир"}},
    {"html comment", DocumentKind::HTML, "<!-- старый блок --><b>жирно</b>", {"старый", "блок", "жирно"}},
    {"html entities cut words", DocumentKind::HTML, "слово&nbsp;другое &amp; &laquo;третье&raquo;",
     {"слово", "другое", "третье"}},
    {"html script and style code", DocumentKind::HTML,
     "до <script>var greeting = \"hello there\";</script> между <style>body { color: red }</style> после",
     {"до", "между", "после"}},
    {"html script over several lines", DocumentKind::HTML,
     "<script type=\"text/javascript\">\n  var message = 'wrng text';\n</SCRIPT>\nпосле скрипта",
     {"после", "скрипта"}},
    {"html self-closed script opens nothing", DocumentKind::HTML, "<script src=\"a.js\"/> текст", {"текст"}},
    {"html tag over lines keeps attributes out", DocumentKind::HTML, "<img alt=\"первое\"\n  title=\"второе\">третье",
     {"третье"}},
    {"xml text, comments and cdata", DocumentKind::XML,
     "<note lang=\"ru\"><to>Tove</to><!-- remark --><![CDATA[сырой текст]]></note>",
     {"Tove", "remark", "сырой", "текст"}},
    {"css comments and strings", DocumentKind::CSS,
     "/* главный стиль */\nbody { font-family: \"Times New Roman\"; color: red; }",
     {"главный", "стиль", "Times", "New", "Roman"}},
    {"javascript comments and strings", DocumentKind::JavaScript,
     "// проверка\nvar title = 'строка текста'; function helloWorld(count) { return count; }",
     {"проверка", "строка", "текста"}},
    {"php comments and strings", DocumentKind::PHP, "<?php echo \"Привет\"; // коммент\n$name = 'value'; ?>",
     {"Привет", "коммент", "value"}},
    {"perl comments and strings", DocumentKind::Perl, "print \"Hello world\"; # comment here\nmy $count = 1;",
     {"Hello", "world", "comment", "here"}},
};

class ContextTest : public testing::TestWithParam<ContextCase> {};

TEST_P(ContextTest, ChecksOnlyTheProse) {
    const ContextCase& c = GetParam();
    // Each row runs under both text models, so the 1251 and UTF-8 encodings of the same text must
    // yield the same words; the streamed text names the failing model.
    for (TTextModel model : {TTextModel::Cp1251, TTextModel::Utf8}) {
        Document doc(c.kind, c.text, model);
        EXPECT_EQ(doc.CheckedWords(), c.words) << (model == TTextModel::Utf8 ? "UTF-8" : "1251");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContextTest, testing::ValuesIn(kContexts),
                         [](const testing::TestParamInfo<ContextCase>& i) { return "case" + std::to_string(i.index); });

// Words with digits or underscores, mixed case such as iPhone, addresses, single letters and
// tokens led by #, $, & or a backslash are left alone. All-capital HTML and МГУ are skipped, while
// the longer ПРИВЕТСТВИЕ is still checked.
TEST(WordSplitter, SkipsNamesCodesAndAddresses) {
    const std::string text =
        "h1 mp3 my_var HTML МГУ ПРИВЕТСТВИЕ iPhone getElementById http://example.com/path www.site.ru "
        "(ivan@mail.ru) Ростов-на-Дону кто-нибудь don’t a я #fff $name &copy \\n -дефис- конец-";
    // Hyphenated words stay whole, stray edge hyphens are dropped (-дефис- gives дефис), and the
    // typographic apostrophe of don’t comes back as an ASCII one.
    const Words expected = {"ПРИВЕТСТВИЕ", "Ростов-на-Дону", "кто-нибудь", "don't", "дефис", "конец"};
    for (TTextModel model : {TTextModel::Cp1251, TTextModel::Utf8}) {
        const std::string line = InModel(text, model);
        std::vector<TWord> words;
        SplitWords(line, 0, static_cast<int>(line.size()), model, words);
        Words got;
        // utf8 is the word in UTF-8 under either model, so one expected list serves both passes.
        for (const TWord& w : words) got.push_back(w.utf8);
        EXPECT_EQ(got, expected);
    }
}

TEST(WordSplitter, ByteRangesAndScriptFollowTheModel) {
    // "ёж" is 2 bytes in 1251 and 4 in UTF-8; the ranges are the line's bytes.
    struct Expect {
        int start, length;
        TWordScript script;
    };
    const std::string text = "ёж cat рyсский";  // the last word has a Latin "y" inside
    for (TTextModel model : {TTextModel::Cp1251, TTextModel::Utf8}) {
        const std::string line = model == TTextModel::Cp1251 ? InModel("ёж cat рyсский", model) : text;
        std::vector<TWord> words;
        SplitWords(line, 0, static_cast<int>(line.size()), model, words);
        ASSERT_EQ(words.size(), 3u);
        const int k = model == TTextModel::Utf8 ? 2 : 1;  // bytes of a Cyrillic letter
        // For UTF-8 (k = 2), ёж takes bytes 0..3 and cat starts at 5 for 3 bytes. рyсский then
        // starts at 9 = 2k+5 and spans 13 = 6k+1 bytes: six two-byte letters plus a one-byte y.
        // For 1251 (k = 1) the formulas give 0/2, 3/3 and 7/7. One Latin letter inside still
        // leaves the word Cyrillic.
        const Expect expected[] = {{0, 2 * k, TWordScript::Cyrillic},
                                   {2 * k + 1, 3, TWordScript::Latin},
                                   {2 * k + 5, 6 * k + 1, TWordScript::Cyrillic}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(words[i].start, expected[i].start) << i;
            EXPECT_EQ(words[i].length, expected[i].length) << i;
            EXPECT_EQ(words[i].script, expected[i].script) << i;
            // Cutting the line at the reported range must give the word re-encoded in the model,
            // so start and length are byte offsets, not letter counts.
            EXPECT_EQ(line.substr(static_cast<size_t>(words[i].start), static_cast<size_t>(words[i].length)),
                      InModel(words[i].utf8, model));
        }
    }
}

TEST(WordSplitter, InvalidUtf8BytesEndWords) {
    // 0xFF never occurs in well-formed UTF-8. It follows the six bytes of сло at offset 6 and only
    // separates, so во starts at byte 7.
    const std::string line = "сло\xFFво";
    std::vector<TWord> words;
    SplitWords(line, 0, static_cast<int>(line.size()), TTextModel::Utf8, words);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].utf8, "сло");
    EXPECT_EQ(words[1].utf8, "во");
    EXPECT_EQ(words[1].start, 7);
}

}  // namespace
