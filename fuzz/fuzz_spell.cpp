// Fuzzes what the spell checker reads of a document: the first byte picks the
// document kind (low bits) and the character model (bit 3); the rest, split at
// LF, is the text. Every prose span must lie inside its line, in order and
// apart; every word inside its span, in order, not empty, its UTF-8 text the
// bytes it covers; the raw-text states kept per line must be those of a scan
// from the first line; and a checker's column must map into the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/CheckText.h"
#include "core/check/ProseSpans.h"
#include "core/check/WordSplitter.h"
#include "core/editor/TCodeEditHighlighterAdapter.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/highlight/LanguageRegistry.h"

using namespace pelm;

namespace {

[[noreturn]] void fail(const char* what, int line, int pos) {
    std::fprintf(stderr, "fuzz_spell: %s (line %d, position %d)\n", what, line, pos);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto kind = static_cast<DocumentKind>(data[0] % kDocumentKindCount);
    const TTextModel model = (data[0] & 8) ? TTextModel::Utf8 : TTextModel::Cp1251;
    std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(kind);
    if (!hl) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    TCodeEditStringList lines;
    size_t from = 0;
    while (true) {
        const size_t nl = text.find('\n', from);
        lines.Add(text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    FullRescan(lines, *hl);
    const TProseKinds kinds(*hl, kind);
    TRawTextStates states;
    uint8_t raw = rtNone;
    std::vector<TByteSpan> spans;
    std::vector<TWord> words;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.Line(i);
        const int n = static_cast<int>(line.size());
        if (kinds.Markup()) {
            if (!states.Ensure(lines, i, SIZE_MAX) || states.StateAt(i) != raw) fail("raw-text state", i, 0);
        }
        spans.clear();
        ProseSpans(*hl, kinds, line, i, i == 0 ? 0 : static_cast<uint32_t>(lines.LineState(i - 1)),
                   kinds.Markup() ? raw : rtNone, spans);
        int last = 0;
        for (const TByteSpan& s : spans) {
            if (s.first < last || s.first >= s.second || s.second > n) fail("prose span", i, s.first);
            last = s.second;
            words.clear();
            SplitWords(line, s.first, s.second, model, words);
            int wordEnd = s.first;
            for (const TWord& w : words) {
                if (w.start < wordEnd || w.length <= 0 || w.start + w.length > s.second) fail("word range", i, w.start);
                wordEnd = w.start + w.length;
                const std::string covered = TextToUtf8(line.substr(static_cast<size_t>(w.start), static_cast<size_t>(w.length)), model);
                // The text given to the dictionary is the covered text, a typographic apostrophe made plain.
                std::string plain;
                for (size_t k = 0; k < covered.size(); ++k) {
                    if (covered.compare(k, 3, "\xE2\x80\x99") == 0) {
                        plain += '\'';
                        k += 2;
                    } else {
                        plain += covered[k];
                    }
                }
                if (plain != w.utf8) fail("word text", i, w.start);
            }
        }
        raw = ScanRawText(line, raw);
        for (int col : {1, 2, n / 2 + 1, n + 1, n + 9}) {
            const int b = ByteColumnOfCharColumn(line, col, model, 8);
            if (b < 1 || b > n + 1) fail("column", i, col);
        }
    }
    return 0;
}
