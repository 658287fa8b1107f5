// Fuzzes the markup aids: the first byte picks the document's kind (HTML,
// XML, PHP, CSS), the second how many places are probed; the rest is the
// document. At places spread over the text: the context must name a word that
// ends at the place, a tag found there must hold the place, a partner found
// must be a tag of the same name on the other side, and the completion list,
// the open elements and the element around must come back; then characters
// are typed at those places through the markup aids (">", "/", quotes, a
// letter, Tab, Backspace) and every undo must bring the text back. The last
// line is also expanded as an abbreviation: a result's empty places must lie
// inside its text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/TCssHighlighter.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/highlight/TPHPHighlighter.h"
#include "core/highlight/TXMLHighlighter.h"
#include "core/markup/Abbreviation.h"
#include "core/markup/AutoClose.h"
#include "core/markup/MarkupText.h"
#include "core/markup/TMarkupAssist.h"
#include "core/markup/TTagIndex.h"

using namespace pelm;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_markup: %s\n", what);
    std::abort();
}

TTagIndex& Index() {
    static TTagIndex index = [] {
        TTagIndex i;
        i.SetFolder("/nonexistent-pelm-library/");
        i.Refresh();
        return i;
    }();
    return index;
}

void CheckAbbreviation(std::string_view text) {
    TAbbreviationOptions o;
    o.IsVoid = [](std::string_view n) { return IsVoidElement(n); };
    const TAbbreviationResult r = ExpandAbbreviation(text.substr(0, 200), o);
    if (!r.Ok()) {
        if (!r.Text.empty() || r.ErrorPos > text.size()) fail("an error with text, or past the abbreviation");
        return;
    }
    std::vector<size_t> lengths(1, 0);
    for (char c : r.Text) {
        if (c == '\n') lengths.push_back(0);
        else ++lengths.back();
    }
    for (const auto& [row, byte] : r.Stops)
        if (row < 0 || static_cast<size_t>(row) >= lengths.size() || byte < 0 ||
            static_cast<size_t>(byte) > lengths[static_cast<size_t>(row)])
            fail("an empty place outside the expansion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    static const DocumentKind kinds[] = {DocumentKind::HTML, DocumentKind::XML, DocumentKind::PHP, DocumentKind::CSS};
    const DocumentKind kind = kinds[data[0] % 4];
    const int probes = 1 + data[1] % 16;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    if (text.find('\0') != std::string::npos) return 0;

    TCustomCodeEdit editor;
    THTMLHighlighter html;
    TXMLHighlighter xml;
    TCssHighlighter css;
    TPHPHighlighter php;
    editor.Lines().SetText(text);
    editor.SetHighlighter(kind == DocumentKind::XML ? static_cast<TCustomHighlighter*>(&xml)
                          : kind == DocumentKind::CSS ? static_cast<TCustomHighlighter*>(&css)
                          : kind == DocumentKind::PHP ? static_cast<TCustomHighlighter*>(&php)
                                                      : static_cast<TCustomHighlighter*>(&html));
    {
        TMarkupAssist assist(editor, Index());
        assist.SetKind(kind);
        const int lines = editor.Lines().Count();
        for (int k = 0; k < probes && lines > 0; ++k) {
            const int line = static_cast<int>((static_cast<size_t>(k) * 7919u) % static_cast<size_t>(lines));
            const int length = editor.LineLength(line + 1);
            const int pos = length == 0 ? 0 : static_cast<int>((static_cast<size_t>(k) * 104729u) % static_cast<size_t>(length + 1));
            editor.SetCaretPos(TBufferCoord{pos + 1, line + 1});
            const TMarkupContext ctx = assist.ContextAtCaret();
            if (ctx.Zone != TMarkupZone::None && (ctx.WordStart < 0 || ctx.WordStart > pos)) fail("a word after the place");
            (void)assist.CompletionAtCaret({});
            TTagPairs pairs(assist.Source(), &Index());
            if (const std::optional<TTagRef> tag = pairs.TagAt(TTextPos{line, pos})) {
                if (tag->NameLine != line || pos > tag->NameEnd) fail("a tag that does not hold the place");
                if (const std::optional<TTagRef> p = pairs.Partner(*tag)) {
                    if (p->Closing == tag->Closing || !pairs.SameTagName(p->Name, tag->Name))
                        fail("a partner of another name or side");
                    if (tag->Closing != (StartOf(*p) < StartOf(*tag))) fail("a partner on the wrong side");
                }
            }
            (void)pairs.OpenElements(TTextPos{line, pos}, 8);
            (void)pairs.ElementAround(TTextPos{line, pos}, TTextPos{line, pos});
            (void)assist.MatchingPair();
            (void)assist.JumpToPartner();
            (void)assist.SelectElement();
        }
        // Typing through the aids: every step undoes back to the text before it.
        const char keys[] = {'>', '/', '"', 'x', '\t', '\b', '\''};
        for (int k = 0; k < probes && editor.Lines().Count() > 0; ++k) {
            const int count = editor.Lines().Count();
            const int line = static_cast<int>((static_cast<size_t>(k) * 31u) % static_cast<size_t>(count));
            editor.SetCaretPos(TBufferCoord{editor.LineLength(line + 1) + 1 - (k % 3 == 0 ? 0 : std::min(1, editor.LineLength(line + 1))), line + 1});
            const std::string before = editor.Lines().Text();
            const char key = keys[static_cast<size_t>(k) % sizeof keys];
            editor.DiscardUndo();
            if (key == '\t') editor.PerformCommand(ecTab);
            else if (key == '\b') editor.PerformCommand(ecDeleteLastChar);
            else editor.PerformCommand(ecChar, key);
            while (editor.UndoAvailable()) editor.Undo();
            if (editor.Lines().Text() != before) fail("undo does not bring the text back");
        }
    }
    const size_t lastBreak = text.rfind('\n');
    const std::string_view last = std::string_view(text).substr(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    CheckAbbreviation(last);
    editor.SetHighlighter(nullptr);
    return 0;
}
