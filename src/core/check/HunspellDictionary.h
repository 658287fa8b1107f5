#pragma once
// One Hunspell dictionary (an .aff and a .dic file). Words go in and come out
// as UTF-8; a dictionary written in another encoding gets them converted.
#include <memory>
#include <string>
#include <vector>

#include "core/platform/Errors.h"

class Hunspell;

namespace pelm {

// A dictionary that cannot be loaded.
class ECheckError : public EError {
public:
    using EError::EError;
};

class THunspellDictionary {
public:
    // Loads affPath and dicPath; throws ECheckError naming the file that is
    // missing or unreadable.
    THunspellDictionary(const std::string& affPath, const std::string& dicPath);
    ~THunspellDictionary();
    THunspellDictionary(const THunspellDictionary&) = delete;
    THunspellDictionary& operator=(const THunspellDictionary&) = delete;

    bool Check(const std::string& word) const;
    // At most max suggestions, best first; none that the dictionary's
    // encoding cannot give back as UTF-8.
    std::vector<std::string> Suggest(const std::string& word, size_t max) const;
    // Accepts the word from now on (for this object only; nothing is written).
    void Add(const std::string& word);

    // The files of language lang ("ru_RU") in folder: folder/lang.aff, .dic.
    static std::string AffPath(const std::string& folder, const std::string& lang);
    static std::string DicPath(const std::string& folder, const std::string& lang);

private:
    // Between UTF-8 and the dictionary's encoding; false when a character
    // has no place in the target.
    bool toDictionary(const std::string& utf8, std::string& out) const;
    bool fromDictionary(const std::string& word, std::string& out) const;

    std::unique_ptr<Hunspell> hunspell_;
    std::string encoding_;  // empty: UTF-8
};

}  // namespace pelm
