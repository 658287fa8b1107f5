// Fuzzes every highlighter of the language registry: the first byte picks the
// language and whether the lines are read as Windows-1251 or as UTF-8, the
// second the state of the first line (any byte value); the rest, split at LF
// (CR, NUL and every other byte stay inside the lines), is scanned line by
// line, each line starting from the end state of the line above. Every line
// must be covered by contiguous tokens up to its first NUL and end with a
// stable end token; a second scan from the same state must give the same
// tokens and end state, and so must a scan to the line's end at once; and a
// line started from a real state must end in a state that survives a line
// end. In UTF-8 no token may end inside a character, and each line must scan
// like its Windows-1251 shadow (every character outside ASCII, an invalid byte
// too, made one Cyrillic letter): the same tokens character for character and
// the same end state. Finally the lines go into a line buffer: after one line
// is changed, the incremental rescan must leave the same states as a full
// rescan.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor/TCodeEditStringList.h"
#include "core/editor/TCodeEditHighlighterAdapter.h"
#include "core/highlight/LanguageRegistry.h"
#include "core/text/Utf8.h"

using pelm::TLanguageHighlighter;

namespace {

struct Token {
    int start;
    int end;
    int kind;
    bool operator==(const Token&) const = default;
};

[[noreturn]] void fail(const char* what, int pos) {
    std::fprintf(stderr, "fuzz_highlight: %s (position %d)\n", what, pos);
    std::abort();
}

// The start of every character of a UTF-8 line, and its end.
std::vector<bool> charStarts(std::string_view line) {
    std::vector<bool> starts(line.size() + 1, false);
    for (size_t i = 0; i < line.size(); i += static_cast<size_t>(pelm::utf8::Decode(line, i).len))
        starts[i] = true;
    starts[line.size()] = true;
    return starts;
}

uint32_t scanLine(TLanguageHighlighter& hl, uint32_t state, std::string_view line, std::vector<Token>& out) {
    out.clear();
    hl.SetState(state);
    hl.StartLine(line, 0);
    const size_t nulPos = std::min(line.find('\0'), line.size());
    const int nul = static_cast<int>(nulPos);
    int expected = 0;
    const size_t limit = 2 * line.size() + 4;  // a token may be empty, never two in a row
    for (size_t n = 0;; ++n) {
        if (n > limit) fail("the end of the line is never reached", expected);
        if (hl.TokenStart() != expected) fail("tokens are not contiguous", hl.TokenStart());
        if (hl.AtLineEnd()) break;
        int end = hl.ScanPosition();
        if (end < expected || end > nul) fail("token outside the line", end);
        if (hl.TokenView().size() != static_cast<size_t>(end - expected)) fail("token text", end);
        const int kind = hl.TokenKind();
        if (kind < 0 || kind >= hl.TokenKindCount() || kind == hl.Tables().endOfLineKind) fail("token kind", end);
        if (hl.TokenAttribute() != hl.Attribute(hl.Tables().kinds[static_cast<size_t>(kind)].attribute))
            fail("token attribute is not its kind's", end);
        out.push_back({expected, end, hl.TokenKind()});
        expected = end;
        hl.NextToken();
    }
    if (expected != nul) fail("line ended before its NUL", expected);
    hl.NextToken();
    if (!hl.AtLineEnd() || hl.TokenStart() != nul) fail("end token not stable", hl.TokenStart());
    const uint32_t end = hl.GetState();
    // A scan to the line's end at once reaches the same end.
    hl.SetState(state);
    hl.StartLine(line, 0);
    hl.ScanToLineEnd();
    if (!hl.AtLineEnd() || hl.TokenStart() != nul || hl.ScanPosition() != nul || hl.GetState() != end)
        fail("a scan to the line's end ends elsewhere", hl.ScanPosition());
    return end;
}

// A state a scan can leave at the end of a line: its low byte is one of the
// language's line-end states, and where a language keeps another state above
// it (the state a CSS comment returns to) that is one too.
bool survivesLineEnd(const TLanguageHighlighter& hl, uint32_t s) {
    auto endState = [&](uint32_t v) { return v < 64 && ((hl.Tables().lineEndStates >> v) & 1); };
    const uint32_t upper = s >> 8;
    return endState(s & 0xFF) && (upper == 0 || !hl.Tables().upperBitsHoldAState || endState(upper));
}

// Highlighters per language, made once: the one the lines are fuzzed on, and
// a UTF-8 one and a Windows-1251 one that only ever scan a UTF-8 line and its
// shadow, so that the heredoc identifiers PHP numbers in its states stay the
// same in both. PELM_FUZZ_LANGUAGE=<folder> in the environment (html, css,
// xml, js, php, perl) keeps only that language.
struct Highlighters {
    std::unique_ptr<TLanguageHighlighter> main, utf8, shadow;
};
std::vector<Highlighters>& highlighters() {
    static std::vector<Highlighters> list = [] {
        std::vector<Highlighters> out;
        const char* only = std::getenv("PELM_FUZZ_LANGUAGE");
        for (const pelm::TLanguageEntry& e : pelm::Languages())
            if (e.make && (!only || std::strcmp(only, e.folder) == 0)) {
                out.push_back({e.make(), e.make(), e.make()});
                out.back().utf8->SetScanEncoding(pelm::TScanEncoding::Utf8);
            }
        if (out.empty()) fail("PELM_FUZZ_LANGUAGE names no language", 0);
        return out;
    }();
    return list;
}

// The Windows-1251 shadow of a UTF-8 line: ASCII as it is, every other
// character one Cyrillic letter.
std::string shadowOf(std::string_view line, std::vector<int>& at) {
    std::string out;
    at.clear();
    for (size_t i = 0; i < line.size(); i += static_cast<size_t>(pelm::utf8::Decode(line, i).len)) {
        at.push_back(static_cast<int>(i));
        out += static_cast<unsigned char>(line[i]) < 0x80 ? line[i] : '\xE0';
    }
    at.push_back(static_cast<int>(line.size()));
    return out;
}

// Scans a UTF-8 line and its shadow from the same state: no token may end
// inside a character, and the tokens must map character for character.
void checkUtf8(Highlighters& h, uint32_t state, std::string_view line) {
    const std::vector<bool> starts = charStarts(line);
    std::vector<int> at;
    const std::string shadow = shadowOf(line, at);
    std::vector<Token> tokens, shadowTokens;
    const uint32_t end = scanLine(*h.utf8, state, line, tokens);
    const uint32_t shadowEnd = scanLine(*h.shadow, state, shadow, shadowTokens);
    for (const Token& t : tokens)
        if (!starts[static_cast<size_t>(t.end)]) fail("a token ends inside a character", t.end);
    for (Token& t : shadowTokens) {
        t.start = at[static_cast<size_t>(t.start)];
        t.end = at[static_cast<size_t>(t.end)];
    }
    if (tokens != shadowTokens || end != shadowEnd) fail("UTF-8 tokens differ from the shadow's", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Highlighters& set = highlighters()[data[0] % highlighters().size()];
    const bool utf8 = (data[0] / highlighters().size()) & 1;
    TLanguageHighlighter& hl = *set.main;
    hl.SetScanEncoding(utf8 ? pelm::TScanEncoding::Utf8 : pelm::TScanEncoding::Cp1251);
    std::vector<Token> first, second;
    uint32_t state = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<std::string_view> lines;
    for (;;) {
        size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        bool validStart = survivesLineEnd(hl, state);
        uint32_t end = scanLine(hl, state, line, first);
        uint32_t again = scanLine(hl, state, line, second);
        if (first != second || end != again) fail("second scan differs", 0);
        if (validStart && !survivesLineEnd(hl, end)) fail("end state cannot survive a line end", static_cast<int>(end));
        if (utf8) checkUtf8(set, state, line);
        state = end;
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }

    pelm::TCodeEditStringList buffer, copy;
    for (std::string_view l : lines) buffer.Add(l);
    pelm::FullRescan(buffer, hl);
    // Change one line: drop its first half, so that open constructs change.
    int changed = data[1] % static_cast<int>(lines.size());
    std::string_view old = lines[static_cast<size_t>(changed)];
    buffer.SetStrings(changed, old.substr(old.size() / 2));
    int last = pelm::RescanFrom(buffer, hl, changed);
    if (last < changed || last >= buffer.Count()) fail("rescan returned a line outside the buffer", last);
    copy.Assign(buffer);
    pelm::FullRescan(copy, hl);
    for (int i = 0; i < buffer.Count(); ++i)
        if (buffer.LineState(i) != copy.LineState(i)) fail("incremental rescan differs from a full rescan", i);
    return 0;
}
