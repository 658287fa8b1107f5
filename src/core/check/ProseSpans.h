#pragma once
// Which bytes of a line are prose, the text a spell checker reads: in HTML and
// XML documents the text between tags and the comments (never tag or
// attribute names, attribute values, entities, nor the code inside <script>
// and <style>); in CSS, JavaScript, PHP and Perl documents the comments and
// the contents of strings. The document's highlighter cuts the line into
// tokens; the kinds of tokens that hold prose come from its language table.
//
// Script and style elements are raw text that an HTML highlighter colours as
// text: the raw-text state (whether a line starts inside one of them) is
// followed from line to line here, and TRawTextStates keeps it per line.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/DocumentKind.h"
#include "core/highlight/TLanguageHighlighter.h"

namespace pelm {

class TCodeEditStringList;

// Inside a markup document: plain markup, or the raw text of an element.
enum TRawText : uint8_t { rtNone = 0, rtScript = 1, rtStyle = 2 };

// A byte range [start, end) of a line.
using TByteSpan = std::pair<int, int>;

// The raw-text state at the end of a markup line that starts in before; with
// outside, the parts of the line that are not raw text are appended to it.
uint8_t ScanRawText(std::string_view line, uint8_t before, std::vector<TByteSpan>* outside = nullptr);

// The token kinds of a language that hold prose.
class TProseKinds {
public:
    TProseKinds(const TLanguageHighlighter& highlighter, DocumentKind kind);
    bool Prose(int tokenKind) const {
        return tokenKind >= 0 && static_cast<size_t>(tokenKind) < prose_.size() && prose_[static_cast<size_t>(tokenKind)];
    }
    // Markup documents follow the raw-text state.
    bool Markup() const { return markup_; }

private:
    std::vector<bool> prose_;
    bool markup_;
};

// Appends the prose spans of a line (0-based lineIndex) to out: the line is
// scanned by highlighter from startState (ignored for line 0, which starts
// from the highlighter's initial state) and, in a markup document, from the
// raw-text state rawBefore.
void ProseSpans(TLanguageHighlighter& highlighter, const TProseKinds& kinds, std::string_view line, int lineIndex,
                uint32_t startState, uint8_t rawBefore, std::vector<TByteSpan>& out);

// The raw-text state at the start of each line of a markup document, scanned
// from the first line as far as asked and dropped from a changed line on.
class TRawTextStates {
public:
    // Line index (0-based) changed, or lines were inserted or deleted there:
    // the states of the lines after it are no longer known.
    void Forget(int index);
    void Clear() { known_ = 1; }
    // Scans until the state at the start of line index is known, stopping
    // after about maxBytes of text; true when it is known.
    bool Ensure(const TCodeEditStringList& lines, int index, size_t maxBytes);
    bool Known(int index) const { return index < known_; }
    uint8_t StateAt(int index) const { return index == 0 ? static_cast<uint8_t>(rtNone) : start_[static_cast<size_t>(index)]; }

private:
    std::vector<uint8_t> start_{rtNone};
    int known_ = 1;  // start_[0, known_) are exact
};

}  // namespace pelm
