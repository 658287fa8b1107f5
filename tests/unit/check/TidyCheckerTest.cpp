// The HTML problem list through tidy: each problem's code, line and byte
// column, PHP parts, an empty and a big page, the Russian texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "SpellTestUtil.h"
#include "core/check/TidyChecker.h"

using namespace pelm;
using spelltest::InModel;

namespace {

// Each newline ends a piece, and each piece is converted to the model; text that ends in a newline
// gives a final empty line, and an empty string gives one empty line.
std::vector<std::string> Lines(const std::string& utf8, TTextModel model) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t nl = utf8.find('\n', from);
        out.push_back(InModel(utf8.substr(from, nl == std::string::npos ? std::string::npos : nl - from), model));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return out;
}

const char* kHead = "<!DOCTYPE html>\n<html><head><title>т</title></head><body>\n";  // two lines
const char* kTail = "\n</body></html>";

struct BrokenPage {
    const char* name;
    const char* body;  // starts on line 3
    const char* code;
    int line;
    int column;  // 1-based byte column in a 1251 document (UTF-8: utf8Column)
    int utf8Column;
};

// The two columns differ where Cyrillic comes before the problem, one byte a letter in 1251 and
// two in UTF-8: '<p>фото:' plus the tab is 9 bytes or 13, putting the img at column 10 or 14.
const BrokenPage kPages[] = {
    {"unclosed div", "<p>текст</p>\n\t<div>ещё", "MISSING_ENDTAG_FOR", 4, 2, 2},
    {"missing alt after Cyrillic and a tab", "<p>фото:\t<img src=\"a.png\"></p>", "MISSING_ATTRIBUTE", 3, 10, 14},
    {"duplicate id", "<p id=\"x\">а</p>\n<p id=\"x\">б</p>", "ANCHOR_NOT_UNIQUE", 4, 1, 1},
    {"stray end tag", "<p>абв</span></p>", "DISCARDING_UNEXPECTED", 3, 7, 10},
    {"unknown element", "<p>я <blink2>x</blink2></p>", "UNKNOWN_ELEMENT", 3, 6, 7},
    {"misnested elements", "<p><b><i>ж</b></i></p>", "NON_MATCHING_ENDTAG", 3, 7, 7},
    {"bad entity", "<p>ш &bogus; ш</p>", "UNKNOWN_ENTITY", 3, 6, 7},
    {"proprietary attribute", "<p wibble=\"1\">ю</p>", "PROPRIETARY_ATTRIBUTE", 3, 1, 1},
    {"entity without semicolon", "<p>я &amp ты</p>", "MISSING_SEMICOLON", 3, 6, 7},
};

// Returns the first problem with that code, or null.
const TTidyProblem* Find(const TTidyReport& r, const std::string& code) {
    for (const TTidyProblem& p : r.problems)
        if (p.code == code) return &p;
    return nullptr;
}

// Lists every problem as code@line:column for failure messages.
std::string Codes(const TTidyReport& r) {
    std::string s;
    for (const TTidyProblem& p : r.problems)
        s += p.code + "@" + std::to_string(p.line) + ":" + std::to_string(p.column) + " ";
    return s;
}

TEST(TidyChecker, BrokenPages) {
    for (const BrokenPage& page : kPages) {
        for (TTextModel model : {TTextModel::Cp1251, TTextModel::Utf8}) {
            // Head, body and tail are joined and then split, so the body's lines follow the head's
            // two.
            const TTidyReport r =
                CheckHtml(Lines(std::string(kHead) + page.body + kTail, model), model, false, TTidyOptions{});
            const TTidyProblem* p = Find(r, page.code);
            ASSERT_NE(p, nullptr) << page.name << ": " << Codes(r);
            EXPECT_EQ(p->line, page.line) << page.name;
            EXPECT_EQ(p->column, model == TTextModel::Utf8 ? page.utf8Column : page.column) << page.name;
            EXPECT_FALSE(p->message.empty());
        }
    }
}

TEST(TidyChecker, LevelsAndRussianTexts) {
    // The snippet lacks a doctype and a title, has an img with no alt and leaves a div open, so
    // one report holds problems of several levels.
    const TTidyReport r = CheckHtml(Lines("<p><img src=\"a.png\"><div>", TTextModel::Utf8), TTextModel::Utf8, false,
                                    TTidyOptions{"auto", 1, true});
    const TTidyProblem* doctype = Find(r, "MISSING_DOCTYPE");
    ASSERT_NE(doctype, nullptr) << Codes(r);
    EXPECT_EQ(doctype->level, TTidyLevel::Warning);
    EXPECT_EQ(doctype->message, "нет объявления <!DOCTYPE>");
    const TTidyProblem* title = Find(r, "MISSING_TITLE_ELEMENT");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->message, "нет элемента <title>");
    const TTidyProblem* div = Find(r, "MISSING_ENDTAG_FOR");
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->message, "не закрыт элемент: нет </div>");
    const TTidyProblem* alt = Find(r, "IMG_MISSING_ALT");
    ASSERT_NE(alt, nullptr) << Codes(r);
    EXPECT_EQ(alt->level, TTidyLevel::Access);

    // Without warnings only errors and accessibility remain.
    const TTidyReport quiet = CheckHtml(Lines("<p><img src=\"a.png\"><div>", TTextModel::Utf8), TTextModel::Utf8, false,
                                        TTidyOptions{"auto", 0, false});
    for (const TTidyProblem& p : quiet.problems) EXPECT_NE(p.level, TTidyLevel::Warning) << p.code;
}

TEST(TidyChecker, RussianTextsFitTidysMessages) {
    const std::vector<std::string> keys = RussianTidyKeys();
    EXPECT_GE(keys.size(), 25u);
    for (const std::string& key : keys) {
        const std::string english = TidyEnglishFormat(key);
        ASSERT_FALSE(english.empty()) << key << " is not one of tidy's messages";
        size_t args = 0;
        for (size_t i = english.find('%'); i != std::string::npos; i = english.find('%', i + 1))
            if (i + 1 < english.size() && english[i + 1] != '%') ++args;
        // Each argument is the byte 0x01, so counting that byte in the result tells how many
        // arguments went in.
        const std::vector<std::string> given(args, "\x01");
        EXPECT_FALSE(RussianTidyMessage(key, given).empty()) << key << ": needs more than " << args;
        // Every argument is used: one fewer leaves a placeholder unfilled.
        if (args > 0) {
            const std::string text = RussianTidyMessage(key, given);
            EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\x01')), args) << key;
        }
    }
}

TEST(TidyChecker, PhpPartsAreBlanked) {
    // The PHP parts hold tags, '<' and quotes that would be reported if tidy saw them.
    const std::string page = std::string(kHead) +
                             "<?php if ($a < $b) { echo \"<div>\"; } ?><p>ок</p><?= $x ?><img src=\"a\">\n"
                             "<?php\n  echo '</table>';\n?>" +
                             kTail;
    const TTidyReport r = CheckHtml(Lines(page, TTextModel::Cp1251), TTextModel::Cp1251, true, TTidyOptions{});
    for (const TTidyProblem& p : r.problems)
        EXPECT_TRUE(p.code == "MISSING_ATTRIBUTE" || p.code == "IMG_MISSING_ALT") << Codes(r);
    const TTidyProblem* img = Find(r, "MISSING_ATTRIBUTE");
    ASSERT_NE(img, nullptr) << Codes(r);
    EXPECT_EQ(img->line, 3);
    // The img column is the byte length of the text before it plus one, less 2 because 'ок' takes
    // 4 bytes in the UTF-8 literal and 2 in the 1251 line.
    EXPECT_EQ(img->column, static_cast<int>(std::string("<?php if ($a < $b) { echo \"<div>\"; } ?><p>ок</p><?= $x ?>").size()) - 2 + 1);
    const std::string input = TidyInput(Lines("<?php\n  echo 'ё';\n?>x", TTextModel::Utf8), TTextModel::Utf8, true);
    // Each PHP byte becomes a space and the line breaks stay, so '<?php' turns into five spaces
    // and '?>' into two before the 'x', keeping the HTML's columns.
    EXPECT_EQ(input, "     \n           \n  x");
}

TEST(TidyChecker, EmptyAndBigPages) {
    const TTidyReport empty = CheckHtml({""}, TTextModel::Cp1251, false, TTidyOptions{});
    for (const TTidyProblem& p : empty.problems) {
        EXPECT_EQ(p.line, 1);
        EXPECT_EQ(p.column, 1);
    }
    // About 5 MB of paragraphs with one unclosed element near the end.
    std::vector<std::string> lines = Lines(kHead, TTextModel::Cp1251);
    // This drops the empty line that Lines leaves after the head's final newline.
    lines.pop_back();
    const std::string para = InModel("<p>Обычный абзац текста, в котором нет ошибок разметки.</p>", TTextModel::Cp1251);
    while (lines.size() < 90000) lines.push_back(para);
    lines.push_back("<div>");
    lines.push_back("</body></html>");
    const TTidyReport big = CheckHtml(lines, TTextModel::Cp1251, false, TTidyOptions{});
    const TTidyProblem* div = Find(big, "MISSING_ENDTAG_FOR");
    ASSERT_NE(div, nullptr) << Codes(big);
    // The unclosed div sits on the second-to-last line, whose 1-based number is the count minus
    // one.
    EXPECT_EQ(div->line, static_cast<int>(lines.size()) - 1);
}

TEST(TidyChecker, FailureIsOneClearError) {
    try {
        // An unknown doctype name makes the check fail with one ETidyError that names the value.
        CheckHtml({"<p>x</p>"}, TTextModel::Cp1251, false, TTidyOptions{"no-such-doctype", 0, true});
        FAIL() << "no error";
    } catch (const ETidyError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-doctype"), std::string::npos);
    }
}

TEST(TidyChecker, PrettyPrintKeepsTheText) {
    const std::string text =
        FormatHtml(Lines("<!DOCTYPE html><html><head><title>т</title></head><body><p>Привет</p></body></html>",
                         TTextModel::Cp1251),
                   TTextModel::Cp1251, TTidyOptions{});
    // FormatHtml gives back UTF-8 even for a 1251 page: the paragraph searched for is a UTF-8
    // literal.
    EXPECT_NE(text.find("<p>Привет</p>"), std::string::npos) << text;
    EXPECT_NE(text.find("\n"), std::string::npos);
    // Output lines end in a bare newline, with no carriage return.
    EXPECT_EQ(text.find("\r"), std::string::npos);
}

}  // namespace
