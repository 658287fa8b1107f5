#pragma once
// The spell checker of the documents: a Russian and an English Hunspell
// dictionary (either may be missing or switched off), the user's own words,
// and the words skipped for this run of the program. A word goes to the
// dictionary of its script; a word whose dictionary is not there counts as
// correct.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/check/HunspellDictionary.h"
#include "core/check/PersonalWordList.h"
#include "core/check/WordSplitter.h"

namespace pelm {

class TSpellChecker {
public:
    static constexpr size_t MaxSuggestions = 8;
    // Where Debian puts the Hunspell dictionaries.
    static constexpr const char* SystemDictionaryFolder = "/usr/share/hunspell";

    // The dictionary of a script, or none (nullptr). Several checkers may
    // share one: the words added to it count for all of them.
    void SetDictionary(TWordScript script, std::shared_ptr<THunspellDictionary> dictionary);
    const THunspellDictionary* Dictionary(TWordScript script) const;
    bool HasDictionary() const { return ru_ || en_; }

    // The user's list; its words are given to both dictionaries as well, so
    // that their forms with a capital are accepted too.
    void SetPersonalWords(TPersonalWordList list);
    TPersonalWordList& PersonalWords() { return personal_; }

    bool IsCorrect(const TWord& word) const;
    // At most MaxSuggestions replacements from the word's dictionary.
    std::vector<std::string> Suggest(const TWord& word) const;
    // "Добавить в словарь": into the user's file (throws EError when it
    // cannot be written) and accepted at once.
    void AddToPersonal(const std::string& word);
    // "Пропустить": accepted until the program ends.
    void Ignore(const std::string& word);
    // Grows with every word added or skipped, so that cached results know
    // they may be out of date.
    unsigned Generation() const { return generation_; }

private:
    THunspellDictionary* dictionaryOf(TWordScript script) const {
        return script == TWordScript::Cyrillic ? ru_.get() : en_.get();
    }

    std::shared_ptr<THunspellDictionary> ru_;
    std::shared_ptr<THunspellDictionary> en_;
    TPersonalWordList personal_;
    std::unordered_set<std::string> ignored_;
    unsigned generation_ = 0;
};

}  // namespace pelm
