#pragma once
// The markup aids of one editor: they watch its commands (a command hook) and
// answer what the window asks. Typed ">" closes the tag, "</" completes the
// innermost element, a quote after "=" gets its partner, a change of an
// opening tag's name renames its closing tag in the same undo step, Tab
// expands an abbreviation (and then moves between its empty places); and on
// request: the completion list at the caret and accepting an entry, the tag
// pair at the caret, the jump to the partner tag, the element around the
// selection.
//
// Everything works through the editor's public edit operations (selection,
// SelectedText, caret, undo blocks), only in HTML, the HTML of PHP and (tags
// only) XML documents, only in normal selection mode and insert mode.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/config/AppOptions.h"
#include "core/document/DocumentKind.h"
#include "core/editor/TCodeEditTypes.h"
#include "core/editor/TCodeEditorCommand.h"
#include "core/markup/Completion.h"
#include "core/markup/TMarkupSource.h"
#include "core/markup/TagPairs.h"

namespace pelm {

class TCustomCodeEdit;
class TTagIndex;

struct TMarkupSettings : TMarkupSwitches {
    bool UpperCaseTags = true;  // the Case setting
};

class TMarkupAssist {
public:
    TMarkupAssist(TCustomCodeEdit& editor, TTagIndex& index);
    ~TMarkupAssist();
    TMarkupAssist(const TMarkupAssist&) = delete;
    TMarkupAssist& operator=(const TMarkupAssist&) = delete;

    // The document's kind; none switches every aid off.
    void SetKind(std::optional<DocumentKind> kind) { kind_ = kind; }
    std::optional<DocumentKind> Kind() const { return kind_; }
    TMarkupSettings& Settings() { return settings_; }
    TTagIndex& Index() { return index_; }
    // The source over the editor's document, up to date.
    TMarkupSource& Source();
    bool Active() const;

    // Told after a typed character went in (and whatever it brought along):
    // the window opens the completion list from here.
    std::function<void(char)> OnTyped;

    TTextPos Caret() const;
    TMarkupContext ContextAtCaret();

    // The completion list at the caret (empty where none applies).
    TCompletion CompletionAtCaret(const TCompletionSettings& settings);
    // Replaces the completion's word (it must still begin where it began, on
    // the caret's line) with the item's text, or with text when given (the
    // colour the mixer chose), as one undo step; the caret goes where the
    // item says, past a value's closing quote.
    bool Accept(const TCompletion& completion, const TCompletionItem& item, const std::string* text = nullptr);

    // The tag whose name holds the caret and its partner (none when the caret
    // is in no tag name, or the tag has no partner).
    std::optional<std::pair<TTagRef, TTagRef>> MatchingPair(size_t maxBytes = kTagSearchBytes);
    // Moves the caret to the partner of the tag whose name holds it; false
    // when the caret is in no tag name (the bracket match is then the caller's).
    bool JumpToPartner();
    // Selects the element around the selection (or the caret); again, its parent.
    bool SelectElement();
    // Expands the abbreviation before the caret; false when there is none.
    bool ExpandAbbreviation();
    // Moves to the next empty place of the last expansion; false when none is pending.
    bool NextTabStop();
    bool TabStopsPending() const { return stops_.active; }

private:
    static void hook(bool after, bool& handled, TCodeEditorCommand& command, char& ch, void* data, void* self);
    void before(bool& handled, TCodeEditorCommand command, char ch);
    void after(TCodeEditorCommand command, char ch);
    bool editable() const;
    void prepareRename(TCodeEditorCommand command, char ch);
    void finishRename();
    void insertAtCaret(const std::string& text, bool caretAfter);
    void trackStops(TCodeEditorCommand command);
    std::optional<TTagRef> tagAtCaret(TTagPairs& pairs);

    TCustomCodeEdit& editor_;
    TTagIndex& index_;
    TMarkupSource source_;
    std::optional<DocumentKind> kind_;
    TMarkupSettings settings_;
    int hookId_ = 0;
    int depth_ = 0;  // own edits running: the hook stays out of them

    // Set before a typed character, done after it.
    std::optional<std::string> pendingText_;
    bool pendingCaretAfter_ = false;
    struct Rename {
        bool active = false;
        int line = 0;       // 0-based line of the opening tag's name
        int nameStart = 0;
        std::string oldName;
        TTagRef partner;
        int lineLength = 0;
        int lineCount = 0;
    } rename_;
    // The last rename, so that a name emptied and typed anew keeps its partner.
    struct LastRename {
        bool valid = false;
        int line = 0;
        int nameStart = 0;
        TTagRef partner;  // its name as written now
        int lineCount = 0;
    } lastRename_;
    struct Stops {
        bool active = false;
        std::vector<TBufferCoord> places;  // the ones still ahead
        TBufferCoord current;              // the place the caret was sent to
        int typed = 0;                     // bytes typed there since
    } stops_;
    struct PairCache {
        bool valid = false;
        uint64_t editCount = 0;
        int line = 0;
        int start = 0;
        size_t maxBytes = 0;
        std::optional<DocumentKind> kind;
        std::optional<std::pair<TTagRef, TTagRef>> pair;
    } pairCache_;
    TBufferCoord caretBefore_;
    int linesBefore_ = 0;
};

}  // namespace pelm
