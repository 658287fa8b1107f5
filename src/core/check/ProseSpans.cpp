/*
 * Finds the byte ranges of a line that the spell checker reads. For markup, ScanRawText cuts out
 * the raw text of script and style elements, carrying a state from line to line, and
 * TRawTextStates caches that state per line start. ProseSpans then runs the highlighter over the
 * line and keeps the parts of prose tokens that fall inside the remaining ranges, with TProseKinds
 * telling which token kinds are prose.
 */
#include "core/check/ProseSpans.h"

#include <algorithm>
#include <cstring>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

namespace {

// ASCII only: every other byte stays as it is, which is enough for tag names.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether the line holds name (lower case) at pos, compared without case.
bool NameAt(std::string_view line, size_t pos, std::string_view name) {
    if (pos + name.size() > line.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (Lower(line[pos + i]) != name[i]) return false;
    return true;
}

bool EndsName(std::string_view line, size_t pos) {
    // The end of the line ends a name too, so "<script" as the last thing on a line opens an
    // element.
    if (pos >= line.size()) return true;
    const char c = line[pos];
    return c == ' ' || c == '\t' || c == '>' || c == '/';
}

// Where the raw text of an element opened by "<name" (its name ending at
// pos) begins: after its tag, or at pos when the tag runs past the line.
// npos for a tag closed by "/>", which opens nothing.
size_t RawTextStart(std::string_view line, size_t pos) {
    const size_t gt = line.find('>', pos);
    if (gt == std::string_view::npos) return pos;
    if (gt > pos && line[gt - 1] == '/') return std::string_view::npos;
    return gt + 1;
}

}  // namespace

// Example: the line a<script>x</script>b, starting in rtNone, appends [0, 9) and [10, 20) and
// returns rtNone; the x at byte 9 is raw text, and the closing tag is left to the highlighter.
uint8_t ScanRawText(std::string_view line, uint8_t before, std::vector<TByteSpan>* outside) {
    uint8_t state = before;
    size_t pos = 0;
    size_t plainFrom = 0;  // start of the current stretch outside raw text
    while (pos < line.size()) {
        if (state != rtNone) {
            const std::string_view closer = state == rtScript ? "</script" : "</style";
            size_t found = std::string_view::npos;
            for (size_t p = line.find('<', pos); p != std::string_view::npos; p = line.find('<', p + 1)) {
                if (NameAt(line, p, closer)) {
                    found = p;
                    break;
                }
            }
            // With no closer, the rest of the line is raw and no span is added for it.
            if (found == std::string_view::npos) return state;
            state = rtNone;
            plainFrom = found;
            pos = found + closer.size();
            continue;
        }
        const size_t lt = line.find('<', pos);
        if (lt == std::string_view::npos) break;
        uint8_t opens = rtNone;
        size_t nameEnd = 0;
        if (NameAt(line, lt + 1, "script") && EndsName(line, lt + 7)) {
            opens = rtScript;
            nameEnd = lt + 7;
        } else if (NameAt(line, lt + 1, "style") && EndsName(line, lt + 6)) {
            opens = rtStyle;
            nameEnd = lt + 6;
        }
        pos = lt + 1;
        if (opens == rtNone) continue;
        const size_t raw = RawTextStart(line, nameEnd);
        if (raw == std::string_view::npos) continue;
        // The stretch before the raw text, its opening tag included, lies outside it; empty
        // stretches are not added.
        if (outside && raw > plainFrom) outside->emplace_back(static_cast<int>(plainFrom), static_cast<int>(raw));
        state = opens;
        pos = raw;
    }
    if (state == rtNone && outside && plainFrom < line.size())
        outside->emplace_back(static_cast<int>(plainFrom), static_cast<int>(line.size()));
    return state;
}

TProseKinds::TProseKinds(const TLanguageHighlighter& highlighter, DocumentKind kind)
    : markup_(kind == DocumentKind::HTML || kind == DocumentKind::XML) {
    const TLanguageSpec& tables = highlighter.Tables();
    prose_.resize(tables.kinds.size());
    for (size_t k = 0; k < tables.kinds.size(); ++k) {
        const TKindSpec& ks = tables.kinds[k];
        if (markup_) {
            prose_[k] = std::strcmp(ks.name, "text") == 0 || std::strcmp(ks.name, "comment") == 0 ||
                        std::strcmp(ks.name, "cdata") == 0;
        } else {
            prose_[k] = ks.role == hrComment || ks.role == hrString;
        }
    }
}

void ProseSpans(TLanguageHighlighter& highlighter, const TProseKinds& kinds, std::string_view line, int lineIndex,
                uint32_t startState, uint8_t rawBefore, std::vector<TByteSpan>& out) {
    // Reused across calls on the same thread to avoid allocating for each line; it is cleared
    // before each use.
    thread_local std::vector<TByteSpan> outside;
    outside.clear();
    if (kinds.Markup()) {
        ScanRawText(line, rawBefore, &outside);
        if (outside.empty()) return;
    } else {
        outside.emplace_back(0, static_cast<int>(line.size()));
    }
    // The highlighter must be in the line's start state before StartLine, or a line that starts
    // inside a comment or string is tokenised wrongly.
    if (lineIndex == 0) highlighter.ResetState();
    else highlighter.SetState(startState);
    highlighter.StartLine(line, lineIndex);
    size_t o = 0;
    // Tokens and outside ranges both run left to right, so o only moves forward; once every range
    // is passed, no later token can overlap one.
    while (!highlighter.AtLineEnd() && o < outside.size()) {
        const int b = highlighter.TokenStart(), e = highlighter.ScanPosition();
        if (e > b && kinds.Prose(highlighter.TokenKind())) {
            while (o < outside.size() && outside[o].second <= b) ++o;
            for (size_t k = o; k < outside.size() && outside[k].first < e; ++k) {
                // Example: a prose token [4, 20) with outside ranges [0, 9) and [12, 30) gives the
                // spans [4, 9) and [12, 20).
                const int s0 = std::max(b, outside[k].first), s1 = std::min(e, outside[k].second);
                if (s0 >= s1) continue;
                // Neighbouring prose tokens make one span, so a word is never cut.
                if (!out.empty() && out.back().second == s0) out.back().second = s1;
                else out.emplace_back(s0, s1);
            }
        }
        highlighter.NextToken();
    }
}

// The state at the start of line index+1 depends only on lines up to index, so known_ falls to
// index+1 at most and never below 1; e.g. known_ 50 with Forget(10) keeps start_[0..10].
void TRawTextStates::Forget(int index) { known_ = std::max(1, std::min(known_, index + 1)); }

bool TRawTextStates::Ensure(const TCodeEditStringList& lines, int index, size_t maxBytes) {
    index = std::min(index, lines.Count());
    if (index < known_) return true;
    if (start_.size() < static_cast<size_t>(lines.Count()) + 1) start_.resize(static_cast<size_t>(lines.Count()) + 1);
    size_t bytes = 0;
    while (known_ <= index) {
        const std::string_view text = lines.Line(known_ - 1);
        start_[static_cast<size_t>(known_)] = ScanRawText(text, start_[static_cast<size_t>(known_ - 1)]);
        ++known_;
        bytes += text.size() + 1;
        // Progress stays in known_, so the next call resumes here, and the byte budget lets the
        // caller look at its deadline between steps.
        if (bytes >= maxBytes && known_ <= index) return false;
    }
    return true;
}

}  // namespace pelm
