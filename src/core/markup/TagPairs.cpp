/*
 * Finds the tags of a markup document from the highlighter's tokens, one line at a time, and pairs
 * them into elements. lineTags is the base of everything: from the state before a line and its
 * tokens it builds a TTagRef for each tag whose name stands on the line, and through Lead it
 * reports where a tag begun on an earlier line ends. Forward and Backward call it line by line,
 * join tags that span lines, hide what lies inside script and style, and stop once their byte
 * budget is spent. Partner, OpenElements and ElementAround run those walks with a stack of names
 * to match opening and closing tags.
 */
#include "core/markup/TagPairs.h"

#include <algorithm>
#include <cstring>

#include "core/markup/MarkupText.h"
#include "core/markup/TMarkupSource.h"
#include "core/markup/TTagIndex.h"

namespace pelm {

bool IsRawTextElement(const std::string& name) { return SameName(name, "script") || SameName(name, "style"); }

// Outside HTML no name is void, so every tag that is neither closing nor self-closing opens an
// element. In HTML the tag library decides when one was given, else the built-in list.
bool TTagPairs::IsVoid(const std::string& name) const {
    if (!src_.IsHtml()) return false;
    return index_ ? index_->IsVoid(name) : IsVoidElement(name);
}

// Outside HTML names match byte for byte, so "<Item>" and "</item>" do not pair there.
bool TTagPairs::SameTagName(const std::string& a, const std::string& b) const {
    return src_.IsHtml() ? SameName(a, b) : a == b;
}

// A cheap test before tokenizing: a line with neither "<" nor ">" can start no tag and end none,
// so lineTags returns at once and a tag running across such a line stays waiting.
bool TTagPairs::mayHoldTags(int line) const {
    const std::string_view text = src_.Text(line);
    return !text.empty() && (std::memchr(text.data(), '<', text.size()) || std::memchr(text.data(), '>', text.size()));
}

void TTagPairs::LineTags(int line, std::vector<TTagRef>& out) { lineTags(line, out, nullptr); }

// Clears out and lead first, so a caller reusing them sees nothing stale when the line is out of
// range or holds no tags.
void TTagPairs::lineTags(int line, std::vector<TTagRef>& out, Lead* lead) {
    out.clear();
    if (lead) *lead = Lead{};
    if (line < 0 || line >= src_.LineCount() || !mayHoldTags(line)) return;
    const std::string_view text = src_.Text(line);
    // The state before the line tells whether it begins just after a "<" that ended the line
    // above, or inside the attributes or a value of a tag begun earlier.
    const TMarkupState start = src_.StateBeforeLine(line);
    // A "<" that ended the line before begins a tag whose name is here.
    int openLine = -1, openStart = 0;
    bool openClosing = false;
    // The "<" is the last byte of the line above, and max keeps openStart at 0 when that line is
    // empty. E.g. a line above of "abc <" (5 bytes) gives openStart 4.
    if (start == TMarkupState::TagNameExpected && line > 0) {
        openLine = line - 1;
        openStart = std::max(0, static_cast<int>(src_.Text(line - 1).size()) - 1);
    }
    // While this holds, the first ">" before any "<" on this line ends the earlier tag and is
    // reported through lead, not as a tag of this line.
    bool inEarlierTag = start == TMarkupState::InTag || start == TMarkupState::ValueExpected ||
                        start == TMarkupState::InValue;
    int current = -1;  // the tag of this line not ended yet
    std::vector<std::pair<int, int>> quiet;  // comments, values, PHP: no tag starts there
    // Reads 0 outside the line, so probing one byte past a token or before byte 0 finds no
    // character.
    auto at = [&](int i) { return i >= 0 && i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0; };
    src_.Tokens(line, [&](const TMarkupToken& t) {
        switch (t.Class) {
            // A new "<" drops any tag of this line still waiting for its ">", which then stays
            // unended. The byte after it decides closing: for "</p>" the Open token at 0 is
            // followed by "/" at 1.
            case TMarkupClass::Open:
                openLine = line;
                openStart = t.Start;
                openClosing = at(t.Start + 1) == '/';
                current = -1;
                inEarlierTag = false;
                break;
            case TMarkupClass::TagName: {
                // A name with no pending "<" is no tag name. The name may itself begin with "/",
                // which also makes the tag closing and is kept out of NameStart.
                if (openLine < 0) break;
                int p = t.Start;
                bool closing = openClosing;
                if (at(p) == '/') {
                    closing = true;
                    ++p;
                }
                const int n = NameLength(text, p);
                // Only a real name makes a tag: "< 3" gives none, yet the pending "<" is dropped
                // either way so a later name cannot attach to it.
                if (n > 0 && IsNameStart(at(p))) {
                    TTagRef r;
                    r.Line = openLine;
                    r.Start = openStart;
                    r.NameLine = line;
                    r.NameStart = p;
                    r.NameEnd = p + n;
                    r.Name.assign(text.substr(static_cast<size_t>(p), static_cast<size_t>(n)));
                    r.Closing = closing;
                    out.push_back(std::move(r));
                    current = static_cast<int>(out.size()) - 1;
                }
                openLine = -1;
                break;
            }
            case TMarkupClass::Close: {
                // Blanks before the ">" are skipped to find a "/", so "<br />" is self-closing; a
                // closing tag stays plain even when written "</p/>".
                if (at(t.Start) != '>') break;
                int b = t.Start - 1;
                while (b >= 0 && IsBlank(at(b))) --b;
                const bool self = at(b) == '/';
                if (current >= 0) {
                    TTagRef& r = out[static_cast<size_t>(current)];
                    r.EndLine = line;
                    r.End = t.End;
                    r.SelfClosing = self && !r.Closing;
                    current = -1;
                } else if (inEarlierTag && lead && !lead->ends) {
                    lead->ends = true;
                    lead->end = t.End;
                    lead->selfClosing = self;
                }
                inEarlierTag = false;
                break;
            }
            // Ranges where addRawEnds must not accept a closing tag.
            case TMarkupClass::Comment:
            case TMarkupClass::Value:
            case TMarkupClass::Php:
            case TMarkupClass::Other: quiet.emplace_back(t.Start, t.End); break;
            default: break;
        }
        return true;
    });
    if (src_.IsHtml()) addRawEnds(text, line, quiet, out);
}

// The closing tag of a script or style block ends it whatever the
// highlighter made of the text before it (a "<" in a script opens a tag to
// the highlighter, which may swallow the closing tag): found in the text.
void TTagPairs::addRawEnds(std::string_view text, int line, const std::vector<std::pair<int, int>>& quiet,
                           std::vector<TTagRef>& out) {
    // Every "</" on the line is a candidate; with no name after it n is 0, the name is empty and
    // no raw-text element, so it is skipped.
    for (size_t p = text.find("</"); p != std::string_view::npos; p = text.find("</", p + 2)) {
        const int at = static_cast<int>(p);
        const int n = NameLength(text, at + 2);
        const std::string name(text.substr(p + 2, static_cast<size_t>(n)));
        if (!IsRawTextElement(name)) continue;
        bool inQuiet = false;
        // A "</script" inside a comment or quoted value closes nothing.
        for (const auto& [from, to] : quiet) inQuiet = inQuiet || (at >= from && at < to);
        if (inQuiet) continue;
        bool known = false;
        // A tag the tokens already gave at this "<" is not added twice.
        for (const TTagRef& t : out) known = known || (t.Line == line && t.Start == at);
        if (known) continue;
        TTagRef r;
        r.Line = r.NameLine = line;
        r.Start = at;
        r.NameStart = at + 2;
        r.NameEnd = at + 2 + n;
        r.Name = name;
        r.Closing = true;
        // The ">" is looked for on this line only; without one the tag stays unended and Forward
        // may hold it as pending.
        const size_t close = text.find('>', static_cast<size_t>(r.NameEnd));
        if (close != std::string_view::npos) {
            r.EndLine = line;
            r.End = static_cast<int>(close) + 1;
        }
        // Inserted before the first tag that starts later, keeping out in order of Start: with
        // tags at 0 and 20, a raw end at 10 goes between them.
        auto it = std::find_if(out.begin(), out.end(), [&](const TTagRef& t) { return t.Line == line && t.Start > at; });
        out.insert(it, std::move(r));
    }
}

// Only tags whose name stands on pos's line qualify. When the "<" is on that line the span runs
// from just after it to the name's end: for "<div>" at byte 0, positions 1 to 4 find it and 0 does
// not; when the "<" ended the line above, the span begins at 0.
std::optional<TTagRef> TTagPairs::TagAt(TTextPos pos) {
    std::vector<TTagRef> tags;
    lineTags(pos.Line, tags, nullptr);
    for (const TTagRef& t : tags) {
        if (t.NameLine != pos.Line) continue;
        const int from = t.Line == pos.Line ? t.Start + 1 : 0;
        if (pos.Pos >= from && pos.Pos <= t.NameEnd) return t;
    }
    return std::nullopt;
}

void TTagPairs::Forward(TTextPos from, size_t maxBytes, const Visitor& visit) {
    std::string raw;  // inside this raw-text element
    bool stop = false;
    // Inside script or style only the closing tag of that name is delivered. raw is set after
    // visit, so the opening tag itself is still seen.
    auto deliver = [&](const TTagRef& t) {
        if (!raw.empty()) {
            if (!(t.Closing && SameName(t.Name, raw))) return;
            raw.clear();
        }
        if (!visit(t)) {
            stop = true;
            return;
        }
        if (src_.IsHtml() && !t.Closing && !t.SelfClosing && IsRawTextElement(t.Name)) raw = t.Name;
    };
    std::vector<TTagRef> tags;
    std::optional<TTagRef> pending;  // a tag whose ">" is on a later line
    size_t bytes = 0;
    const int count = src_.LineCount();
    for (int line = std::max(0, from.Line); line < count && !stop; ++line) {
        Lead lead;
        lineTags(line, tags, &lead);
        // A pending tag is settled by the first later line that ends it through its lead or holds
        // tags of its own; in the latter case it never got a ">" and is delivered unended. Lines
        // with neither keep it waiting.
        if (pending && (lead.ends || !tags.empty())) {
            if (lead.ends) {
                pending->EndLine = line;
                pending->End = lead.end;
                pending->SelfClosing = lead.selfClosing && !pending->Closing;
            }
            deliver(*pending);
            pending.reset();
        }
        for (size_t i = 0; i < tags.size() && !stop; ++i) {
            const TTagRef& t = tags[i];
            // Tags are compared by their "<", so one starting before from is skipped even when its
            // name lies after from.
            if (StartOf(t) < from) continue;
            // Only the last tag of a line can still end below; an unended tag earlier in the line
            // was cut off by a later "<" and is delivered as it is.
            if (t.EndLine < 0 && i + 1 == tags.size()) pending = t;
            else deliver(t);
        }
        // Each line counts its bytes plus one for the line break; a tag still pending when the
        // budget runs out is not delivered.
        bytes += src_.Text(line).size() + 1;
        if (bytes > maxBytes) return;
    }
    // At the end of the document a tag still waiting for its ">" is delivered unended.
    if (pending && !stop) deliver(*pending);
}

void TTagPairs::Backward(TTextPos from, size_t maxBytes, const Visitor& visit) {
    std::string raw;
    Lead below;  // the end of a tag that runs down to a line below
    std::vector<TTagRef> tags;
    size_t bytes = 0;
    for (int line = std::min(from.Line, src_.LineCount() - 1); line >= 0; --line) {
        Lead lead;
        lineTags(line, tags, &lead);
        // This line's last tag never got its ">", and the nearest line below with tags or a lead
        // began inside a tag and ended it: that end belongs to this tag.
        if (!tags.empty() && tags.back().EndLine < 0 && below.ends) {
            TTagRef& t = tags.back();
            t.EndLine = line + 1;  // at least; the exact line matters only for ordering
            t.End = below.end;
            t.SelfClosing = below.selfClosing && !t.Closing;
        }
        for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
            const TTagRef& t = *it;
            if (!(StartOf(t) < from)) continue;
            // After a closing script or style tag everything is skipped up to an opening tag of
            // that name, so tags inside the block go unseen backward too.
            if (!raw.empty()) {
                if (t.Closing || !SameName(t.Name, raw)) continue;
                raw.clear();
            }
            if (!visit(t)) return;
            if (src_.IsHtml() && t.Closing && IsRawTextElement(t.Name)) raw = t.Name;
        }
        // Lines with no tags and no lead leave below alone, so a tag's end is carried up across
        // lines that hold neither.
        if (!tags.empty() || lead.ends) below = lead;
        bytes += src_.Text(line).size() + 1;
        if (bytes > maxBytes) return;
    }
}

std::optional<TTagRef> TTagPairs::Partner(const TTagRef& tag, size_t maxBytes) {
    std::optional<TTagRef> found;
    std::vector<std::string> stack;
    // Pops the nearest stacked name matching name together with everything above it, so elements
    // opened inside and left open end with it; false when the name is not stacked.
    auto popTo = [&](const std::string& name) {
        for (size_t i = stack.size(); i-- > 0;)
            if (SameTagName(stack[i], name)) {
                stack.resize(i);
                return true;
            }
        return false;
    };
    if (tag.Closing) {
        // Each closing tag met pushes its name (a void one closes nothing) and an opening tag
        // matching a pushed name pops it. In "<div><p>x</div>" from "</div>", "<p>" is unmatched
        // and passed over, then "<div>" is found with an empty stack.
        Backward(StartOf(tag), maxBytes, [&](const TTagRef& t) {
            if (t.Closing) {
                if (!IsVoid(t.Name)) stack.push_back(t.Name);
                return true;
            }
            if (!opens(t) || popTo(t.Name)) return true;
            if (stack.empty() && SameTagName(t.Name, tag.Name)) {
                found = t;
                return false;
            }
            return true;  // an element left open inside
        });
        return found;
    }
    // A void or self-closing tag opens no element to close.
    if (!opens(tag)) return std::nullopt;
    // The first closing tag that matches nothing stacked ends the walk: it is the partner when its
    // name matches, else it closes an element around this one and the tag was left open.
    Forward(EndOf(tag), maxBytes, [&](const TTagRef& t) {
        if (!t.Closing) {
            if (opens(t)) stack.push_back(t.Name);
            return true;
        }
        if (popTo(t.Name)) return true;
        if (SameTagName(t.Name, tag.Name)) found = t;
        return false;  // this closing tag ends the element, or one around it
    });
    return found;
}

// Walks back from pos collecting the opening tags that no later closing tag matched, innermost
// first, and stops once limit are found.
std::vector<TTagRef> TTagPairs::OpenElements(TTextPos pos, size_t limit, size_t maxBytes) {
    std::vector<TTagRef> open;
    std::vector<std::string> stack;
    if (limit == 0) return open;
    Backward(pos, maxBytes, [&](const TTagRef& t) {
        if (t.Closing) {
            if (!IsVoid(t.Name)) stack.push_back(t.Name);
            return true;
        }
        if (!opens(t)) return true;
        // A tag not ended yet holds pos: it is no element around pos.
        if (!(EndOf(t) <= pos) && t.EndLine >= 0) return true;
        // A closing tag seen after it ends this element before pos.
        for (size_t i = stack.size(); i-- > 0;)
            if (SameTagName(stack[i], t.Name)) {
                stack.resize(i);
                return true;
            }
        // Reported only while no closing tag seen since is still unmatched.
        if (stack.empty()) open.push_back(t);
        return open.size() < limit;
    });
    return open;
}

std::optional<TTagPairs::Element> TTagPairs::ElementAround(TTextPos from, TTextPos to, size_t maxBytes) {
    // A range inside one tag: that tag's element.
    std::vector<TTagRef> tags;
    lineTags(from.Line, tags, nullptr);
    for (const TTagRef& t : tags) {
        // The tag must have its ">", start before from and end after to, so the range lies within
        // its brackets; when its partner is not found the search goes on.
        if (t.Line != from.Line || t.EndLine < 0 || !(StartOf(t) < from) || !(to < EndOf(t))) continue;
        if (t.Closing) {
            if (auto o = Partner(t, maxBytes)) return Element{*o, t};
        } else if (auto c = Partner(t, maxBytes)) {
            return Element{t, *c};
        }
    }
    // Otherwise the innermost elements open at from, up to 64, are tried in turn.
    for (const TTagRef& open : OpenElements(from, 64, maxBytes)) {
        const std::optional<TTagRef> close = Partner(open, maxBytes);
        // An element whose closing tag ends before to does not hold the range.
        if (!close || EndOf(*close) < to) continue;
        if (StartOf(open) < from || to < EndOf(*close)) return Element{open, *close};
    }
    return std::nullopt;
}

}  // namespace pelm
