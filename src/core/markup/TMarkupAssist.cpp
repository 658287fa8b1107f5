/*
 * Drives the markup aids from an editor command hook: before each command it decides on
 * auto-closing, prepares a paired rename or handles Tab for abbreviations and tab stops, and after
 * it finishes the rename, inserts pending auto-close text and moves the tab stops. State passes
 * between the two halves in caretBefore_, linesBefore_, pendingText_, rename_, lastRename_ and
 * stops_, so before and after must run in pairs for each command. The assist's own edits raise
 * depth_ through Busy, and the hook ignores every command while depth_ is nonzero. Positions are
 * zero-based TTextPos inside and one-based TBufferCoord toward the editor.
 */
#include "core/markup/TMarkupAssist.h"

#include <algorithm>

#include "core/editor/TCustomCodeEdit.h"
#include "core/markup/Abbreviation.h"
#include "core/markup/AutoClose.h"
#include "core/markup/MarkupText.h"
#include "core/markup/TTagIndex.h"

namespace pelm {

namespace {

// Keeps the hook out of the assist's own edits.
struct Busy {
    // Counts instead of setting a flag, so nested assist edits keep depth_ above zero until the
    // outermost one ends.
    explicit Busy(int& d) : d_(d) { ++d_; }
    ~Busy() { --d_; }
    int& d_;
};

TBufferCoord Coord(TTextPos p) { return TBufferCoord{p.Pos + 1, p.Line + 1}; }

}  // namespace

// Passes this as the hook's user pointer; the destructor unregisters with the same id.
TMarkupAssist::TMarkupAssist(TCustomCodeEdit& editor, TTagIndex& index) : editor_(editor), index_(index) {
    hookId_ = editor_.RegisterCommandHandler(&TMarkupAssist::hook, this);
}

TMarkupAssist::~TMarkupAssist() { editor_.UnregisterCommandHandler(hookId_); }

TMarkupSource& TMarkupAssist::Source() {
    // Rebinds the source to the editor's current lines and highlighter on every call; a document
    // of unknown kind is read as JavaScript.
    source_.SetDocument(&editor_.Lines(), editor_.HighlighterLink(), kind_.value_or(DocumentKind::JavaScript));
    return source_;
}

// Only HTML, PHP, XML and CSS documents get the aids, and none before a kind is set.
bool TMarkupAssist::Active() const {
    return kind_ && (*kind_ == DocumentKind::HTML || *kind_ == DocumentKind::PHP || *kind_ == DocumentKind::XML ||
                     *kind_ == DocumentKind::CSS);
}

TTextPos TMarkupAssist::Caret() const {
    const TBufferCoord c = editor_.CaretPos();
    return TTextPos{c.Line - 1, c.Column - 1};
}

TMarkupContext TMarkupAssist::ContextAtCaret() {
    if (!Active()) return {};
    TTextPos p = Caret();
    // The caret may stand past the end of its line, so the column is clamped to the line's length
    // before the query.
    p.Pos = std::min(p.Pos, editor_.LineLength(p.Line + 1));
    return QueryMarkupContext(Source(), p);
}

// Edits are offered only in insert mode with a normal selection mode, on a writable document that
// has lines.
bool TMarkupAssist::editable() const {
    return Active() && !editor_.ReadOnly() && editor_.InsertMode() && editor_.SelectionMode() == smNormal &&
           editor_.Lines().Count() > 0;
}

// ---------------------------------------------------------------- the command hook

void TMarkupAssist::hook(bool after, bool& handled, TCodeEditorCommand& command, char& ch, void*, void* self) {
    // While depth_ is nonzero the command was issued by the assist itself, so its own edits never
    // trigger auto-close, renames or stop tracking.
    auto* a = static_cast<TMarkupAssist*>(self);
    if (a->depth_) return;
    if (after) a->after(command, ch);
    else a->before(handled, command, ch);
}

void TMarkupAssist::before(bool& handled, TCodeEditorCommand command, char ch) {
    // Recorded on every command, even when nothing follows, because trackStops compares against
    // them; pendingText_ is cleared so no earlier insert survives.
    caretBefore_ = editor_.CaretPos();
    linesBefore_ = editor_.Lines().Count();
    pendingText_.reset();
    if (!editable()) return;
    switch (command) {
        case ecChar: {
            const TTextPos at = Caret();
            // Auto-close is considered only without a selection and with the caret within the
            // line's text.
            if (!editor_.HasSelection() && at.Pos <= editor_.LineLength(at.Line + 1)) {
                const TAutoClose ac = AutoCloseFor(Source(), &index_, at, ch, settings_.AutoCloseTags,
                                                   settings_.AutoCloseQuotes);
                // The typed character is not inserted: the caret moves one column right and the
                // command is marked handled.
                if (ac.What == TAutoClose::Overtype) {
                    Busy busy(depth_);
                    editor_.SetCaretPos(TBufferCoord{caretBefore_.Column + 1, caretBefore_.Line});
                    handled = true;
                    return;
                }
                // The text is kept for after(), which inserts it once the typed character is in
                // place.
                if (ac.What == TAutoClose::Insert) {
                    pendingText_ = ac.Text;
                    pendingCaretAfter_ = ac.CaretAfter;
                }
            }
            // A name character may change a tag's name, so the rename is prepared before the
            // editor applies it.
            if (IsNameChar(static_cast<unsigned char>(ch))) prepareRename(command, ch);
            break;
        }
        case ecDeleteLastChar:
        case ecDeleteChar: prepareRename(command, ch); break;
        case ecTab:
            if (editor_.HasSelection()) break;
            // An abbreviation is tried first, then the next tab stop; if neither acts, Tab reaches
            // the editor.
            if (settings_.Abbreviations && ExpandAbbreviation()) handled = true;
            else if (NextTabStop()) handled = true;
            break;
        default: break;
    }
}

void TMarkupAssist::after(TCodeEditorCommand command, char ch) {
    // rename_.active is read before finishRename clears it: a command that was no rename drops
    // lastRename_, so only an edit that directly follows a rename can reuse its partner.
    const bool renaming = rename_.active;
    finishRename();
    if (!renaming) lastRename_.valid = false;
    if (command == ecChar && pendingText_) {
        const std::string text = std::move(*pendingText_);
        pendingText_.reset();
        insertAtCaret(text, pendingCaretAfter_);
    }
    // Runs after the pending insert, so its column delta includes that text when the caret was
    // left after it.
    trackStops(command);
    if (command == ecChar && OnTyped && Active()) OnTyped(ch);
}

// Replaces an empty selection at the caret; the caret ends after the text, and caretAfter false
// moves it back to where the text begins.
void TMarkupAssist::insertAtCaret(const std::string& text, bool caretAfter) {
    Busy busy(depth_);
    const TBufferCoord c = editor_.CaretPos();
    editor_.SetSelection(c, c);
    editor_.SetSelectedText(text);
    if (!caretAfter) editor_.SetCaretPos(c);
}

// ---------------------------------------------------------------- paired rename

void TMarkupAssist::prepareRename(TCodeEditorCommand command, char) {
    // Cleared first, so every early return below leaves no rename for finishRename.
    rename_.active = false;
    if (!settings_.PairedRename || *kind_ == DocumentKind::CSS) return;
    const TTextPos at = Caret();
    const std::string_view text = editor_.LineText(at.Line + 1);
    // The name edited, and what the edit touches of the line.
    int from = at.Pos, to = at.Pos;
    // A selection the edit replaces must lie on the caret's line; its columns bound the touched
    // range.
    if (editor_.HasSelection()) {
        const TBufferCoord b = editor_.SelBeginPos(), e = editor_.SelEndPos();
        if (b.Line != e.Line || b.Line != at.Line + 1) return;
        from = b.Column - 1;
        to = e.Column - 1;
    } else if (command == ecDeleteLastChar) {
        // The character before the caret, which may take several bytes.
        if (from < 1 || from > static_cast<int>(text.size())) return;
        // Backspace removes the whole character before the caret, so from steps back over all its
        // bytes.
        from = static_cast<int>(editor_.CharModel().PrevStart(text, static_cast<size_t>(from)));
    } else if (command == ecDeleteChar) {
        // Delete touches up to the start of the next character.
        to = static_cast<int>(editor_.CharModel().NextStart(text, static_cast<size_t>(to)));
    }
    // A look at the text first: an opening tag's name ends at the edit.
    if (from < 1 || from > static_cast<int>(text.size())) return;
    {
        // Walks back to the name's start: in "<div" with from 3, i stops at 1 and text[0] is "<";
        // "</div" fails on its "/", so only opening tags pass.
        int i = from;
        while (i > 0 && IsNameChar(static_cast<unsigned char>(text[static_cast<size_t>(i - 1)]))) --i;
        if (i == 0 || text[static_cast<size_t>(i - 1)] != '<') return;
    }
    TTagPairs pairs(Source(), &index_);
    std::optional<TTagRef> tag;
    std::optional<TTagRef> partner;
    // The remembered partner is used only on the same line with the same line count, and only when
    // the name at the remembered start equals the name the partner was given, so both still agree.
    if (lastRename_.valid && lastRename_.line == at.Line && editor_.Lines().Count() == lastRename_.lineCount) {
        // The name renamed last, edited again (emptied on the way, perhaps):
        // its partner is the one renamed then.
        const int start = lastRename_.nameStart;
        if (start >= 1 && start <= static_cast<int>(text.size()) && text[static_cast<size_t>(start - 1)] == '<') {
            TTagRef t;
            t.Line = t.NameLine = at.Line;
            t.Start = start - 1;
            t.NameStart = start;
            t.NameEnd = start + NameLength(text, start);
            t.Name.assign(text.substr(static_cast<size_t>(start), static_cast<size_t>(t.NameEnd - start)));
            if (t.Name == lastRename_.partner.Name) {
                tag = t;
                partner = lastRename_.partner;
            }
        }
    }
    // Consumed here whether or not it matched.
    lastRename_.valid = false;
    if (!partner) {
        // Only a whole tag (its ">" typed) has a partner to rename: a tag
        // being typed is no rename, and costs no search.
        tag = tagAtCaret(pairs);
        if (tag && !tag->Closing && tag->NameLine == at.Line && tag->Line == at.Line && tag->EndLine >= 0)
            partner = pairs.Partner(*tag);
    }
    // The edit must lie inside the name, its end included, so typing at the name's end still
    // renames.
    if (!tag || !partner || from < tag->NameStart || to > tag->NameEnd) return;
    // The line's length and the line count are stored so finishRename can shift a partner on the
    // same line and notice lines added or removed.
    rename_ = Rename{true, at.Line, tag->NameStart, tag->Name, *partner, editor_.LineLength(at.Line + 1),
                     editor_.Lines().Count()};
    // finishRename closes this block, so the edit and the partner's change undo as one step.
    editor_.OpenUndoBlock();
}

void TMarkupAssist::finishRename() {
    if (!rename_.active) return;
    rename_.active = false;
    // Close ends the undo block on every return below, pairing it with the one opened in
    // prepareRename.
    struct Close {
        TCustomCodeEdit& e;
        ~Close() { e.CloseUndoBlock(); }
    } close{editor_};
    // Lines were added or removed, so the recorded line and columns no longer apply and the
    // partner is left alone.
    if (editor_.Lines().Count() != rename_.lineCount) return;
    const std::string_view text = editor_.LineText(rename_.line + 1);
    const int start = rename_.nameStart;
    if (start < 1 || start > static_cast<int>(text.size()) || text[static_cast<size_t>(start - 1)] != '<') return;
    const int length = NameLength(text, start);
    const std::string now(text.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
    // Nothing is done when the name is unchanged or now starts with something other than a letter,
    // such as a digit; an emptied name is still copied.
    if (now == rename_.oldName || (!now.empty() && !IsNameStart(static_cast<unsigned char>(now[0])))) return;
    // Where the partner's name stands now.
    TTagRef p = rename_.partner;
    // A partner on the same line moves by the line's change in length: renaming "div" to "span"
    // shifts a later "</div" one byte right.
    if (p.NameLine == rename_.line) p.NameStart += editor_.LineLength(rename_.line + 1) - rename_.lineLength;
    const std::string_view there = editor_.LineText(p.NameLine + 1);
    const size_t n = rename_.oldName.size();
    // The partner must still read "</" followed by the old name at its place; otherwise nothing is
    // replaced.
    if (p.NameStart < 2 || static_cast<size_t>(p.NameStart) + n > there.size() ||
        there.substr(static_cast<size_t>(p.NameStart), n) != rename_.oldName ||
        there.substr(static_cast<size_t>(p.NameStart - 2), 2) != "</")
        return;
    Busy busy(depth_);
    // The user's anchor and active ends are restored after the partner's text is replaced.
    const TBufferCoord anchor = editor_.AnchorPos(), active = editor_.ActivePos();
    editor_.SetSelection(TBufferCoord{p.NameStart + 1, p.NameLine + 1},
                         TBufferCoord{p.NameStart + 1 + static_cast<int>(n), p.NameLine + 1});
    editor_.SetSelectedText(now);
    editor_.SetSelection(anchor, active);
    p.Name = now;
    p.NameEnd = p.NameStart + static_cast<int>(now.size());
    // The partner is recorded under its new name, so the next edit of this name pairs with it
    // without a search.
    lastRename_ = LastRename{true, rename_.line, start, p, editor_.Lines().Count()};
}

// ---------------------------------------------------------------- completion

TCompletion TMarkupAssist::CompletionAtCaret(const TCompletionSettings& settings) {
    if (!Active() || !settings_.Completion) return {};
    // The index is refreshed before the context and completion are built.
    index_.Refresh();
    const TMarkupContext ctx = ContextAtCaret();
    return BuildCompletion(Source(), index_, ctx, settings);
}

bool TMarkupAssist::Accept(const TCompletion& c, const TCompletionItem& item, const std::string* text) {
    if (editor_.ReadOnly() || c.Pos.Line >= editor_.Lines().Count()) return false;
    const TTextPos caret = Caret();
    // The caret must still be on the completion's line and not before the word's start.
    if (caret.Line != c.Pos.Line || caret.Pos < c.WordStart) return false;
    const std::string_view line = editor_.LineText(c.Pos.Line + 1);
    // The word as it stands now: what was typed since, and the rest of a name.
    int end = std::max(caret.Pos, c.WordEnd + (caret.Pos - c.Pos.Pos));
    end = std::min(end, static_cast<int>(line.size()));
    const std::string insert = text ? *text : item.Text;
    Busy busy(depth_);
    const TBufferCoord from{c.WordStart + 1, c.Pos.Line + 1};
    editor_.SetSelection(from, TBufferCoord{end + 1, c.Pos.Line + 1});
    editor_.SetSelectedText(insert);
    // The item's CaretOffset counts from the word's start; with replacement text or no offset the
    // caret goes after the inserted text.
    int caretAt = c.WordStart + (item.CaretOffset >= 0 && !text ? item.CaretOffset : static_cast<int>(insert.size()));
    // A value: the caret goes past its closing quote.
    if ((item.Kind == TCompletionKind::Value || item.Kind == TCompletionKind::File ||
         item.Kind == TCompletionKind::Colour) &&
        item.CaretOffset < 0) {
        const std::string_view now = editor_.LineText(c.Pos.Line + 1);
        // When the character at the caret is a quote, the caret steps over it.
        if (caretAt < static_cast<int>(now.size()) && (now[static_cast<size_t>(caretAt)] == '"' || now[static_cast<size_t>(caretAt)] == '\''))
            ++caretAt;
    }
    editor_.SetCaretPos(TBufferCoord{caretAt + 1, c.Pos.Line + 1});
    return true;
}

// ---------------------------------------------------------------- pairs

std::optional<TTagRef> TMarkupAssist::tagAtCaret(TTagPairs& pairs) {
    if (!Active() || *kind_ == DocumentKind::CSS) return std::nullopt;
    const std::optional<TTagRef> tag = pairs.TagAt(Caret());
    if (!tag) return std::nullopt;
    // Tags seen inside a script or style block are no tags, but for its own closing one.
    TRawElement raw;
    // Inside script or style content, only that element's own closing tag counts as a tag.
    if (InRawText(Source(), StartOf(*tag), raw) && !(tag->Closing && SameName(tag->Name, raw.Element)))
        return std::nullopt;
    return tag;
}

std::optional<std::pair<TTagRef, TTagRef>> TMarkupAssist::MatchingPair(size_t maxBytes) {
    TTagPairs pairs(Source(), &index_);
    const std::optional<TTagRef> tag = tagAtCaret(pairs);
    // EndLine below 0 marks a tag whose end was not found.
    if (!tag || tag->EndLine < 0) return std::nullopt;  // a tag being typed has no pair yet
    // The caret moving inside one name asks again for the same pair.
    PairCache& c = pairCache_;
    // The cache is keyed by the document's edit count, the tag's start, the search limit and the
    // kind, so any edit or a change of limit or kind forces a new search.
    if (c.valid && c.editCount == editor_.Lines().EditCount() && c.line == tag->Line && c.start == tag->Start &&
        c.maxBytes == maxBytes && c.kind == kind_)
        return c.pair;
    const std::optional<TTagRef> partner = pairs.Partner(*tag, maxBytes);
    // Stored before the result is known, so a failed search is remembered as well and not repeated
    // for the same tag.
    c = PairCache{true, editor_.Lines().EditCount(), tag->Line, tag->Start, maxBytes, kind_, std::nullopt};
    if (partner) c.pair = std::make_pair(*tag, *partner);
    return c.pair;
}

bool TMarkupAssist::JumpToPartner() {
    TTagPairs pairs(Source(), &index_);
    const std::optional<TTagRef> tag = tagAtCaret(pairs);
    if (!tag) return false;
    const TTextPos at = Caret();
    if (const std::optional<TTagRef> partner = pairs.Partner(*tag, kUnboundedSearch)) {
        // The caret keeps its offset into the name: two bytes into the opening name lands two
        // bytes into the closing one, clamped to the partner name's end.
        const int offset = std::clamp(at.Pos - tag->NameStart, 0, partner->NameEnd - partner->NameStart);
        Busy busy(depth_);
        editor_.SetCaretPos(TBufferCoord{partner->NameStart + offset + 1, partner->NameLine + 1});
    }
    // Returns true whenever there was a tag at the caret, even when no partner was found and the
    // caret stayed put.
    return true;
}

bool TMarkupAssist::SelectElement() {
    if (!Active() || *kind_ == DocumentKind::CSS) return false;
    TTagPairs pairs(Source(), &index_);
    const TBufferCoord b = editor_.SelBeginPos(), e = editor_.SelEndPos();
    const std::optional<TTagPairs::Element> el =
        pairs.ElementAround(TTextPos{b.Line - 1, b.Column - 1}, TTextPos{e.Line - 1, e.Column - 1}, kUnboundedSearch);
    if (!el) return false;
    Busy busy(depth_);
    // Selects from the opening tag's start to the closing tag's end.
    editor_.SetSelection(Coord(StartOf(el->Open)), Coord(EndOf(el->Close)));
    return true;
}

// ---------------------------------------------------------------- abbreviations

bool TMarkupAssist::ExpandAbbreviation() {
    if (!editable() || !Source().IsHtml() || editor_.HasSelection()) return false;
    const TTextPos at = Caret();
    const std::string_view line = editor_.LineText(at.Line + 1);
    if (at.Pos > static_cast<int>(line.size())) return false;
    const TMarkupContext ctx = QueryMarkupContext(Source(), at);
    if (ctx.Zone != TMarkupZone::Text) return false;
    // The abbreviation begins after the last tag of the line before the caret.
    int from = 0;
    Source().Tokens(at.Line, [&](const TMarkupToken& t) {
        if (t.Start >= at.Pos) return false;
        // from ends as the end of the last non-text, non-space token that starts before the caret,
        // capped at the caret.
        if (t.Class != TMarkupClass::Text && t.Class != TMarkupClass::Space) from = std::min(t.End, at.Pos);
        return true;
    });
    const std::string_view before = line.substr(0, static_cast<size_t>(at.Pos));
    const size_t start = AbbreviationStart(before, static_cast<size_t>(from));
    if (start >= before.size()) return false;
    const std::string_view abbreviation = before.substr(start);
    index_.Refresh();
    // A bare word expands only when it names a known or void element, so ordinary words in text
    // stay as they are on Tab.
    if (IsBareName(abbreviation) && !index_.Find(abbreviation) && !IsVoidElement(abbreviation)) return false;

    TAbbreviationOptions o;
    size_t indent = 0;
    while (indent < line.size() && IsBlank(static_cast<unsigned char>(line[indent]))) ++indent;
    // The line's leading blanks, but no further than the abbreviation's start.
    o.LineIndent.assign(line.substr(0, std::min(indent, start)));
    // TabWidth spaces, clamped to 1..4: a TabWidth of 8 gives four spaces.
    o.IndentUnit.assign(static_cast<size_t>(std::clamp(editor_.TabWidth(), 1, 4)), ' ');
    o.UpperCaseImplied = settings_.UpperCaseTags;
    o.IsVoid = [this](std::string_view name) { return index_.IsVoid(name); };
    o.IsBoolean = [this](std::string_view name) {
        const std::optional<TAttributeInfo> a = index_.Attribute("", name);
        return a && a->Kind == TAttributeKind::Boolean;
    };
    o.Defaults = [this](std::string_view name) {
        // The library's preset values, and the file an element points to (the
        // focused row when it takes a file, but for script and style content).
        std::vector<std::pair<std::string, std::string>> out;
        const TTagInfo* t = index_.Find(name);
        if (!t) return out;
        for (const auto& p : t->Presets) out.push_back(p);
        // Raw-text elements and elements without a first attribute get only the presets.
        if (t->FirstAttribute.empty() || IsRawTextElement(t->Name)) return out;
        for (const TAttributeInfo& a : t->Attributes) {
            if (!SameName(a.Name, t->FirstAttribute) || a.Kind != TAttributeKind::File) continue;
            bool have = false;
            for (const auto& p : out) have = have || SameName(p.first, a.Name);
            if (!have) out.emplace_back(a.Name, "");
        }
        return out;
    };
    const TAbbreviationResult r = pelm::ExpandAbbreviation(abbreviation, o);
    if (!r.Ok()) return false;

    Busy busy(depth_);
    const TBufferCoord from1{static_cast<int>(start) + 1, at.Line + 1};
    editor_.SetSelection(from1, editor_.CaretPos());
    editor_.SetSelectedText(r.Text);
    const TBufferCoord end = editor_.CaretPos();
    stops_ = Stops{};
    for (const auto& [row, byte] : r.Stops)
        stops_.places.push_back(TBufferCoord{(row == 0 ? static_cast<int>(start) : 0) + byte + 1, at.Line + 1 + row});
    if (stops_.places.empty()) {
        editor_.SetCaretPos(end);
        return true;
    }
    // The first stop takes the caret; tracking stays on only when more stops remain.
    stops_.current = stops_.places.front();
    stops_.places.erase(stops_.places.begin());
    stops_.active = !stops_.places.empty();
    editor_.SetCaretPos(stops_.current);
    return true;
}

bool TMarkupAssist::NextTabStop() {
    if (!stops_.active) return false;
    const TBufferCoord c = editor_.CaretPos();
    // The caret must still be within the current stop's span, from its column to that column
    // shifted by what was typed there, which is negative after deletions.
    const int lo = stops_.current.Column + std::min(0, stops_.typed);
    const int hi = stops_.current.Column + std::max(0, stops_.typed);
    if (c.Line != stops_.current.Line || c.Column < lo || c.Column > hi) {
        stops_.active = false;  // the user went elsewhere
        return false;
    }
    stops_.current = stops_.places.front();
    stops_.places.erase(stops_.places.begin());
    stops_.typed = 0;
    stops_.active = !stops_.places.empty();
    Busy busy(depth_);
    editor_.SetCaretPos(stops_.current);
    return true;
}

void TMarkupAssist::trackStops(TCodeEditorCommand command) {
    if (!stops_.active) return;
    if (command == ecTab || command == ecNone) return;
    const TBufferCoord c = editor_.CaretPos();
    const bool typing = command == ecChar || command == ecDeleteLastChar || command == ecDeleteChar;
    // Any other command, a move to another line or a change in the number of lines ends the
    // tracking.
    if (!typing || c.Line != stops_.current.Line || caretBefore_.Line != c.Line ||
        editor_.Lines().Count() != linesBefore_) {
        stops_.active = false;
        return;
    }
    // The places after this one on its line move with what was typed.
    const int delta = c.Column - caretBefore_.Column;
    // Places on the same line at or after the current stop move with the edit: typing three
    // characters at a stop in column 10 moves a stop at column 20 to 23.
    for (TBufferCoord& p : stops_.places)
        if (p.Line == c.Line && p.Column >= stops_.current.Column) p.Column += delta;
    stops_.typed += delta;
}

}  // namespace pelm
