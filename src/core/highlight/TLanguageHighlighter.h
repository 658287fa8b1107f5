#pragma once
// The base of the language highlighters built on the kit: it makes the
// attributes from the language's tables, answers the kind's attribute, the
// roles, the word characters, the language name and the filter from them. A
// language adds its states and its scanning routines over the scanning
// context, and gets its scanning loop from TLanguageScanner below.
#include <memory>
#include <vector>

#include "core/highlight/TCustomHighlighter.h"
#include "core/highlight/TLanguageSpec.h"

namespace pelm {

class TLanguageHighlighter : public TCustomHighlighter {
public:
    explicit TLanguageHighlighter(const TLanguageSpec& tables);

    const TLanguageSpec& Tables() const { return spec_; }
    // The attribute created from row i of the language's attribute table.
    THighlighterAttributes* Attribute(int i) const { return byRow_[static_cast<size_t>(i)]; }
    int TokenKindCount() const { return static_cast<int>(spec_.kinds.size()); }

    // The values the main window's configuration gives this highlighter,
    // applied as one configuration: subscribers hear of it once, at the end.
    virtual void ApplyMainWindowColours();

    THighlighterAttributes* RoleAttribute(int role) const override;
    // The language's word characters; in UTF-8 every byte of 128 or more
    // continues a word too, so that any letter does.
    TCharSet WordCharSet() const override;
    std::string LanguageName() const override { return spec_.languageName; }
    bool IsFilterStored() const override { return DefaultFilter() != spec_.builtInFilter; }

    bool AtLineEnd() const override { return kind_ == spec_.endOfLineKind; }
    int TokenKind() const override { return kind_; }
    THighlighterAttributes* TokenAttribute() const override { return kindAttri_[static_cast<size_t>(kind_)]; }

private:
    const TLanguageSpec& spec_;
    std::vector<THighlighterAttributes*> byRow_;      // by attribute row
    std::vector<THighlighterAttributes*> kindAttri_;  // by kind
    THighlighterAttributes* roles_[6] = {};
};

// The scanning loop of a language, in place of a virtual call per token.
// Language scans exactly one token from the current position in its
// ScanToken (its state first, then the routine of the current character); it
// may forget what it kept of the line before in a LineStarted, and declares
// KeepsNoState when no line leaves a state behind. A scan to the line's end
// wants the end state only, so it leaves out the keyword lookups. Language
// befriends this class and declares the instantiation extern in its header;
// its source file includes LanguageScanner.h and makes the instantiation
// there, so that ScanToken is inlined into the loop.
template <class Language>
class TLanguageScanner : public TLanguageHighlighter {
public:
    void StartLine(std::string_view text, int lineIndex) final;
    void NextToken() final;
    void ScanToLineEnd() final;

protected:
    using TLanguageHighlighter::TLanguageHighlighter;

private:
    Language& self() { return static_cast<Language&>(*this); }
};

}  // namespace pelm
