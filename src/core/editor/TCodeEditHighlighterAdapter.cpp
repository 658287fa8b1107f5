#include "core/editor/TCodeEditHighlighterAdapter.h"

#include <algorithm>


namespace pelm {

namespace {
// Tests each byte value 0..255 against the set, giving a table indexed by the unsigned byte.
TCodeEditHighlighterLink::CharSet toArray(const TCharSet& s) {
    TCodeEditHighlighterLink::CharSet out{};
    for (int c = 0; c < 256; ++c) out[static_cast<size_t>(c)] = s.Contains(static_cast<unsigned char>(c));
    return out;
}
}  // namespace

TCodeEditHighlighterLink::CharSet TCodeEditHighlighterAdapter::IdentChars() const { return toArray(hl_.WordCharSet()); }

// A byte that is in both the identifier set and the break set is not a word character.
TCodeEditHighlighterLink::CharSet TCodeEditHighlighterAdapter::WordChars() const {
    CharSet out = IdentChars();
    const TCharSet& brk = hl_.BreakCharSet();
    for (int c = 0; c < 256; ++c)
        if (brk.Contains(static_cast<unsigned char>(c))) out[static_cast<size_t>(c)] = false;
    return out;
}

bool TCodeEditHighlighterAdapter::InCommentOrString(const TCodeEditStringList& lines, int index, int column) {
    std::string_view text = lines.Line(index);
    int32_t before = index > 0 ? lines.LineState(index - 1) : 0;
    // The flags are reused only when list, line index, state before and text all match; any change
    // rescans the whole line.
    if (&lines != cachedList_ || index != cachedIndex_ || before != cachedState_ || text != cachedText_) {
        cachedList_ = &lines;
        cachedIndex_ = index;
        cachedState_ = before;
        cachedText_.assign(text);
        cachedFlags_.assign(text.size(), false);
        THighlighterAttributes* comment = hl_.RoleAttribute(hrComment);
        THighlighterAttributes* str = hl_.RoleAttribute(hrString);
        if (index > 0) hl_.SetState(static_cast<uint32_t>(before));
        else hl_.ResetState();
        hl_.StartLine(cachedText_, index);
        while (!hl_.AtLineEnd()) {
            THighlighterAttributes* a = hl_.TokenAttribute();
            if (a && (a == comment || a == str)) {
                int from = hl_.TokenStart(), to = hl_.ScanPosition();
                // Bytes of comment or string tokens are flagged; token bytes past the line's
                // length are ignored.
                for (int k = from; k < to && k < static_cast<int>(cachedFlags_.size()); ++k)
                    cachedFlags_[static_cast<size_t>(k)] = true;
            }
            hl_.NextToken();
        }
    }
    // Column is 1-based, so column 1 reads byte 0; a column of 0 or below turns into a huge size_t
    // and answers false.
    size_t k = static_cast<size_t>(column - 1);
    return k < cachedFlags_.size() && cachedFlags_[k];
}

int TCodeEditHighlighterAdapter::RescanFrom(TCodeEditStringList& lines, int index) {
    // As the buffer's state scanner the buffer rescans within the budget; otherwise every changed
    // state is rescanned at once.
    if (lines.StateScanner() == this) return lines.RescanStates(index, RescanBudgetBytes);
    return pelm::RescanFrom(lines, hl_, index);
}

void TCodeEditHighlighterAdapter::FullRescan(TCodeEditStringList& lines) {
    BatchGuard batch(lines);
    // Only registers the adapter as the buffer's scanner, inside a batch; no line is scanned here.
    lines.SetStateScanner(this);
}

int32_t TCodeEditHighlighterAdapter::ScanLineState(std::string_view text, int index, int32_t before) {
    if (index > 0) hl_.SetState(static_cast<uint32_t>(before));
    else hl_.ResetState();
    hl_.StartLine(text, index);
    hl_.ScanToLineEnd();
    return static_cast<int32_t>(hl_.GetState());
}

uint32_t TCodeEditHighlighterAdapter::StateBeforeLine(const TCodeEditStringList& lines, int index) {
    if (index > 0) return static_cast<uint32_t>(lines.LineState(index - 1));
    hl_.ResetState();
    return hl_.GetState();
}

void TCodeEditHighlighterAdapter::startLine(std::string_view text, int index, uint32_t before) {
    if (index > 0) hl_.SetState(before);
    else hl_.ResetState();
    hl_.StartLine(text, index);
}

void TCodeEditHighlighterAdapter::ScanTokens(const TCodeEditStringList& lines, int index, const TokenVisitor& visit,
                                             int from) {
    if (index < 0 || index >= lines.Count()) return;
    const std::string_view text = lines.Line(index);
    uint32_t before = StateBeforeLine(lines, index);
    if (static_cast<int>(text.size()) >= LongLineBytes) {
        const LongLine& l = longLine(lines, index, text, before);
        // The first token that ends after from.
        size_t i = static_cast<size_t>(std::upper_bound(l.start.begin(), l.start.end(), from) - l.start.begin());
        if (i > 0) --i;
        for (; i < l.start.size(); ++i) {
            const int end = i + 1 < l.start.size() ? l.start[i + 1] : l.end;
            // Tokens ending at or before from are skipped, but an empty token at or after from is
            // still visited; the short-line loop below applies the same rule.
            if (end <= from && !(end == l.start[i] && end >= from)) continue;
            if (!visit(TLinkToken{l.start[i], end, l.kind[i], i > 0 ? l.stateAfter[i - 1] : before, l.stateAfter[i]}))
                return;
        }
        return;
    }
    startLine(text, index, before);
    while (!hl_.AtLineEnd()) {
        const TLinkToken t{hl_.TokenStart(), hl_.ScanPosition(), hl_.TokenKind(), before, hl_.GetState()};
        if ((t.End > from || (t.End == t.Start && t.Start >= from)) && !visit(t)) return;
        before = t.StateAfter;
        hl_.NextToken();
    }
}

const TCodeEditHighlighterAdapter::LongLine& TCodeEditHighlighterAdapter::longLine(const TCodeEditStringList& lines,
                                                                                 int index, std::string_view text,
                                                                                 uint32_t before) {
    LongLine& l = long_;
    // The table stays valid while list, line, edit count and starting state are unchanged.
    if (l.list == &lines && l.index == index && l.editCount == lines.EditCount() && l.startState == before) return l;
    l.list = &lines;
    l.index = index;
    l.editCount = lines.EditCount();
    l.startState = before;
    l.start.clear();
    l.kind.clear();
    l.stateAfter.clear();
    startLine(text, index, before);
    while (!hl_.AtLineEnd()) {
        l.start.push_back(hl_.TokenStart());
        l.kind.push_back(static_cast<uint8_t>(hl_.TokenKind()));
        l.stateAfter.push_back(hl_.GetState());
        l.end = hl_.ScanPosition();
        hl_.NextToken();
    }
    return l;
}

bool TCodeEditHighlighterAdapter::TokenAt(const TCodeEditStringList& lines, int index, int pos, TLinkToken& out) {
    if (index < 0 || index >= lines.Count() || pos <= 0) return false;
    const std::string_view text = lines.Line(index);
    const uint32_t before = StateBeforeLine(lines, index);
    if (static_cast<int>(text.size()) >= LongLineBytes) {
        const LongLine& l = longLine(lines, index, text, before);
        if (l.start.empty()) return false;
        // The last token that starts before pos and holds a byte.
        auto it = std::lower_bound(l.start.begin(), l.start.end(), pos);
        size_t i = static_cast<size_t>(it - l.start.begin());
        while (i > 0) {
            --i;
            const int end = i + 1 < l.start.size() ? l.start[i + 1] : l.end;
            if (end > l.start[i]) {
                out = TLinkToken{l.start[i], end, l.kind[i], i > 0 ? l.stateAfter[i - 1] : before, l.stateAfter[i]};
                return true;
            }
        }
        return false;
    }
    return LastTokenBefore(pos, out, [&](const TokenVisitor& visit) { ScanTokens(lines, index, visit); });
}

void TCodeEditHighlighterAdapter::Subscribe(std::function<void()> onChange) {
    // An empty callback unsubscribes.
    if (onChange) hl_.Subscribe(this, std::move(onChange));
    else hl_.Unsubscribe(this);
}

int TCodeEditHighlighterLink::RescanInserted(TCodeEditStringList& lines, int index, int count) {
    int last = RescanFrom(lines, index);
    int blockEnd = index + count - 1;
    while (last < blockEnd && last + 1 < lines.Count()) last = RescanFrom(lines, last + 1);
    return last;
}

// Returns the last line scanned: the first whose new state equals its stored one, or count - 1. An
// i at or past count comes back unchanged, and a negative i starts from 0.
int RescanFrom(TCodeEditStringList& lines, TCustomHighlighter& hl, int i) {
    int count = lines.Count();
    if (i >= count) return i;
    if (i < 0) i = 0;
    if (i > 0)
        hl.SetState(static_cast<uint32_t>(lines.LineState(i - 1)));
    else
        hl.ResetState();
    for (;;) {
        hl.StartLine(lines.Line(i), i);
        hl.ScanToLineEnd();
        int32_t r = static_cast<int32_t>(hl.GetState());
        if (r == lines.LineState(i)) return i;
        lines.SetLineState(i, r);
        if (++i >= count) return count - 1;
        // The highlighter already holds r as its state for the next line.
    }
}

void FullRescan(TCodeEditStringList& lines, TCustomHighlighter& hl) {
    BatchGuard batch(lines);
    hl.ResetState();
    int count = lines.Count();
    // No SetState between lines: each line starts from the state the previous scan left in the
    // highlighter.
    for (int i = 0; i < count; ++i) {
        hl.StartLine(lines.Line(i), i);
        hl.ScanToLineEnd();
        lines.SetLineState(i, static_cast<int32_t>(hl.GetState()));
    }
}

}  // namespace pelm
