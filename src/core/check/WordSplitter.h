#pragma once
// Cuts the prose of a line into the words a spell checker is asked about.
//
// A word is a run of letters (Latin, with the accented Latin letters, or
// Cyrillic, with Ё/ё), inner hyphens and apostrophes joining letters
// ("кто-нибудь", "don't"). Not asked about, because they are names, codes or
// abbreviations rather than words: a run that also holds digits or '_'
// ("h1", "mp3", "my_var"); a single letter; a word of up to five letters all
// in capitals ("HTML", "МГУ"); a word with a capital inside a lower-case part
// ("iPhone", "getElementById"); a word right after '&', '#', '$', '%', '@' or
// '\'; and every word of a blank-delimited piece that is a web address or an
// e-mail address ("http://…", "www.…", "name@host").
#include <string>
#include <string_view>
#include <vector>

#include "core/check/CheckText.h"

namespace pelm {

// The dictionary a word goes to: any Cyrillic letter makes it Russian.
enum class TWordScript : unsigned char { Latin, Cyrillic };

struct TWord {
    int start;         // 0-based byte offset in the line
    int length;        // bytes
    std::string utf8;  // the word's text as UTF-8
    TWordScript script;
};

// Appends the words of the bytes [from, to) of a line to out.
void SplitWords(std::string_view line, int from, int to, TTextModel model, std::vector<TWord>& out);

// Whether c is a letter a word is made of (Latin or Cyrillic).
bool IsWordLetter(char32_t c);

}  // namespace pelm
