/*
 * Tests the pelm::utf8 routines for decoding, validating, stepping, encoding, case folding,
 * classifying and measuring text. Decode is the reference: the helpers walk a string forward with
 * it, and the stepping and validity checks are compared with what that walk finds. A byte that
 * does not begin a well-formed sequence decodes alone, with length 1, to kInvalidBase plus the
 * byte's value, so expected results are built with Bad.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/Utf8.h"

namespace utf8 = pelm::utf8;

namespace {

// IsCharStart and PrevCharStart take a raw unsigned byte pointer rather than a std::string, so
// sample strings are viewed through this.
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The characters a walk forward finds: (code point, length) pairs.
std::vector<std::pair<char32_t, int>> Walk(const std::string& s) {
    std::vector<std::pair<char32_t, int>> out;
    // The loop advances by each decoded length, so it only ends if Decode always reports a length
    // of at least 1, including for invalid bytes.
    for (size_t i = 0; i < s.size();) {
        utf8::Char c = utf8::Decode(s, i);
        out.emplace_back(c.cp, c.len);
        i += static_cast<size_t>(c.len);
    }
    return out;
}

// The code point Decode reports for byte b when b cannot start a valid sequence; the byte's value
// is kept, so Encode can write it back unchanged.
constexpr char32_t Bad(unsigned char b) { return utf8::kInvalidBase + b; }

TEST(Utf8, DecodeValidAndInvalidSequences) {
    struct Case {
        std::string bytes;
        std::vector<std::pair<char32_t, int>> chars;
    } cases[] = {
        {"a\xC3\xA9", {{'a', 1}, {0xE9, 2}}},                                  // é
        {"\xE2\x86\x92\xF0\x9F\x98\x80", {{0x2192, 3}, {0x1F600, 4}}},         // → 😀
        {"\xFF", {{Bad(0xFF), 1}}},                                            // never a UTF-8 byte
        {"\x80\xBF", {{Bad(0x80), 1}, {Bad(0xBF), 1}}},                        // stray continuations
        {"\xC0\xAF", {{Bad(0xC0), 1}, {Bad(0xAF), 1}}},                        // overlong "/"
        {"\xE0\x80\x80", {{Bad(0xE0), 1}, {Bad(0x80), 1}, {Bad(0x80), 1}}},    // overlong
        {"\xED\xA0\x80", {{Bad(0xED), 1}, {Bad(0xA0), 1}, {Bad(0x80), 1}}},    // surrogate
        {"\xF4\x90\x80\x80", {{Bad(0xF4), 1}, {Bad(0x90), 1}, {Bad(0x80), 1}, {Bad(0x80), 1}}},  // past U+10FFFF
        {"\xE2\x86" "a", {{Bad(0xE2), 1}, {Bad(0x86), 1}, {'a', 1}}},          // truncated
        {"\xF0\x9F\x98", {{Bad(0xF0), 1}, {Bad(0x9F), 1}, {Bad(0x98), 1}}},    // truncated at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.bytes), c.chars) << c.bytes;
        // The expected validity comes from the case's own decode table: a string is valid exactly
        // when none of its decoded characters is an invalid byte.
        bool valid = true;
        for (const auto& ch : c.chars) valid = valid && !utf8::IsInvalid(ch.first);
        EXPECT_EQ(utf8::IsValid(c.bytes), valid) << c.bytes;
    }
    // 21 'a's, then a two-byte character, then 9 'b's checks validity when the multibyte sequence
    // sits well inside a longer run of ASCII.
    EXPECT_TRUE(utf8::IsValid(std::string(21, 'a') + "\xC3\xA9" + std::string(9, 'b')));
    // The same layout with only the lead byte left, so the lone lead byte in the middle must make
    // the string invalid.
    EXPECT_FALSE(utf8::IsValid(std::string(21, 'a') + "\xC3" + std::string(9, 'b')));
}

// Stepping back, and asking whether a byte starts a character, agree with the
// walk forward on any bytes.
TEST(Utf8, StepsAgreeWithTheWalkForward) {
    // Expected starts come only from the forward walk, so these samples need no hand-worked
    // answers.
    const std::string samples[] = {
        "a\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80z",
        "\x80\xE2\x82\xAC\xAC\xC3",
        "\xE2\x82\x82\xAC\xF0\x9F\x98\xE2\x86\x92",
        "\xC3\xC3\xA9\xBF\xBF\xBF\xBF",
    };
    for (const std::string& s : samples) {
        std::vector<size_t> starts;
        for (size_t i = 0; i < s.size(); i += static_cast<size_t>(utf8::Decode(s, i).len)) starts.push_back(i);
        // The string's end counts as a start, so IsCharStart must accept s.size() and
        // PrevCharStart is also tested from the end.
        starts.push_back(s.size());
        // Every offset, including the end, is checked; any offset not reached by the walk must be
        // rejected.
        for (size_t pos = 0; pos <= s.size(); ++pos) {
            bool isStart = std::find(starts.begin(), starts.end(), pos) != starts.end();
            EXPECT_EQ(utf8::IsCharStart(Bytes(s), s.size(), pos), isStart) << pos;
        }
        // From each start, stepping back must land exactly on the start the forward walk found
        // before it.
        for (size_t k = 1; k < starts.size(); ++k) EXPECT_EQ(utf8::PrevCharStart(Bytes(s), starts[k]), starts[k - 1]);
    }
}

// The values cover encodings of one to four bytes, up to U+10FFFF, the largest code point.
TEST(Utf8, EncodeRoundTrips) {
    for (char32_t cp : {char32_t{'A'}, char32_t{0xE9}, char32_t{0x451}, char32_t{0x2192}, char32_t{0xFFFD}, char32_t{0x1F600},
                        char32_t{0x10FFFF}}) {
        std::string s = utf8::Encode(cp);
        EXPECT_EQ(utf8::Decode(s, 0).cp, cp);
        // Decode must consume the whole encoding, no more and no less.
        EXPECT_EQ(static_cast<size_t>(utf8::Decode(s, 0).len), s.size());
    }
    EXPECT_EQ(utf8::Encode(Bad(0xFF)), "\xFF");  // an invalid byte is written back as it was
}

// Simple case folding: one character to one, so ß stays apart from "ss".
TEST(Utf8, SimpleCaseFolding) {
    struct Case {
        char32_t a, b;
        bool same;
    } cases[] = {
        {U'Ё', U'ё', true},  {U'Я', U'я', true},  {U'É', U'é', true},   {U'Ω', U'ω', true},
        {U'Σ', U'ς', true},  {U'σ', U'ς', true},  {U'K', 0x212A, true}, {U's', 0x17F, true},
        {0x1E9E, U'ß', true}, {U'ß', U's', false}, {U'е', U'ё', false}, {U'i', 0x130, false},
        {U'a', U'b', false}, {Bad(0xC0), U'À', false},
    };
    // Two characters count as the same when Fold maps them to one value; both are printed in hex
    // if a case fails.
    for (const Case& c : cases) EXPECT_EQ(utf8::Fold(c.a) == utf8::Fold(c.b), c.same) << std::hex << static_cast<uint32_t>(c.a) << " " << static_cast<uint32_t>(c.b);
    // CaseVariants lists every code point that folds together with its argument; in both checks
    // the list is in ascending code-point order and includes the argument itself.
    const std::vector<char32_t> k = utf8::CaseVariants(U'k');
    EXPECT_EQ(k, (std::vector<char32_t>{U'K', U'k', 0x212A}));
    EXPECT_EQ(utf8::CaseVariants(U'ж'), (std::vector<char32_t>{U'Ж', U'ж'}));
}

TEST(Utf8, Classes) {
    struct Case {
        char32_t cp;
        // In these cases the word characters are letters, digits, the underscore and a combining
        // mark; spaces and symbols are not.
        bool letter, digit, space, word;
    } cases[] = {
        {U'a', true, false, false, true},     {U'ё', true, false, false, true},   {U'Ω', true, false, false, true},
        {U'中', true, false, false, true},     {U'5', false, true, false, true},   {0x663, false, true, false, true},  // Arabic-Indic three
        {U'_', false, false, false, true},    {0x301, false, false, false, true}, // combining acute
        {U'×', false, false, false, false},   {U'→', false, false, false, false}, {0xA0, false, false, true, false},
        {0x2003, false, false, true, false},  {U'\t', false, false, true, false}, {Bad(0xFF), false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::IsLetter(c.cp), c.letter) << std::hex << static_cast<uint32_t>(c.cp);
        EXPECT_EQ(utf8::IsDigit(c.cp), c.digit) << std::hex << static_cast<uint32_t>(c.cp);
        EXPECT_EQ(utf8::IsSpace(c.cp), c.space) << std::hex << static_cast<uint32_t>(c.cp);
        EXPECT_EQ(utf8::IsWordChar(c.cp), c.word) << std::hex << static_cast<uint32_t>(c.cp);
    }
}

TEST(Utf8, CellsAndCombiningMarks) {
    struct Case {
        char32_t cp;
        // Wide characters take 2 cells, combining marks 0, and an invalid byte 1.
        int cells;
        bool combining;
    } cases[] = {
        {U'a', 1, false}, {U'é', 1, false}, {U'→', 1, false}, {U'中', 2, false}, {0x1F600, 2, false},
        {0x301, 0, true}, {0x20DD, 0, true}, {Bad(0xFF), 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::CellWidth(c.cp), c.cells) << std::hex << static_cast<uint32_t>(c.cp);
        EXPECT_EQ(utf8::IsCombining(c.cp), c.combining) << std::hex << static_cast<uint32_t>(c.cp);
    }
}

}  // namespace
