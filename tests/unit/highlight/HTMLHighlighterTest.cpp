// The HTML highlighter beyond the golden files: attributes, configuration,
// roles, word characters, the entity and tag lists, and the state handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/highlight/THTMLHighlighter.h"

using namespace pelm;
using H = THTMLHighlighter;

namespace {

struct Tok {
    std::string text;
    int kind;
    bool operator==(const Tok&) const = default;
};

// Collects the tokens of one line from the highlighter's current state. StartLine already makes
// the first token current, so the loop reads before advancing, and it leaves the end state for
// GetState.
std::vector<Tok> scan(H& h, std::string_view line) {
    std::vector<Tok> out;
    h.StartLine(line, 0);
    while (!h.AtLineEnd()) {
        out.push_back({h.TokenText(), h.TokenKind()});
        h.NextToken();
    }
    return out;
}

TEST(HTMLHighlighter, BuiltInAttributes) {
    H h;
    struct Want {
        THighlighterAttributes* a;
        const char* name;
        TColor fg;
        TFontStyles style;
    };
    // These are the built-in values before any configuration: every background is clNone and no
    // attribute counts as changed from its default.
    const Want wants[] = {
        {h.CommentAttri(), "Comment", clNone, 0},
        {h.IdentifierAttri(), "Identifier", clNone, fsBold},
        {h.KeyAttri(), "Reserved Word", 0xFF0080, fsBold},
        {h.SpaceAttri(), "Space", clNone, 0},
        {h.SymbolAttri(), "Symbol", clNone, fsBold},
        {h.TextAttri(), "Text", clNone, 0},
        {h.UndefKeyAttri(), "Unknown Word", clRed, fsBold},
        {h.ValueAttri(), "Value", 0xFF8000, 0},
        {h.AndAttri(), "Escape Ampersand", clLime, fsBold},
    };
    ASSERT_EQ(h.AttributeCount(), 9);
    for (const Want& w : wants) {
        EXPECT_EQ(w.a->Name(), w.name);
        EXPECT_EQ(w.a->Foreground(), w.fg) << w.name;
        EXPECT_EQ(w.a->Background(), clNone) << w.name;
        EXPECT_EQ(w.a->Style(), w.style) << w.name;
        EXPECT_FALSE(w.a->ChangedFromDefault()) << w.name;
    }
    // Name order.
    EXPECT_EQ(h.AttributeAt(0)->Name(), "Comment");
    // AttributeAt orders by name, not by the order above, so Escape Ampersand sorts second and
    // Value last.
    EXPECT_EQ(h.AttributeAt(1)->Name(), "Escape Ampersand");
    EXPECT_EQ(h.AttributeAt(8)->Name(), "Value");
    EXPECT_EQ(h.LanguageName(), "HTML");
    EXPECT_EQ(h.DefaultFilter(), "HTML Documents (*.htm;*.html)|*.htm;*.html");
    EXPECT_FALSE(h.IsFilterStored());
}

TEST(HTMLHighlighter, MainWindowColoursNotifyOnce) {
    H h;
    int calls = 0;
    // The callback counts notifications: applying the main window's colours changes several
    // attributes yet must notify only once.
    h.Subscribe(&calls, [&] { ++calls; });
    h.ApplyMainWindowColours();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h.AndAttri()->Foreground(), clGreen);
    EXPECT_EQ(h.CommentAttri()->Foreground(), clGray);
    EXPECT_EQ(h.CommentAttri()->Style(), fsItalic);
    // Only the attributes the main window overrides count as changed; the reserved-word attribute
    // keeps its default.
    EXPECT_TRUE(h.CommentAttri()->ChangedFromDefault());
    EXPECT_FALSE(h.KeyAttri()->ChangedFromDefault());
    EXPECT_FALSE(h.Configuring());
}

TEST(HTMLHighlighter, RolesAndKindAttributes) {
    H h;
    EXPECT_EQ(h.RoleAttribute(hrComment), h.CommentAttri());
    EXPECT_EQ(h.RoleAttribute(hrIdentifier), h.IdentifierAttri());
    EXPECT_EQ(h.RoleAttribute(hrKeyword), h.KeyAttri());
    // HTML has no string role, and indexes outside the roles, such as 6 and -1, give nullptr
    // instead of failing.
    EXPECT_EQ(h.RoleAttribute(hrString), nullptr);
    EXPECT_EQ(h.RoleAttribute(hrWhitespace), h.SpaceAttri());
    EXPECT_EQ(h.RoleAttribute(hrSymbol), h.SymbolAttri());
    EXPECT_EQ(h.RoleAttribute(6), nullptr);
    EXPECT_EQ(h.RoleAttribute(-1), nullptr);

    // One line holding every kind; each token's attribute follows its kind.
    h.ResetState();
    // One line meant to produce every kind but tkNull: a tag with a quoted attribute, the unknown
    // tag x, text, an entity, a comment and the closing /noscripts, which TagKind reports as an
    // identifier.
    h.StartLine("<p a=\"v\"><x>t&amp;<!-- c --></noscripts>", 0);
    // Indexed by token kind; the one nullptr slot is the kind without an attribute.
    THighlighterAttributes* const byKind[] = {h.AndAttri(),  h.CommentAttri(), h.IdentifierAttri(), h.KeyAttri(),
                                              nullptr,       h.SpaceAttri(),   h.SymbolAttri(),     h.TextAttri(),
                                              h.UndefKeyAttri(), h.ValueAttri()};
    std::vector<bool> seen(H::KindCount);
    while (!h.AtLineEnd()) {
        seen[static_cast<size_t>(h.TokenKind())] = true;
        EXPECT_EQ(h.TokenAttribute(), byKind[h.TokenKind()]) << h.TokenText();
        h.NextToken();
    }
    // Past the last token the attribute is nullptr.
    EXPECT_EQ(h.TokenAttribute(), nullptr);
    for (int k = 0; k < H::KindCount; ++k)
        if (k != H::tkNull) {
            EXPECT_TRUE(seen[static_cast<size_t>(k)]) << k;
        }
}

TEST(HTMLHighlighter, WordCharacters) {
    H h;
    TCharSet w = h.WordCharSet();
    // The size counts digits, both alphabets and the underscore, then the byte ranges 192 to 214
    // (23), 216 to 246 (31) and 248 to 255 (8), which leave out 215 and 247 as the checks below
    // show.
    EXPECT_EQ(w.Size(), 10 + 26 + 1 + 26 + 23 + 31 + 8);
    for (unsigned char c : std::string("09AZaz_")) EXPECT_TRUE(w.Contains(c));
    for (int c : {192, 214, 216, 246, 248, 255}) EXPECT_TRUE(w.Contains(static_cast<unsigned char>(c))) << c;
    for (int c : {215, 247, 191, int('-'), int('&'), int(' ')}) EXPECT_FALSE(w.Contains(static_cast<unsigned char>(c))) << c;
}

TEST(HTMLHighlighter, EntityAndTagLists) {
    EXPECT_EQ(H::NamedEntityCount(), 249);
    // The tag library's names and the old tags only the highlighter knows,
    // with the closing forms of those that have one.
    EXPECT_EQ(H::TagNameCount(), 266);
    struct Case {
        const char* text;
        int length;
    };
    // A length runs from the ampersand through the semicolon. Names are case-sensitive and the
    // semicolon is required, so a name with extra letters after it gives 0.
    const Case entities[] = {
        {"&Alpha;", 7}, {"&alpha;", 7}, {"&thetasym;", 10}, {"&circ;", 6},  {"&yuml;", 6},   {"&sup2;", 6},
        {"&sup;", 5},   {"&frac34;", 8}, {"&brkbar;", 8},   {"&hibar;", 7}, {"&die;", 5},    {"&AMP;", 0},
        {"&Copy;", 0},  {"&amp", 0},     {"&;", 0},         {"&nbspx;", 0}, {"&thetasymx;", 0},
    };
    for (const Case& c : entities) EXPECT_EQ(H::NamedEntityLength(c.text), c.length) << c.text;

    struct TagCase {
        const char* name;
        int kind;
    };
    // Tag names ignore case, and a leading slash asks for the closing form. Void tags such as br
    // and source have none, so that form is an unknown word, while some unknown closing names come
    // back as identifiers.
    const TagCase tags[] = {
        {"!DOCTYPE", H::tkKey}, {"a", H::tkKey},         {"XMP", H::tkKey},       {"/xmp", H::tkKey},
        {"h6", H::tkKey},       {"/OPTGROUP", H::tkKey}, {"br", H::tkKey},        {"/br", H::tkUndefKey},
        {"/wbr", H::tkUndefKey}, {"tabel", H::tkUndefKey}, {"", H::tkUndefKey},  {"/noscripts", H::tkIdentifier},
        {"noscripts", H::tkUndefKey}, {"/optgroupa", H::tkIdentifier},
        // Tags of the library the old list lacked, void ones without a closing form.
        {"section", H::tkKey}, {"/Section", H::tkKey}, {"hgroup", H::tkKey}, {"/slot", H::tkKey},
        {"source", H::tkKey}, {"/source", H::tkUndefKey}, {"/embed", H::tkKey}, {"/plaintext", H::tkUndefKey},
    };
    for (const TagCase& c : tags) EXPECT_EQ(H::TagKind(c.name), c.kind) << c.name;
    // The hash values are pinned exactly, so any change to TagHash shows here.
    EXPECT_EQ(H::TagHash("/noscripts"), 255u);
    EXPECT_EQ(H::TagHash("noscripts"), 133u);
    EXPECT_EQ(H::TagHash("h1"), 9u);
}

TEST(HTMLHighlighter, StateHandling) {
    H h;
    EXPECT_EQ(h.GetState(), uint32_t{H::rsText});
    // An empty line keeps an open state.
    for (uint32_t s : {1u, 2u, 3u, 6u, 7u, 8u}) {
        h.SetState(s);
        // On an empty line StartLine is already at its end, with tkNull as the current kind.
        h.StartLine("", 0);
        EXPECT_TRUE(h.AtLineEnd());
        EXPECT_EQ(h.TokenKind(), H::tkNull);
        EXPECT_EQ(h.GetState(), s);
    }
    // Only the low byte is the state.
    h.SetState(0x100 + H::rsComment);
    EXPECT_EQ(scan(h, "x -->"), (std::vector<Tok>{{"x -->", H::tkComment}}));
    h.ResetState();
    EXPECT_EQ(scan(h, "a<b"), (std::vector<Tok>{{"a", H::tkText}, {"<", H::tkSymbol}, {"b", H::tkKey}}));
    // The tag is still open at the line end, so the next line starts in rsTag.
    EXPECT_EQ(h.GetState(), uint32_t{H::rsTag});
    // The first token is valid right after StartLine.
    h.ResetState();
    h.StartLine("<b>", 3);
    EXPECT_EQ(h.TokenKind(), H::tkSymbol);
    EXPECT_EQ(h.TokenStart(), 0);
    EXPECT_EQ(h.TokenText(), "<");
}

TEST(HTMLHighlighter, SameTokensFromTheSameStateAndAnyStateIsSafe) {
    H h;
    // The line mixes stray quotes, a tag with mismatched quoting, an entity, a numeric reference
    // without its semicolon, a broken and a real comment end, and several break and space
    // characters.
    const std::string line = "x\"y' <a b='c\" d=e>&amp;&#1 <!-- - -> --> \t\r\n\r=";
    // Every byte-sized state is tried, valid or not. Scanning twice from the same state must give
    // the same tokens and the same end state.
    for (uint32_t s = 0; s < 256; ++s) {
        h.SetState(s);
        std::vector<Tok> first = scan(h, line);
        uint32_t end = h.GetState();
        h.SetState(s);
        EXPECT_EQ(scan(h, line), first) << s;
        EXPECT_EQ(h.GetState(), end) << s;
    }
}

TEST(HTMLHighlighter, LineBreaksInsideALine) {
    H h;
    h.ResetState();
    // Breaks inside a line become space tokens: CR LF is one token, but LF CR is two.
    EXPECT_EQ(scan(h, "a\r\nb\n\rc"),
              (std::vector<Tok>{{"a", H::tkText}, {"\r\n", H::tkSpace}, {"b", H::tkText}, {"\n", H::tkSpace},
                                {"\r", H::tkSpace}, {"c", H::tkText}}));
    h.SetState(H::rsDoubleQuoted);
    // A break inside a quoted value does not end the value; the closing quote returns to the tag
    // state.
    EXPECT_EQ(scan(h, "x\r\ny\""), (std::vector<Tok>{{"x", H::tkValue}, {"\r\n", H::tkSpace}, {"y\"", H::tkValue}}));
    EXPECT_EQ(h.GetState(), uint32_t{H::rsTag});
    h.SetState(H::rsComment);
    // A lone CR splits the comment into two tokens without leaving it, and --> then returns to
    // text.
    EXPECT_EQ(scan(h, "x\ry-->"), (std::vector<Tok>{{"x", H::tkComment}, {"\r", H::tkSpace}, {"y-->", H::tkComment}}));
    EXPECT_EQ(h.GetState(), uint32_t{H::rsText});
}

}  // namespace
