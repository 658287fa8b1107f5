/*
 * Wraps one Hunspell object loaded from an .aff and a .dic file and keeps every word at its
 * interface in UTF-8. The constructor records the dictionary's declared encoding unless it is a
 * UTF-8 spelling. Check, Suggest and Add then pass words in through toDictionary, and Suggest
 * passes its results back through fromDictionary. Both go through Convert, which reports failure
 * instead of throwing, so a word the encoding cannot hold is rejected, dropped or not added.
 */
#include "core/check/HunspellDictionary.h"

#include <cerrno>
#include <fstream>
#include <hunspell/hunspell.hxx>

#include "core/encoding/Iconv.h"

namespace pelm {

namespace {

// Called before Hunspell loads the files, so a missing or unreadable file gives an ECheckError
// that names it.
void RequireReadable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ECheckError("Cannot open dictionary file \"" + path + "\"");
}

bool Convert(const std::string& to, const std::string& from, const std::string& in, std::string& out) {
    try {
        encoding::Iconv cd(to, from);
        // Leaves room for each input byte to grow to four output bytes, plus slack; if the output
        // still does not fit, input is left over and the conversion counts as failed.
        std::string buf(in.size() * 4 + 16, '\0');
        const char* src = in.data();
        size_t srcLeft = in.size();
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        if (!cd.Convert(src, srcLeft, dst, dstLeft) || srcLeft != 0) return false;
        // dstLeft is what the converter left unfilled, so this cuts buf to the bytes actually
        // written.
        buf.resize(buf.size() - dstLeft);
        out = std::move(buf);
        return true;
    } catch (const EError&) {
        return false;
    }
}

}  // namespace

THunspellDictionary::THunspellDictionary(const std::string& affPath, const std::string& dicPath) {
    RequireReadable(affPath);
    RequireReadable(dicPath);
    hunspell_ = std::make_unique<Hunspell>(affPath.c_str(), dicPath.c_str());
    const std::string enc = hunspell_->get_dict_encoding();
    // These spellings leave encoding_ empty and words pass through unchanged; any other name must
    // be one iconv can convert to UTF-8.
    if (enc != "UTF-8" && enc != "utf-8" && enc != "UTF8") {
        if (!encoding::Iconv::Supports(enc, "UTF-8"))
            throw ECheckError("Unknown dictionary encoding " + enc + " in \"" + affPath + "\"");
        encoding_ = enc;
    }
}

THunspellDictionary::~THunspellDictionary() = default;

std::string THunspellDictionary::AffPath(const std::string& folder, const std::string& lang) {
    return folder + "/" + lang + ".aff";
}

std::string THunspellDictionary::DicPath(const std::string& folder, const std::string& lang) {
    return folder + "/" + lang + ".dic";
}

bool THunspellDictionary::toDictionary(const std::string& utf8, std::string& out) const {
    if (encoding_.empty()) {
        out = utf8;
        return true;
    }
    return Convert(encoding_, "UTF-8", utf8, out);
}

bool THunspellDictionary::fromDictionary(const std::string& word, std::string& out) const {
    if (encoding_.empty()) {
        out = word;
        return true;
    }
    return Convert("UTF-8", encoding_, word, out);
}

bool THunspellDictionary::Check(const std::string& word) const {
    std::string w;
    // A word the dictionary cannot even spell is not one of its words.
    if (!toDictionary(word, w)) return false;
    return hunspell_->spell(w);
}

std::vector<std::string> THunspellDictionary::Suggest(const std::string& word, size_t max) const {
    std::vector<std::string> result;
    std::string w;
    if (!toDictionary(word, w)) return result;
    for (const std::string& s : hunspell_->suggest(w)) {
        // Tested before converting, so suggestions dropped by fromDictionary do not use up max;
        // max 0 gives an empty result.
        if (result.size() >= max) break;
        std::string u;
        if (fromDictionary(s, u)) result.push_back(std::move(u));
    }
    return result;
}

void THunspellDictionary::Add(const std::string& word) {
    std::string w;
    if (toDictionary(word, w)) hunspell_->add(w);
}

}  // namespace pelm
