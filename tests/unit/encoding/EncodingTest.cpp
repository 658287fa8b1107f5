// The encoding layer over real-shaped samples: each file is made from Russian
// text with iconv, detected, loaded into a line buffer through the document's
// codec and saved back, which must give the same bytes.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "core/editor/TCodeEditStringList.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/encoding/Conversion.h"
#include "core/encoding/EncodingDetector.h"
#include "core/encoding/TDocumentCodec.h"
#include "core/platform/Cp1251.h"
#include "core/text/Utf8.h"
#include "support/TempDir.h"

using namespace pelm;
using namespace pelm::encoding;

namespace {

// Ordinary Russian prose, long enough for a statistical guess to have something
// to read, as a page or a script would hold it.
const char* const kRussian =
    "Москва, 12 марта. Вчера в городе прошло собрание жителей, на котором обсуждали новый план "
    "застройки района. Большинство выступавших говорили о том, что во дворах не хватает деревьев, "
    "детских площадок и места для машин. Представитель администрации пообещал, что все предложения "
    "будут рассмотрены в течение месяца, а ответ опубликуют на сайте.\n"
    "Жители также просили отремонтировать старую школу и построить новую поликлинику. "
    "По словам чиновника, деньги на ремонт школы уже выделены, работы начнутся летом.\n";

// UTF-8 text in another encoding, by iconv.
std::string convert(const std::string& utf8, const char* to) {
    // Converts from UTF-8 into the named iconv encoding.
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
    // Four output bytes per input byte, plus slack, is more than any target used here needs. In
    // UTF-16, one ASCII byte becomes two bytes and a four-byte emoji becomes a four-byte surrogate
    // pair.
    std::string out(utf8.size() * 4 + 16, '\0');
    // iconv's POSIX signature takes a non-const char**, although it only reads the input.
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    // iconv moves `in` and `dst` forward and lowers both counts. It returns (size_t)-1 when a
    // character cannot be converted or the input is invalid.
    size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    EXPECT_NE(r, static_cast<size_t>(-1)) << to;
    iconv_close(cd);
    // outLeft is the unused tail of the buffer, so dropping it leaves exactly the bytes written.
    // For example, 10 input bytes give a 56-byte buffer; if 20 bytes are written, outLeft is 36
    // and the size becomes 20.
    out.resize(out.size() - outLeft);
    return out;
}

// The title is Cyrillic, so even a page with a short body holds non-ASCII bytes.
std::string page(const std::string& head, const std::string& body) {
    return "<html>\n<head>\n" + head + "<title>Новости</title>\n</head>\n<body>\n<p>" + body + "</p>\n</body>\n</html>\n";
}

// One row of the table: raw file bytes, the encoding and detection source expected from them, and
// the buffer text in 1251 form.
struct Sample {
    const char* name;
    std::string bytes;
    TextEncoding expected;
    DetectionSource source;
    std::string text1251;  // what the buffer must hold, lines joined by LF
};

// Unicode rows keep text1251 in 1251 form too; the test converts it to UTF-8 before comparing.
std::vector<Sample> samples() {
    const std::string plain = page("", kRussian);
    const std::string as1251 = convert(plain, "CP1251");
    std::vector<Sample> s;
    s.push_back({"utf8", plain, Utf8(false), DetectionSource::Utf8, as1251});
    s.push_back({"utf8_bom", "\xEF\xBB\xBF" + plain, Utf8(true), DetectionSource::Bom, as1251});
    // iconv's UTF-16LE and UTF-16BE output carries no mark, so the mark is prepended by hand.
    s.push_back({"utf16le_bom", "\xFF\xFE" + convert(plain, "UTF-16LE"), Utf16Le(), DetectionSource::Bom, as1251});
    s.push_back({"utf16be_bom", "\xFE\xFF" + convert(plain, "UTF-16BE"), Utf16Be(), DetectionSource::Bom, as1251});
    s.push_back({"cp1251", as1251, Windows1251(), DetectionSource::Guess, as1251});
    s.push_back({"koi8r", convert(plain, "KOI8-R"), Koi8R(), DetectionSource::Guess, as1251});
    s.push_back({"cp866", convert(plain, "CP866"), Cp866(), DetectionSource::Guess, as1251});
    const std::string ascii = "<html>\n<body>\n<p>Plain text, nothing beyond ASCII.</p>\n</body>\n</html>\n";
    // Pure ASCII is reported with source Ascii and held as Windows1251, and its 1251 text equals
    // its bytes.
    s.push_back({"ascii", ascii, Windows1251(), DetectionSource::Ascii, ascii});
    // UTF-8 cut inside a character is not UTF-8: it stays 8-bit, byte for byte.
    std::string broken = plain;
    // find returns the byte offset of the letter's first byte, so +1 puts the extra byte between
    // the two bytes of that letter and breaks it.
    broken.insert(broken.find("Вчера") + 1, "\xD0");
    s.push_back({"invalid_utf8", broken, Windows1251(), DetectionSource::Guess, broken});
    // A declaration wins when the bytes are valid in it...
    const std::string koiDeclared = page("<meta charset=\"koi8-r\">\n", "Привет");
    // The body is one short word, so the declaration decides between the 8-bit encodings rather
    // than a guess.
    s.push_back({"declared_koi8r", convert(koiDeclared, "KOI8-R"), Koi8R(), DetectionSource::Declaration,
                 convert(koiDeclared, "CP1251")});
    const std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>Ёлка</root>\n";
    s.push_back({"xml_1251", convert(xml, "CP1251"), Windows1251(), DetectionSource::Declaration, convert(xml, "CP1251")});
    const std::string css = "@charset \"KOI8-R\";\n/* Шапка */\nbody { color: red; }\n";
    s.push_back({"css_koi8r", convert(css, "KOI8-R"), Koi8R(), DetectionSource::Declaration, convert(css, "CP1251")});
    const std::string perl = "#!/usr/bin/perl\nuse strict;\nuse utf8;\nprint \"Да\\n\";\n";
    // "use utf8" counts as a declaration; the bytes stay as written in UTF-8.
    s.push_back({"perl_use_utf8", perl, Utf8(false), DetectionSource::Declaration, convert(perl, "CP1251")});
    const std::string py = "#!/usr/bin/python3\n# -*- coding: cp866 -*-\nprint('Да')\n";
    s.push_back({"emacs_cp866", convert(py, "CP866"), Cp866(), DetectionSource::Declaration, convert(py, "CP1251")});
    const std::string vim = "// vim: set fileencoding=iso-8859-5 :\nvar s = 'Да';\n";
    s.push_back({"vim_iso88595", convert(vim, "ISO-8859-5"), Iso88595(), DetectionSource::Declaration,
                 convert(vim, "CP1251")});
    const std::string http =
        page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n", kRussian);
    s.push_back({"http_equiv_1251", convert(http, "CP1251"), Windows1251(), DetectionSource::Declaration,
                 convert(http, "CP1251")});
    // ...and not when they are not: 1251 bytes declared UTF-8 are guessed,
    const std::string lie = page("<meta charset=\"utf-8\">\n", kRussian);
    // The bytes are not valid UTF-8, so the declared UTF-8 is rejected and the encoding is
    // guessed.
    s.push_back({"declares_utf8_is_1251", convert(lie, "CP1251"), Windows1251(), DetectionSource::Guess,
                 convert(lie, "CP1251")});
    // and UTF-8 text under a stale 8-bit declaration is UTF-8.
    const std::string stale = page("<meta charset=\"windows-1251\">\n", kRussian);
    // Valid UTF-8 outranks the 8-bit declaration, which is why the source is Utf8 and not
    // Declaration.
    s.push_back({"declares_1251_is_utf8", stale, Utf8(false), DetectionSource::Utf8, convert(stale, "CP1251")});
    return s;
}

// Adds an LF after every line, the last included. The samples all end in LF, so they match only if
// the list holds no empty line for that final break.
std::string joined(const TCodeEditStringList& l) {
    std::string out;
    for (int i = 0; i < l.Count(); ++i) out += std::string(l.Line(i)) + "\n";
    return out;
}

TEST(EncodingTable, EachSampleIsDetectedLoadedAndSavedBackByteForByte) {
    test::TempDir dir;
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        // Detection runs on the raw bytes alone, before any file is written. Encodings are
        // compared by display name.
        const Detection d = DetectEncoding(s.bytes);
        EXPECT_EQ(DisplayName(d.encoding), DisplayName(s.expected));
        EXPECT_EQ(d.source, s.source);

        const std::string file = dir.file(std::string(s.name) + ".html");
        test::WriteFile(file, s.bytes);
        TDocumentCodec codec;
        TCodeEditStringList lines;
        lines.SetFileCodec(&codec);
        lines.LoadTextFile(file);
        EXPECT_EQ(DisplayName(codec.LastLoad().encoding), DisplayName(s.expected));
        EXPECT_FALSE(codec.LastLoad().problem);
        // UTF-8 and UTF-16 files are held as UTF-8, every other one as 1251.
        const bool utf8 = IsUtf8(s.expected) || IsUtf16(s.expected);
        EXPECT_EQ(codec.Utf8Text(), utf8);
        // The list's character model follows the codec: single-byte for 8-bit files, multi-byte
        // for UTF-8 and UTF-16.
        EXPECT_EQ(lines.CharModel().SingleByte(), !utf8);
        EXPECT_EQ(joined(lines), utf8 ? Utf8From1251(s.text1251) : s.text1251);
        // Every sample is written with LF breaks.
        EXPECT_EQ(lines.LineBreakFormat(), lbLf);

        const std::string saved = dir.file(std::string(s.name) + ".saved");
        lines.SaveTextFile(saved);
        // A plain true/false check, so a failure prints the note and not the binary contents.
        EXPECT_TRUE(test::ReadFile(saved) == s.bytes) << "saved bytes differ";
    }
}

// UTF-16 in both byte orders and a KOI8-R file that declares itself. Each keeps its CRLF or CR
// breaks through a load and a save. The final break does not add a third line.
TEST(EncodingTable, LineBreaksOfWideAndEightBitFilesAreKept) {
    test::TempDir dir;
    struct Case {
        const char* to;
        std::string prefix;
        TLineBreakFormat format;
        const char* text;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE", lbCrLf, "Первая\r\nВторая\r\n"},
        {"UTF-16BE", "\xFE\xFF", lbCr, "Первая\rВторая\r"},
        {"KOI8-R", "", lbCrLf, "<?xml version=\"1.0\" encoding=\"koi8-r\"?>\r\n<a>Вторая</a>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // The prefix is the byte-order mark, which is empty for KOI8-R.
        const std::string bytes = c.prefix + convert(c.text, c.to);
        const std::string file = dir.file("f");
        test::WriteFile(file, bytes);
        TDocumentCodec codec;
        TCodeEditStringList lines;
        lines.SetFileCodec(&codec);
        lines.LoadTextFile(file);
        EXPECT_EQ(lines.Count(), 2);
        EXPECT_EQ(lines.LineBreakFormat(), c.format);
        lines.SaveTextFile(file);
        EXPECT_TRUE(test::ReadFile(file) == bytes);
    }
}

// Each of the four 8-bit Cyrillic encodings must be told from the others on the same text. The
// text is repeated four times.
TEST(EncodingTable, IsoCyrillicAndCp866AreToldFromWindows1251) {
    // A longer text, as a guess needs one, in the fourth 8-bit encoding.
    std::string text;
    for (int i = 0; i < 4; ++i) text += kRussian;
    EXPECT_EQ(GuessCyrillic(convert(text, "ISO-8859-5")), Iso88595());
    EXPECT_EQ(GuessCyrillic(convert(text, "CP1251")), Windows1251());
    EXPECT_EQ(GuessCyrillic(convert(text, "KOI8-R")), Koi8R());
    EXPECT_EQ(GuessCyrillic(convert(text, "CP866")), Cp866());
}

// The file declares UTF-8 but holds an arrow, an emoji and a byte that is not UTF-8. It still
// loads as UTF-8 with no problem and saves back identically.
TEST(EncodingLoad, Utf8FileIsHeldAsItsBytesAndAnEightBitSaveNamesTheCharacter) {
    test::TempDir dir;
    // Declared UTF-8, with one stray byte.
    const std::string bytes = "<p>Первая строка</p>\n<p>Дальше \xE2\x86\x92 туда</p>\n<p>и 😀 \xFF</p>\n"
                              "<meta charset=\"utf-8\">\n";
    const std::string file = dir.file("arrow.html");
    test::WriteFile(file, bytes);
    TDocumentCodec codec;
    TCodeEditStringList lines;
    lines.SetFileCodec(&codec);
    lines.LoadTextFile(file);
    // Characters 1251 lacks and a byte that is not UTF-8: nothing to report.
    EXPECT_FALSE(codec.LastLoad().problem);
    EXPECT_TRUE(codec.LastLoad().utf8);
    EXPECT_EQ(DisplayName(codec.LastLoad().encoding), "UTF-8");
    EXPECT_EQ(lines.Line(1), "<p>Дальше \xE2\x86\x92 туда</p>");
    EXPECT_EQ(lines.Count(), 4);
    const std::string same = dir.file("same.html");
    lines.SaveTextFile(same);
    EXPECT_TRUE(test::ReadFile(same) == bytes);
    // Into 1251 the arrow cannot go: named with its line, nothing written.
    codec.SetEncoding(Windows1251());
    // SetEncoding only changes the target. FindUnencodable scans the held lines against it without
    // writing anything.
    auto problem = codec.FindUnencodable(lines);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, 2);
    EXPECT_EQ(problem->codePoint, U'\u2192');
    const std::string eight = dir.file("eight.html");
    EXPECT_THROW(lines.SaveTextFile(eight), std::exception);
    // A nonzero access() result shows the failed save did not create the file.
    EXPECT_NE(::access(eight.c_str(), F_OK), 0);
    // UTF-16 holds every character but not the stray byte.
    codec.SetEncoding(Utf16Le());
    problem = codec.FindUnencodable(lines);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, 3);
    // A byte that is not UTF-8 is held as kInvalidBase plus its value, so 0xFF on the third line
    // is reported there.
    EXPECT_EQ(problem->codePoint, utf8::kInvalidBase + 0xFF);
}

TEST(EncodingLoad, BytesInvalidInAChosenEncodingAreReportedNotRepaired) {
    test::TempDir dir;
    const std::string bytes = convert("строка\nещё строка\n", "CP1251");
    const std::string file = dir.file("a.txt");
    test::WriteFile(file, bytes);
    TDocumentCodec codec;
    codec.PlanNextLoad(LoadPlan{Ascii(), std::nullopt, true});
    TCodeEditStringList lines;
    lines.SetFileCodec(&codec);
    lines.LoadTextFile(file);
    ASSERT_TRUE(codec.LastLoad().problem);
    EXPECT_TRUE(codec.LastLoad().problem->invalidBytes);
    EXPECT_EQ(codec.LastLoad().problem->line, 1);
    EXPECT_EQ(codec.LastLoad().source, DetectionSource::Chosen);
    // Chosen UTF-8, the same bytes are kept as characters of their own.
    codec.PlanNextLoad(LoadPlan{Utf8(false), std::nullopt, true});
    lines.LoadTextFile(file);
    EXPECT_FALSE(codec.LastLoad().problem);
    EXPECT_EQ(lines.Line(0), bytes.substr(0, 6));
    const std::string saved = dir.file("b.txt");
    lines.SaveTextFile(saved);
    EXPECT_TRUE(test::ReadFile(saved) == bytes);
}

// The second LoadPlan field is the remembered encoding. The KOI8-R bytes are accepted as
// ISO-8859-5 but rejected as UTF-8, so the second load falls back to guessing and finds KOI8-R.
TEST(EncodingLoad, RememberedEncodingIsTakenOnlyWhenTheBytesAreValidInIt) {
    test::TempDir dir;
    const std::string file = dir.file("a.txt");
    test::WriteFile(file, convert(kRussian, "KOI8-R"));
    TDocumentCodec codec;
    TCodeEditStringList lines;
    lines.SetFileCodec(&codec);
    codec.PlanNextLoad(LoadPlan{std::nullopt, Iso88595(), true});
    lines.LoadTextFile(file);
    EXPECT_EQ(codec.LastLoad().source, DetectionSource::Remembered);
    EXPECT_EQ(codec.Encoding(), Iso88595());
    codec.PlanNextLoad(LoadPlan{std::nullopt, Utf8(false), true});
    lines.LoadTextFile(file);
    EXPECT_EQ(codec.LastLoad().source, DetectionSource::Guess);
    EXPECT_EQ(codec.Encoding(), Koi8R());
    // The file converted to UTF-8 since: the old 8-bit choice no longer holds.
    test::WriteFile(file, kRussian);
    codec.PlanNextLoad(LoadPlan{std::nullopt, Koi8R(), true});
    // Valid UTF-8 now outranks the remembered 8-bit encoding, so detection reports Utf8.
    lines.LoadTextFile(file);
    EXPECT_EQ(codec.LastLoad().source, DetectionSource::Utf8);
}

// A remembered encoding names the characters; the byte-order mark is the
// file's: a file without one, remembered as "UTF-8 with BOM" (or UTF-16 with
// its mark), is saved without one, Cyrillic or ASCII alike, and a file with
// one keeps it.
TEST(EncodingLoad, RememberedEncodingNeverAddsOrRemovesAByteOrderMark) {
    test::TempDir dir;
    const std::string file = dir.file("a.html");
    const std::string le = convert(kRussian, "UTF-16LE");
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding remembered;
    } cases[] = {
        {"UTF-8 without a mark, remembered with one", kRussian, Utf8(true)},
        {"ASCII, remembered as UTF-8 with a mark", "<p>plain</p>\n", Utf8(true)},
        {"UTF-8 with a mark, remembered without", "\xEF\xBB\xBF" + std::string(kRussian), Utf8(false)},
        {"UTF-16 LE without its mark", le, Utf16Le()},
    };
    // Each case uses a fresh codec and list, and the saved bytes must match the written bytes
    // exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(file, c.bytes);
        TDocumentCodec codec;
        TCodeEditStringList lines;
        lines.SetFileCodec(&codec);
        codec.PlanNextLoad(LoadPlan{std::nullopt, c.remembered, true});
        lines.LoadTextFile(file);
        EXPECT_FALSE(codec.LastLoad().problem);
        lines.SaveTextFile(file);
        EXPECT_EQ(test::ReadFile(file), c.bytes);
    }
}

// DetectOptions{false} switches guessing off. Undeclared Cyrillic or ASCII falls to Windows1251
// with source Default, while a declaration is still honoured.
TEST(EncodingLoad, TemplatesWithoutDeclarationAreWindows1251WithoutAGuess) {
    const std::string bytes = convert("/* Создано: %dat */\n", "CP1251");
    EXPECT_EQ(DetectEncoding(bytes, DetectOptions{false}).encoding, Windows1251());
    EXPECT_EQ(DetectEncoding(bytes, DetectOptions{false}).source, DetectionSource::Default);
    EXPECT_EQ(DetectEncoding("<html>%cur</html>\n", DetectOptions{false}).encoding, Windows1251());
    EXPECT_EQ(DetectEncoding("<meta charset=\"utf-8\">\n", DetectOptions{false}).encoding, Utf8(false));
}

TEST(EncodingSave, TextTheEncodingCannotHoldIsFoundAndNeverWritten) {
    test::TempDir dir;
    const std::string file = dir.file("koi.txt");
    const std::string original = convert("Привет\n", "KOI8-R");
    test::WriteFile(file, original);
    TDocumentCodec codec;
    codec.PlanNextLoad(LoadPlan{Koi8R(), std::nullopt, true});
    TCodeEditStringList lines;
    lines.SetFileCodec(&codec);
    lines.LoadTextFile(file);
    // Typed into the KOI8-R file: a euro sign (1251 byte 0x88), which KOI8-R lacks.
    lines.Add(convert("цена 5 ", "CP1251") + "\x88");
    auto problem = codec.FindUnencodable(lines);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, 2);
    // "цена 5 " is seven bytes in 1251, so the euro byte stands in column 8, counting from 1.
    EXPECT_EQ(problem->column, 8);
    EXPECT_EQ(problem->codePoint, U'\u20AC');
    // The save throws EFCreateError, and the file on disk keeps its original bytes.
    EXPECT_THROW(lines.SaveTextFile(file), EFCreateError);
    EXPECT_EQ(test::ReadFile(file), original);
    // In UTF-8 it can be written.
    codec.SetEncoding(Utf8(false));
    EXPECT_FALSE(codec.FindUnencodable(lines));
    lines.SaveTextFile(file);
    // Saving as UTF-8 converts every line, the loaded one included.
    EXPECT_EQ(test::ReadFile(file), "Привет\nцена 5 €\n");
}

TEST(EncodingSave, AsciiDocumentGainingCyrillicIsReported) {
    TDocumentCodec codec;
    codec.SetEncoding(Ascii());
    TCodeEditStringList lines;
    lines.Add("plain");
    EXPECT_FALSE(codec.FindUnencodable(lines));
    lines.Add(convert("Да", "CP1251"));
    ASSERT_TRUE(codec.FindUnencodable(lines));
    // FindUnencodable is called again here; repeated calls give the same result.
    EXPECT_EQ(codec.FindUnencodable(lines)->line, 2);
}

// EncodeText takes 1251 text and keeps its CRLF breaks. Utf8(true) prepends the mark. For Ascii, a
// character it lacks is written as '?' and reported with its line and the code point of 1251 byte
// 0xB9.
TEST(EncodingText, PreviewTextIsWrittenInTheDocumentsEncoding) {
    const std::string text = convert("Заголовок\r\n", "CP1251");
    EXPECT_EQ(EncodeText(text, Utf8(true)), "\xEF\xBB\xBFЗаголовок\r\n");
    EXPECT_EQ(EncodeText(text, Koi8R()), convert("Заголовок\r\n", "KOI8-R"));
    std::optional<EncodeProblem> problem;
    EXPECT_EQ(EncodeText("a\r\nb\xB9", Ascii(), &problem), "a\r\nb?");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, 2);
    EXPECT_EQ(problem->codePoint, U'\u2116');
}

// Labels from declarations and from menus map to one display name each, and unsupported ones give
// nullopt. ASSERT_EQ stops the case before a nullopt could be dereferenced.
TEST(EncodingNames, LabelsOfDeclarationsAndMenusAreUnderstood) {
    struct Case {
        const char* label;
        std::optional<std::string> display;
    } cases[] = {
        {"utf-8", "UTF-8"},         {"UTF8", "UTF-8"},          {"UTF-8 BOM", "UTF-8 BOM"},
        {"Windows-1251", "Windows-1251"}, {"x-cp1251", "Windows-1251"}, {"koi8-r", "KOI8-R"},
        {"IBM866", "CP866"},        {"iso-8859-5", "ISO-8859-5"}, {"UTF-16 LE", "UTF-16 LE"},
        {"iso-8859-1", "ISO-8859-1"}, {"iso-2022-jp", std::nullopt}, {"utf-7", std::nullopt},
        {"no-such-charset", std::nullopt}, {"", std::nullopt},   {"a b", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto e = ParseEncodingName(c.label);
        ASSERT_EQ(e.has_value(), c.display.has_value());
        if (e) {
            EXPECT_EQ(DisplayName(*e), *c.display);
        }
    }
    // Every choosable encoding's display name must parse back to that same encoding.
    for (const TextEncoding& e : ChoosableEncodings()) EXPECT_EQ(ParseEncodingName(DisplayName(e)), e);
}

TEST(EncodingNames, Iconv1251TableAgreesWithTheEditorsOwn) {
    // Typing goes through the editor's table, files through iconv's: they must
    // agree, or a typed character would be saved as another.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(static_cast<uint32_t>(UnicodeOf1251(static_cast<unsigned char>(b))),
                  static_cast<uint32_t>(cp1251::ToUnicode(static_cast<unsigned char>(b))));
    }
}

// Strict means the standard's rules: overlong forms, encoded surrogates and values past U+10FFFF
// are invalid. Truncated sequences and lone continuation or 0xFF bytes are invalid too.
TEST(EncodingDetect, Utf8ValidityIsStrict) {
    struct Case {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain", true},          {"\xD0\x94\xD0\xB0", true}, {"\xE2\x86\x92", true},  {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},      {"\xE0\x80\xAF", false},    {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"\xD0", false},          {"\x80", false},            {"\xE2\x86", false},     {"\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
    // Long ASCII runs around a character, over the block boundaries of the scan.
    for (size_t at : {0u, 15u, 63u, 64u, 65u, 127u}) {
        std::string s(200, 'a');
        s.replace(at, 2, "\xD0\x94");
        EXPECT_TRUE(IsValidUtf8(s)) << at;
        s[at + 1] = 'x';
        EXPECT_FALSE(IsValidUtf8(s)) << at;
        EXPECT_EQ(FirstNonAscii(s), at);
    }
}

}  // namespace

namespace {

// The document is converted in place from 1251 to UTF-8. Columns are byte offsets, so positions
// after Cyrillic letters move.
TEST(EncodingConvert, Windows1251DocumentBecomesUtf8WithTheSameText) {
    test::TempDir dir;
    // "Привет, мир" + 0x98 (no character in 1251) on line 2.
    const std::string file = dir.file("a.html");
    test::WriteFile(file, convert("<p>Привет, мир</p>\n", "CP1251") + "x\x98y\n");
    TDocumentCodec codec;
    TCustomCodeEdit e;
    e.Lines().SetFileCodec(&codec);
    e.Lines().LoadTextFile(file);
    ASSERT_TRUE(e.CharModel().SingleByte());
    // "<p>" plus "Привет, " is 3+6+2 = 11 bytes in 1251, so column 12 is before "мир". In UTF-8
    // the six letters take 12 bytes: 3+12+2 = 17, giving column 18.
    e.SetCaretPos(TBufferCoord{12, 1});  // before "мир"
    // Column 6 follows "<p>" and two one-byte letters. In UTF-8 those letters take two bytes each,
    // so the bookmark moves to 3+4+1 = 8.
    e.PlaceBookmark(3, 6, 1);  // before the second letter
    ConvertDocumentToUtf8(e, codec);
    EXPECT_FALSE(e.CharModel().SingleByte());
    EXPECT_TRUE(codec.Utf8Text());
    EXPECT_EQ(codec.Encoding(), Utf8(false));
    EXPECT_EQ(e.Lines().Line(0), "<p>Привет, мир</p>");
    // Byte 0x98 has no 1251 character, so it is kept as an invalid-byte character and saved
    // unchanged.
    EXPECT_EQ(e.Lines().Line(1), "x\x98y");
    // The caret and the bookmark stand before the same characters.
    EXPECT_EQ(e.CaretPos(), (TBufferCoord{18, 1}));
    EXPECT_EQ(e.Bookmark(3)->Column, 8);
    // Conversion marks the document as modified.
    EXPECT_TRUE(e.Modified());
    const std::string saved = dir.file("b.html");
    e.Lines().SaveTextFile(saved);
    EXPECT_TRUE(test::ReadFile(saved) == "<p>Привет, мир</p>\nx\x98y\n");
}

}  // namespace
