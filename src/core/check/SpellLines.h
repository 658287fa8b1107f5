#pragma once
// Spell checking of a document's lines: the misspelt words of each line
// checked, kept per line until the line changes (or the state it starts in,
// or the checker's words), so that painting only reads them. The caller
// decides which lines are checked and when (the lines in view, in idle time);
// CheckLines stops at a deadline and goes on where it stopped next time.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/check/CheckText.h"
#include "core/check/ProseSpans.h"
#include "core/check/SpellChecker.h"
#include "core/document/DocumentKind.h"
#include "core/editor/TCodeEditTypes.h"
#include "core/platform/ListenerList.h"

namespace pelm {

class TCodeEditStringList;
class TCustomCodeEdit;
class TLanguageHighlighter;

// A misspelt word: bytes [start, start + length) of its line (0-based start).
struct TMisspelling {
    int start;
    int length;
    friend bool operator==(const TMisspelling&, const TMisspelling&) = default;
};

class TSpellLines {
public:
    using Clock = std::chrono::steady_clock;
    // At most this many lines keep results; beyond it those farthest from the
    // lines being checked are dropped.
    static constexpr size_t MaxCachedLines = 4096;

    TSpellLines(TCodeEditStringList& lines, TSpellChecker& checker);
    ~TSpellLines();
    TSpellLines(const TSpellLines&) = delete;
    TSpellLines& operator=(const TSpellLines&) = delete;

    // The document's language (the highlighter attached to its editor, nullptr
    // for none: nothing is checked) and character model. Drops every result.
    void SetLanguage(TLanguageHighlighter* highlighter, DocumentKind kind, TTextModel model);
    TTextModel Model() const { return model_; }

    // Checks the lines first..last (1-based) without a current result, until
    // the deadline; true when every one of them has one.
    bool CheckLines(int first, int last, Clock::time_point deadline);
    // The misspelt words of a line (1-based) as last checked, or nullptr when
    // the line has no result (never checked, or changed since).
    const std::vector<TMisspelling>* Misspellings(int line) const;
    // Whether the line's result is current (checked since its last change).
    bool Current(int line);

    // The misspelt word at a byte column (1-based) of a line, if any, with
    // its text and script for the suggestions.
    std::optional<TWord> MisspeltWordAt(int line, int column);
    // The first misspelt word starting at or after a position, checking the
    // lines on the way. Without one before the deadline, nullopt, and
    // *stoppedAt (when given) is the first line not checked (Count + 1 when
    // the text ended).
    std::optional<TWord> FindNext(TBufferCoord from, Clock::time_point deadline, int* stoppedAt = nullptr,
                                  int* foundLine = nullptr);

    // Every result dropped (the checker's words changed).
    void Forget() { entries_.clear(); }
    size_t CachedLines() const { return entries_.size(); }
    // Grows with every line checked, so that a view knows when to repaint.
    unsigned Checks() const { return checks_; }

private:
    struct Entry {
        uint32_t startState;
        uint8_t raw;
        unsigned generation;
        std::vector<TMisspelling> words;
    };
    // The state line index (0-based) starts in; false when the raw-text
    // states are not known that far before the deadline.
    bool startOf(int index, Clock::time_point deadline, uint32_t& state, uint8_t& raw);
    // The words to check of a line.
    void words(int index, uint32_t state, uint8_t raw, std::vector<TWord>& out);
    const Entry& check(int index, uint32_t state, uint8_t raw);
    void trim(int first, int last);
    void shift(int from, int by);
    void erase(int first, int end);

    TCodeEditStringList& lines_;
    TSpellChecker& checker_;
    TLanguageHighlighter* highlighter_ = nullptr;
    std::optional<TProseKinds> kinds_;
    TTextModel model_ = TTextModel::Cp1251;
    TRawTextStates raw_;
    std::map<int, Entry> entries_;  // by 0-based line index
    std::vector<TListenerToken> tokens_;
    unsigned checks_ = 0;
};

// Replaces the bytes [start, start + length) of a line (1-based) of the
// editor with a UTF-8 text, converted to the document's model, as one undoable
// edit that leaves the caret after it. False (nothing changed) when the text
// has characters the model cannot hold.
bool ReplaceWord(TCustomCodeEdit& editor, int line, int start, int length, const std::string& utf8, TTextModel model);

}  // namespace pelm
