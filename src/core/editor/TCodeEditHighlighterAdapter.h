#pragma once
// The editor's highlighter seam over a TCustomHighlighter of the highlighter
// framework, and the rescanning that keeps the line buffer's end-of-line states
// in step with a highlighter. The editor rescans from its buffer listeners:
// RescanFrom on a changed line or after deleted lines, RescanInserted after
// inserted lines, FullRescan when a highlighter is attached or reports a change
// of its attributes.
//
// Attached to an editor's buffer the adapter is the buffer's state scanner:
// FullRescan only forgets the states (they are scanned as readers need them),
// and RescanFrom scans on from an edit until the states join the stored ones
// again, within a budget; a buffer scanned by someone else gets the eager
// rescans below.
#include <vector>

#include "core/editor/TCodeEditStringList.h"

#include "core/editor/TCodeEditHighlighterLink.h"
#include "core/highlight/TCustomHighlighter.h"

namespace pelm {

class TCodeEditHighlighterAdapter : public TCodeEditHighlighterLink, public TLineStateScanner {
public:
    explicit TCodeEditHighlighterAdapter(TCustomHighlighter& hl) : hl_(hl) {}
    ~TCodeEditHighlighterAdapter() override { hl_.Unsubscribe(this); }

    TCustomHighlighter& Highlighter() const { return hl_; }

    // The highlighter's identifier characters are its WordCharSet.
    CharSet IdentChars() const override;
    CharSet WordChars() const override;
    bool InCommentOrString(const TCodeEditStringList& lines, int index, int column) override;
    int RescanFrom(TCodeEditStringList& lines, int index) override;
    void FullRescan(TCodeEditStringList& lines) override;
    void Subscribe(std::function<void()> onChange) override;
    int32_t ScanLineState(std::string_view text, int index, int32_t before) override;
    void ScanTokens(const TCodeEditStringList& lines, int index, const TokenVisitor& visit, int from = 0) override;
    bool TokenAt(const TCodeEditStringList& lines, int index, int pos, TLinkToken& out) override;
    uint32_t StateBeforeLine(const TCodeEditStringList& lines, int index) override;

    // Lines at least this long keep their tokens for the token query while
    // the text stays as it is, so that queries along one long line do not
    // scan it from its start each time.
    static constexpr int LongLineBytes = 64 * 1024;

    // How much text one edit's rescan scans at most before it leaves the rest
    // to the readers (painting scans what it shows).
    static constexpr size_t RescanBudgetBytes = size_t{1} << 20;

private:
    TCustomHighlighter& hl_;
    // Comment/string flags per byte of the last line asked about, so that a
    // bracket search scans each line once.
    const TCodeEditStringList* cachedList_ = nullptr;
    int cachedIndex_ = -1;
    std::string cachedText_;
    int32_t cachedState_ = 0;
    std::vector<bool> cachedFlags_;
    // The tokens of the long line asked about last (see LongLineBytes).
    struct LongLine {
        const TCodeEditStringList* list = nullptr;
        int index = -1;
        uint64_t editCount = 0;
        uint32_t startState = 0;
        std::vector<int32_t> start;  // token i is [start[i], start[i + 1]); the last one ends at end
        std::vector<uint8_t> kind;
        std::vector<uint32_t> stateAfter;
        int end = 0;
    };
    LongLine long_;
    void startLine(std::string_view text, int index, uint32_t before);
    const LongLine& longLine(const TCodeEditStringList& lines, int index, std::string_view text, uint32_t before);
};

// The same rescans on a highlighter that is not attached to an editor (the
// golden runner, benchmarks, fuzzers). RescanFrom: from line i until a stored
// state matches, as TCodeEditHighlighterLink::RescanFrom. FullRescan: every line
// from ResetState, inside one BeginBatch/EndBatch on the buffer.
int RescanFrom(TCodeEditStringList& lines, TCustomHighlighter& hl, int i);
void FullRescan(TCodeEditStringList& lines, TCustomHighlighter& hl);

}  // namespace pelm
