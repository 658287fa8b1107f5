#pragma once
// Helpers of the spell-checking tests: a document of a kind with its
// highlighter attached, in either character model, and the checker with the
// system's dictionaries.
#include <memory>
#include <string>
#include <vector>

#include "core/check/SpellChecker.h"
#include "core/check/SpellLines.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/LanguageRegistry.h"

namespace spelltest {

// The text in a model: the tests write UTF-8, a 1251 document holds bytes.
std::string InModel(const std::string& utf8, pelm::TTextModel model);

// The Russian and English dictionaries of /usr/share/hunspell.
pelm::TSpellChecker& SystemChecker();

struct Document {
    Document(pelm::DocumentKind kind, const std::string& utf8Text, pelm::TTextModel model = pelm::TTextModel::Cp1251,
             pelm::TSpellChecker* checker = nullptr);
    ~Document();
    // The misspelt words of a line (1-based) as UTF-8, after checking every line.
    std::vector<std::string> Misspelt(int line);
    // Every word the checker is asked about in the whole text, in order.
    std::vector<std::string> CheckedWords();

    pelm::DocumentKind kind;
    pelm::TTextModel model;
    std::unique_ptr<pelm::TLanguageHighlighter> highlighter;
    pelm::TCustomCodeEdit editor;
    std::unique_ptr<pelm::TSpellLines> spell;
};

}  // namespace spelltest
