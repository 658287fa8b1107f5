// The highlighters on UTF-8 lines: the encoding setting (per highlighter,
// through the registry, with its notification and word characters), and the
// tokens that are one character, which take the whole character in UTF-8 and
// one byte in Windows-1251. That every language gives the same tokens for a
// UTF-8 text as for its Windows-1251 twin is checked over the golden files and
// by the fuzz target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/highlight/LanguageRegistry.h"
#include "core/highlight/TJScriptHighlighter.h"
#include "core/highlight/TPHPHighlighter.h"
#include "core/highlight/TPerlHighlighter.h"

using namespace pelm;

namespace {

TEST(ScanEncoding, SetPerHighlighterOrByTheRegistryAndNotified) {
    for (const TLanguageEntry& e : Languages()) {
        std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(e.kind);
        ASSERT_NE(hl, nullptr);
        EXPECT_EQ(hl->ScanEncoding(), TScanEncoding::Cp1251) << e.folder;
        EXPECT_EQ(MakeHighlighter(e.kind, TScanEncoding::Utf8)->ScanEncoding(), TScanEncoding::Utf8) << e.folder;

        // Word characters: the language's own, and in UTF-8 every byte of 128
        // or more besides, whatever Windows-1251 makes of it.
        const TCharSet cp1251 = hl->WordCharSet();
        int calls = 0;
        hl->Subscribe(&calls, [&] { ++calls; });
        hl->SetScanEncoding(TScanEncoding::Utf8);
        hl->SetScanEncoding(TScanEncoding::Utf8);
        EXPECT_EQ(calls, 1) << e.folder << ": a change is told once, no change not at all";
        const TCharSet utf8 = hl->WordCharSet();
        for (int c = 0; c < 256; ++c) {
            const auto b = static_cast<unsigned char>(c);
            EXPECT_EQ(utf8.Contains(b), c >= 128 || cp1251.Contains(b)) << e.folder << " byte " << c;
        }
        hl->SetScanEncoding(TScanEncoding::Cp1251);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(hl->WordCharSet(), cp1251);
    }
}

struct Piece {
    std::string text;
    int kind;
};

std::vector<Piece> scan(TLanguageHighlighter& hl, TScanEncoding encoding, uint32_t state, const std::string& line) {
    hl.SetScanEncoding(encoding);
    hl.SetState(state);
    hl.StartLine(line, 0);
    std::vector<Piece> out;
    while (!hl.AtLineEnd()) {
        out.push_back({std::string(hl.TokenView()), hl.TokenKind()});
        hl.NextToken();
    }
    return out;
}

std::vector<Piece> pieces(const std::vector<std::string>& texts, int kind) {
    std::vector<Piece> out;
    for (const std::string& t : texts) out.push_back({t, kind});
    return out;
}

// Tokens that are one character of their own: JavaScript's and PHP's unknown
// characters, Perl's illegal ones and each character of PHP's heredoc text.
TEST(ScanEncoding, OneCharacterTokensTakeTheWholeCharacter) {
    // é, →, 😀, an invalid byte, a three-byte lead cut short by 'x' (two
    // invalid bytes) -- and the same bytes one by one in Windows-1251.
    const std::string chars = "\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80\xFF\xE2\x86";
    const std::vector<std::string> utf8 = {"\xC3\xA9", "\xE2\x86\x92", "\xF0\x9F\x98\x80", "\xFF", "\xE2", "\x86"};
    std::vector<std::string> bytes;
    for (char c : chars) bytes.emplace_back(1, c);
    struct Case {
        DocumentKind kind;
        uint32_t state;
        int charKind;
    };
    const Case cases[] = {
        {DocumentKind::JavaScript, TJScriptHighlighter::rsNormal, TJScriptHighlighter::tkUnknown},
        {DocumentKind::PHP, TPHPHighlighter::rsCode, TPHPHighlighter::tkUnknown},
        {DocumentKind::Perl, 0, TPerlHighlighter::tkUnknown},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(c.kind);
        const std::vector<Piece> got8 = scan(*hl, TScanEncoding::Utf8, c.state, chars);
        const std::vector<Piece> want8 = pieces(utf8, c.charKind);
        ASSERT_EQ(got8.size(), want8.size()) << LanguageOf(c.kind).folder;
        for (size_t i = 0; i < got8.size(); ++i) {
            EXPECT_EQ(got8[i].text, want8[i].text) << LanguageOf(c.kind).folder << " token " << i;
            EXPECT_EQ(got8[i].kind, want8[i].kind) << LanguageOf(c.kind).folder << " token " << i;
        }
        const std::vector<Piece> got1 = scan(*hl, TScanEncoding::Cp1251, c.state, chars);
        ASSERT_EQ(got1.size(), bytes.size()) << LanguageOf(c.kind).folder;
        for (size_t i = 0; i < got1.size(); ++i) EXPECT_EQ(got1[i].text, bytes[i]);
    }

    // PHP's heredoc text: one string token per character, up to "EOT;".
    TPHPHighlighter php;
    php.SetScanEncoding(TScanEncoding::Utf8);
    php.ResetState();
    php.StartLine("<<<EOT", 0);
    php.ScanToLineEnd();
    const uint32_t heredoc = php.GetState();
    ASSERT_EQ(heredoc & 0xFF, TPHPHighlighter::rsHeredoc);
    std::vector<Piece> want = pieces({"\xC3\xA9", "\xE2\x86\x92", "x", "\xFF", "EOT"}, TPHPHighlighter::tkString);
    want.push_back({";", TPHPHighlighter::tkSymbol});
    const std::vector<Piece> got = scan(php, TScanEncoding::Utf8, heredoc, "\xC3\xA9\xE2\x86\x92x\xFF" "EOT;");
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
    }
}

}  // namespace
