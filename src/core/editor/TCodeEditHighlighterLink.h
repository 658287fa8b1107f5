#pragma once
// Everything the editor asks of an attached highlighter, behind one small
// interface, so that the editor is complete without one. An adapter over the
// highlighter framework implements it.
#include <array>
#include <cstdint>
#include <functional>

namespace pelm {

class TCodeEditStringList;

// One token of a line as the attached highlighter cuts it: the bytes
// [Start, End) of the line (0-based), the highlighter's own kind, and its
// state where the token begins and where it ends (opaque values of that
// highlighter, as the line buffer stores them at line ends).
struct TLinkToken {
    int Start = 0;
    int End = 0;
    int Kind = 0;
    uint32_t StateBefore = 0;
    uint32_t StateAfter = 0;
};

// The token query over any walk through a line's tokens in order (tokens with
// Start and End): scan(visit) hands each token to visit until it returns
// false. Keeps in out the last token that holds the byte before pos; false
// when none does.
template <class Token, class Scan>
bool LastTokenBefore(int pos, Token& out, Scan&& scan) {
    bool found = false;
    scan([&](const Token& t) {
        if (t.Start >= pos) return false;
        if (t.End > t.Start) {
            out = t;
            found = true;
        }
        return t.End < pos;
    });
    return found;
}

class TCodeEditHighlighterLink {
public:
    using CharSet = std::array<bool, 256>;
    virtual ~TCodeEditHighlighterLink() = default;

    // Identifier characters (the wrap map breaks at every other byte).
    virtual CharSet IdentChars() const = 0;
    // Word characters for the word commands: identifier minus word-break characters.
    virtual CharSet WordChars() const = 0;
    // Whether the character at a 0-based line index and 1-based column stands in a
    // token drawn with the comment or the string attribute.
    virtual bool InCommentOrString(const TCodeEditStringList& lines, int index, int column) = 0;
    // Incremental rescan from line i (0-based): stops at the first line whose new
    // end state equals the stored one. Returns that line, Count-1 when the scan
    // ran to the end, or i unchanged when i >= Count.
    virtual int RescanFrom(TCodeEditStringList& lines, int index) = 0;
    // After count lines were inserted at index: rescans from index, and whenever
    // a rescan stops inside the block, goes on from the line after the stop until
    // the whole block is covered. Returns the last line rescanned.
    int RescanInserted(TCodeEditStringList& lines, int index, int count);
    // Scans every line from the initial state and stores each end state.
    virtual void FullRescan(TCodeEditStringList& lines) = 0;
    // Change notification while attached; nullptr to unsubscribe.
    virtual void Subscribe(std::function<void()> onChange) = 0;

    // The token query. Both scan line index (0-based) from the stored end state
    // of the line before it; a link without a highlighter has no tokens.
    using TokenVisitor = std::function<bool(const TLinkToken&)>;
    // Hands the line's tokens to visit in order, until visit returns false;
    // tokens that end at or before from are left out (a long line's kept
    // tokens are then not walked from its start).
    virtual void ScanTokens(const TCodeEditStringList& lines, int index, const TokenVisitor& visit, int from = 0) {}
    // The token that holds the byte before pos (pos 0: none) or, when pos is
    // past the line's tokens, the last one; false when the line has no token
    // there (an empty line, pos 0, no highlighter). The state at pos is then
    // StateAfter when pos >= End.
    virtual bool TokenAt(const TCodeEditStringList& lines, int index, int pos, TLinkToken& out) { return false; }
    // The state at the start of line index (after the line before it).
    virtual uint32_t StateBeforeLine(const TCodeEditStringList& lines, int index) { return 0; }
};

}  // namespace pelm
