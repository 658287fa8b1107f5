// The abbreviation grammar: each operator, nesting, numbering, implied names,
// the empty places, and the strings that are no abbreviation.
#include <gtest/gtest.h>

#include "core/markup/Abbreviation.h"
#include "core/markup/MarkupText.h"

namespace pelm::test {
namespace {

// Every case below shares these options. The Defaults pairs are added after the attributes the
// abbreviation writes, which is why "input[disabled]" gives disabled before type="text". A default
// with an empty value becomes an empty place, as with the href of "a".
TAbbreviationOptions Options() {
    TAbbreviationOptions o;
    o.IndentUnit = "  ";
    // Void names go through SameName, but the boolean names are compared exactly, so only these
    // lower-case spellings count as boolean.
    o.IsVoid = [](std::string_view n) { return SameName(n, "br") || SameName(n, "img") || SameName(n, "input"); };
    o.IsBoolean = [](std::string_view n) { return n == "disabled" || n == "checked"; };
    o.Defaults = [](std::string_view n) {
        std::vector<std::pair<std::string, std::string>> d;
        if (SameName(n, "a")) d.emplace_back("href", "");
        if (SameName(n, "input")) d.emplace_back("type", "text");
        return d;
    };
    return o;
}

// The expansion with its empty places marked "|".
std::string Marked(const TAbbreviationResult& r) {
    // Starting with one empty line means text without a newline is one line, and each '\n' opens
    // the next line, so a stop's first member can index this vector directly.
    std::vector<std::string> lines(1);
    for (char c : r.Text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    // Walking the stops backwards inserts the later markers first, so an earlier marker never
    // shifts a later column on the same line. For "a", Text is <a href=""></a> with stops (0,9)
    // and (0,11); inserting at 11 and then at 9 gives <a href="|">|</a>.
    for (auto it = r.Stops.rbegin(); it != r.Stops.rend(); ++it)
        lines[static_cast<size_t>(it->first)].insert(static_cast<size_t>(it->second), 1, '|');
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// The cases show the implied child names (li under ol, tr then td under table, option under
// select, span under em), zero-padded numbering ("$$" gives 01), climbing past the top level
// staying at the top ("p^^^b"), and a child after a group attaching to the group's last element
// ("(a{x}+b)>i"). hr gets a closing tag because Options() does not list it as void.
TEST(AbbreviationTest, Expansions) {
    struct Case {
        const char* abbreviation;
        const char* expected;
    };
    const Case cases[] = {
        {"div", "<div>|</div>"},
        {"p{Hello}", "<p>Hello</p>"},
        {"#main", "<div id=\"main\">|</div>"},
        {".x", "<div class=\"x\">|</div>"},
        {"p.a.b.c", "<p class=\"a b c\">|</p>"},
        {"span#i.c", "<span id=\"i\" class=\"c\">|</span>"},
        {"a", "<a href=\"|\">|</a>"},
        {"a[href=x.html]{go}", "<a href=\"x.html\">go</a>"},
        {"td[colspan=2 title=\"a b\"]", "<td colspan=\"2\" title=\"a b\">|</td>"},
        {"input[disabled]", "<input disabled type=\"text\">"},
        {"div[data-x]", "<div data-x=\"|\">|</div>"},
        {"br", "<br>"},
        {"img.logo", "<img class=\"logo\">"},
        {"ul>li", "<ul>\n  <li>|</li>\n</ul>"},
        {"ul>li.item*3",
         "<ul>\n  <li class=\"item\">|</li>\n  <li class=\"item\">|</li>\n  <li class=\"item\">|</li>\n</ul>"},
        {"ol>.x", "<ol>\n  <li class=\"x\">|</li>\n</ol>"},
        {"table>.row>.cell", "<table>\n  <tr class=\"row\">\n    <td class=\"cell\">|</td>\n  </tr>\n</table>"},
        {"select>.o*2", "<select>\n  <option class=\"o\">|</option>\n  <option class=\"o\">|</option>\n</select>"},
        {"em>.x", "<em>\n  <span class=\"x\">|</span>\n</em>"},
        {"h1+p", "<h1>|</h1>\n<p>|</p>"},
        {"div>p+p", "<div>\n  <p>|</p>\n  <p>|</p>\n</div>"},
        {"div>p>span^p", "<div>\n  <p>\n    <span>|</span>\n  </p>\n  <p>|</p>\n</div>"},
        {"div>p>span^^h1", "<div>\n  <p>\n    <span>|</span>\n  </p>\n</div>\n<h1>|</h1>"},
        {"p^^^b", "<p>|</p>\n<b>|</b>"},
        {"li.item$*3", "<li class=\"item1\">|</li>\n<li class=\"item2\">|</li>\n<li class=\"item3\">|</li>"},
        {"p{$$}*2", "<p>01</p>\n<p>02</p>"},
        {"h$*2", "<h1>|</h1>\n<h2>|</h2>"},
        {"ul>li*2>a{n$}", "<ul>\n  <li>\n    <a href=\"|\">n1</a>\n  </li>\n  <li>\n    <a href=\"|\">n2</a>\n  </li>\n</ul>"},
        {"(dt+dd)*2", "<dt>|</dt>\n<dd>|</dd>\n<dt>|</dt>\n<dd>|</dd>"},
        {"dl>(dt{t}+dd{d})", "<dl>\n  <dt>t</dt>\n  <dd>d</dd>\n</dl>"},
        {"(a{x}+b)>i", "<a href=\"|\">x</a>\n<b>\n  <i>|</i>\n</b>"},
        {"div+(p>b)+hr", "<div>|</div>\n<p>\n  <b>|</b>\n</p>\n<hr>|</hr>"},
        {"my-el.c", "<my-el class=\"c\">|</my-el>"},
        {"DIV>.x", "<DIV>\n  <div class=\"x\">|</div>\n</DIV>"},
        {"p{a b > c}", "<p>a b > c</p>"},
        {"[title=t]", "<div title=\"t\">|</div>"},
    };
    for (const Case& c : cases) {
        const TAbbreviationResult r = ExpandAbbreviation(c.abbreviation, Options());
        // On a failed expansion the message prints the error's numeric value and the byte offset
        // where parsing stopped.
        ASSERT_TRUE(r.Ok()) << c.abbreviation << " error " << static_cast<int>(r.Error) << " at " << r.ErrorPos;
        EXPECT_EQ(Marked(r), c.expected) << c.abbreviation;
    }
}

// UpperCaseImplied changes only implied names: the written ul stays lower case and the implied li
// becomes LI.
TEST(AbbreviationTest, LineIndentAndImpliedCase) {
    TAbbreviationOptions o = Options();
    o.LineIndent = "\t  ";
    o.UpperCaseImplied = true;
    // An element with children gets no empty place, so ul has none and only the empty LI does.
    const TAbbreviationResult r = ExpandAbbreviation("ul>.a", o);
    ASSERT_TRUE(r.Ok());
    // The first line goes where the abbreviation stood; the others take the line's indentation.
    EXPECT_EQ(r.Text, "<ul>\n\t    <LI class=\"a\"></LI>\n\t  </ul>");
    ASSERT_EQ(r.Stops.size(), 1u);
    EXPECT_EQ(r.Stops[0], std::make_pair(1, static_cast<int>(std::string("\t    <LI class=\"a\">").size())));
}

// ErrorPos is a byte offset into the abbreviation. "p{text" points at the unclosed brace (1),
// while "a[href=x" points at the end of the text (8). The counts 0 and 1001 are both rejected.
TEST(AbbreviationTest, Errors) {
    struct Case {
        const char* abbreviation;
        TAbbreviationError error;
        size_t pos;
    };
    using E = TAbbreviationError;
    const Case cases[] = {
        {"", E::Empty, 0},
        {">p", E::MissingName, 0},
        {"div>", E::MissingName, 4},
        {"div+", E::MissingName, 4},
        {"div>>p", E::MissingName, 4},
        {"*3", E::MissingName, 0},
        {"div*", E::BadCount, 4},
        {"div*0", E::BadCount, 4},
        {"div*1001", E::BadCount, 4},
        {"div#", E::MissingName, 4},
        {"div.", E::MissingName, 4},
        {"a[href=x", E::Unclosed, 8},
        {"a[title=\"x]", E::Unclosed, 8},
        {"p{text", E::Unclosed, 1},
        {"(div", E::Unclosed, 4},
        {"div)", E::UnmatchedParen, 3},
        {"div,p", E::Unexpected, 3},
        {"div p", E::Unexpected, 3},
        {"@x", E::Unexpected, 0},
        {"a[=x]", E::Unexpected, 2},
        {"div*100>p*100", E::TooLarge, 0},
    };
    for (const Case& c : cases) {
        const TAbbreviationResult r = ExpandAbbreviation(c.abbreviation, Options());
        EXPECT_EQ(r.Error, c.error) << c.abbreviation;
        // TooLarge concerns the expansion as a whole (100 x 100 elements here), so no position is
        // checked for it.
        if (c.error != E::TooLarge) {
            EXPECT_EQ(r.ErrorPos, c.pos) << c.abbreviation;
        }
        // Every error leaves Text empty, so a failed expansion never inserts partial output.
        EXPECT_TRUE(r.Text.empty()) << c.abbreviation;
    }
}

// AbbreviationStart scans back from the end of the text, but not before `from`. Whitespace ends
// the abbreviation unless it lies inside brackets or quotes: "x td[title=\"a b\"]" starts at 2,
// not after "a".
TEST(AbbreviationTest, WhereTheAbbreviationStarts) {
    struct Case {
        const char* text;
        size_t from;
        size_t start;
    };
    const Case cases[] = {
        {"ul>li", 0, 0},
        {"Some text ul>li.a", 0, 10},
        {"  p{a b}", 0, 2},
        {"x td[title=\"a b\"]", 0, 2},
        {"<p>ul>li", 3, 3},      // after the tag
        {"a{x", 0, 2},           // a brace never opened before the caret: only the word after it
        {"a]", 0, 2},            // a bracket without its start: nothing
        {"word, div", 0, 6},
        {"", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AbbreviationStart(c.text, c.from), c.start) << c.text;
    // IsBareName is true only for a plain name. Operators, a leading '.', or a leading digit
    // ("1a") disqualify the text.
    EXPECT_TRUE(IsBareName("section"));
    EXPECT_TRUE(IsBareName("h1"));
    EXPECT_FALSE(IsBareName("ul>li"));
    EXPECT_FALSE(IsBareName(".x"));
    EXPECT_FALSE(IsBareName("1a"));
}

}  // namespace
}  // namespace pelm::test
