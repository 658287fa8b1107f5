#pragma once
// The user's own words: a plain UTF-8 file, one word a line, that "Добавить в
// словарь" adds to. Reading skips blank lines, a byte-order mark and the CR of
// CR LF line ends; adding rewrites the file safely with the new word last.
#include <string>
#include <unordered_set>
#include <vector>

namespace pelm {

class TPersonalWordList {
public:
    explicit TPersonalWordList(std::string fileName = {}) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }
    // Reads the file; a missing file is an empty list. Throws EError when
    // the file exists but cannot be read.
    void Load();
    bool Contains(const std::string& word) const { return set_.count(word) != 0; }
    // Adds a word and writes the file; throws EError (the list unchanged)
    // when it cannot be written. A word already there, or one holding a
    // blank or a line break, adds nothing and writes nothing.
    void Add(const std::string& word);
    const std::vector<std::string>& Words() const { return words_; }

private:
    std::string fileName_;
    std::vector<std::string> words_;  // in file order
    std::unordered_set<std::string> set_;
};

}  // namespace pelm
