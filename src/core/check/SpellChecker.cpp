/*
 * Sends each word to the Russian or English dictionary by its script and keeps the personal words
 * fed into both dictionaries. Every change that can alter a result bumps generation_, which cached
 * line results compare against.
 */
#include "core/check/SpellChecker.h"

namespace pelm {

void TSpellChecker::SetDictionary(TWordScript script, std::shared_ptr<THunspellDictionary> dictionary) {
    (script == TWordScript::Cyrillic ? ru_ : en_) = std::move(dictionary);
    // Only the new dictionary gets the personal words here; nullptr leaves the script with no
    // dictionary, so its words count as correct.
    if (THunspellDictionary* d = dictionaryOf(script))
        for (const std::string& w : personal_.Words()) d->Add(w);
    ++generation_;
}

const THunspellDictionary* TSpellChecker::Dictionary(TWordScript script) const { return dictionaryOf(script); }

void TSpellChecker::SetPersonalWords(TPersonalWordList list) {
    personal_ = std::move(list);
    for (const std::string& w : personal_.Words()) {
        if (ru_) ru_->Add(w);
        if (en_) en_->Add(w);
    }
    ++generation_;
}

bool TSpellChecker::IsCorrect(const TWord& word) const {
    const THunspellDictionary* d = dictionaryOf(word.script);
    if (!d) return true;
    // These are exact byte matches against the skipped and personal words, tested before the
    // dictionary.
    if (ignored_.count(word.utf8) || personal_.Contains(word.utf8)) return true;
    return d->Check(word.utf8);
}

std::vector<std::string> TSpellChecker::Suggest(const TWord& word) const {
    const THunspellDictionary* d = dictionaryOf(word.script);
    if (!d) return {};
    return d->Suggest(word.utf8, MaxSuggestions);
}

void TSpellChecker::AddToPersonal(const std::string& word) {
    // Written first: if it throws, neither dictionary nor generation_ changes.
    personal_.Add(word);
    if (ru_) ru_->Add(word);
    if (en_) en_->Add(word);
    ++generation_;
}

void TSpellChecker::Ignore(const std::string& word) {
    ignored_.insert(word);
    ++generation_;
}

}  // namespace pelm
