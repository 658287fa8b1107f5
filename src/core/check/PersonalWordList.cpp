/*
 * Keeps the user's words in memory twice, as words_ in file order and as set_ for lookup. Load
 * fills both from the file, and Add rewrites the whole file before it changes either of them.
 */
#include "core/check/PersonalWordList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/platform/Errors.h"
#include "core/platform/SafeWrite.h"

namespace pelm {

void TPersonalWordList::Load() {
    // Cleared first, so a reload never keeps old words, and a missing file (ENOENT) leaves the
    // list empty.
    words_.clear();
    set_.clear();
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return;
        throw EError("Cannot open file \"" + fileName_ + "\". " + std::strerror(errno));
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A duplicate keeps only its first place in words_.
        if (line.empty() || set_.count(line)) continue;
        set_.insert(line);
        words_.push_back(line);
    }
    if (in.bad()) throw EError("Cannot read file \"" + fileName_ + "\"");
}

void TPersonalWordList::Add(const std::string& word) {
    if (word.empty() || set_.count(word) || word.find_first_of(" \t\r\n") != std::string::npos) return;
    std::string text;
    // The file is rebuilt from words_ with the new word last, not appended to.
    for (const std::string& w : words_) text += w + "\n";
    text += word + "\n";
    const SafeWriteResult r = SafeWriteFile(SaveTargetOf(fileName_), [&](int fd) {
        return WriteAllTo(fd, text.data(), text.size());
    });
    if (r.error != 0)
        throw EError((r.createFailed ? "Cannot create file \"" : "Cannot write file \"") + fileName_ + "\". " +
                     std::strerror(r.error));
    // Updated only after a successful write, so a throw above leaves words_ and set_ as they were.
    words_.push_back(word);
    set_.insert(word);
}

}  // namespace pelm
