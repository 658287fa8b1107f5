#pragma once
// Tags and their partners: the tags of a document read in order (forward or
// backward from a place), the closing tag of an opening one and back, the
// elements still open at a place, and the element around a range.
//
// Elements pair by name (letter case ignored in HTML): a closing tag closes
// the nearest open element of its name, and the elements opened after it and
// left open (a "<p>" or "<li>" without its closing tag) end with it. Void
// elements and "<x/>" open nothing. The content of <script> and <style> is
// not markup: tags seen there do not count. Comments, declarations and PHP
// code hold no tags.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelm {

class TMarkupSource;
class TTagIndex;

struct TTagRef {
    int Line = -1;       // of the "<"
    int Start = 0;       // byte of the "<"
    int NameLine = -1;   // of the name (the line of the "<" but for a "<" ending a line)
    int NameStart = 0;   // the name's bytes [NameStart, NameEnd), "/" not included
    int NameEnd = 0;
    std::string Name;    // as written
    bool Closing = false;
    bool SelfClosing = false;  // "<x/>"
    int EndLine = -1;    // of the ">"; -1 while the tag is not ended
    int End = 0;         // just past the ">"
    bool Valid() const { return Line >= 0; }
};

struct TTextPos {
    int Line = 0;  // 0-based
    int Pos = 0;   // byte offset in the line
    friend bool operator<(const TTextPos& a, const TTextPos& b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Pos < b.Pos;
    }
    friend bool operator==(const TTextPos& a, const TTextPos& b) { return a.Line == b.Line && a.Pos == b.Pos; }
    friend bool operator<=(const TTextPos& a, const TTextPos& b) { return !(b < a); }
};

inline TTextPos StartOf(const TTagRef& t) { return {t.Line, t.Start}; }
inline TTextPos EndOf(const TTagRef& t) { return t.EndLine >= 0 ? TTextPos{t.EndLine, t.End} : TTextPos{t.NameLine, t.NameEnd}; }

// How much text a search reads at most before it gives up (a bound for the
// searches that run while the caret moves).
constexpr size_t kTagSearchBytes = size_t{4} << 20;
constexpr size_t kUnboundedSearch = static_cast<size_t>(-1);

class TTagPairs {
public:
    // index: the tag library for void elements (nullptr: the built-in list).
    TTagPairs(TMarkupSource& source, const TTagIndex* index) : src_(source), index_(index) {}

    // The tags of one line whose names stand on it, in order.
    void LineTags(int line, std::vector<TTagRef>& out);
    // The tag whose name (or its "<" or "</") holds pos; none elsewhere.
    std::optional<TTagRef> TagAt(TTextPos pos);
    // Walks the tags that start at or after from (forward) or before from
    // (backward), nearest first, until visit returns false or maxBytes of
    // text were read.
    using Visitor = std::function<bool(const TTagRef&)>;
    void Forward(TTextPos from, size_t maxBytes, const Visitor& visit);
    void Backward(TTextPos from, size_t maxBytes, const Visitor& visit);

    // The partner of a tag: the closing tag of an opening one, the opening tag
    // of a closing one; none for a void or self-closing tag, an element left
    // open, a stray closing tag, or when the search gives up.
    std::optional<TTagRef> Partner(const TTagRef& tag, size_t maxBytes = kTagSearchBytes);
    // The elements open at pos (their opening tags, innermost first), at most
    // limit of them.
    std::vector<TTagRef> OpenElements(TTextPos pos, size_t limit, size_t maxBytes = kTagSearchBytes);
    // The smallest element that holds [from, to) and is larger than it: its
    // opening and closing tag.
    struct Element {
        TTagRef Open;
        TTagRef Close;
    };
    std::optional<Element> ElementAround(TTextPos from, TTextPos to, size_t maxBytes = kTagSearchBytes);

    bool IsVoid(const std::string& name) const;
    bool SameTagName(const std::string& a, const std::string& b) const;

private:
    // Lines hold no tag and end none when they have neither "<" nor ">".
    bool mayHoldTags(int line) const;
    // Whether a line starting inside a tag ends it: the end of that tag.
    struct Lead {
        bool ends = false;
        int end = 0;
        bool selfClosing = false;
    };
    void lineTags(int line, std::vector<TTagRef>& out, Lead* lead);
    void addRawEnds(std::string_view text, int line, const std::vector<std::pair<int, int>>& quiet,
                    std::vector<TTagRef>& out);
    bool opens(const TTagRef& t) const { return !t.Closing && !t.SelfClosing && !IsVoid(t.Name); }

    TMarkupSource& src_;
    const TTagIndex* index_;
};

// Elements whose content is not markup.
bool IsRawTextElement(const std::string& name);

}  // namespace pelm
