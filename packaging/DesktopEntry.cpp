// Writes the desktop entry from its template, with the languages of the
// program's registry in place of the markers:
//   @LANGUAGE_NAMES@     "HTML, CSS, XML, JavaScript, PHP, Perl"
//   @LANGUAGE_KEYWORDS@  "HTML;CSS;XML;JavaScript;PHP;Perl;"
//   @MIME_TYPES@         every language's MIME types, each followed by ";"
// Usage: pelm_desktop_entry TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/highlight/LanguageRegistry.h"

namespace {

void ReplaceAll(std::string& text, const std::string& marker, const std::string& value) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ReplaceAll(text, "@LANGUAGE_NAMES@", pelm::LanguageNames(", "));
    ReplaceAll(text, "@LANGUAGE_KEYWORDS@", pelm::LanguageNames(";") + ";");
    ReplaceAll(text, "@MIME_TYPES@", pelm::LanguageMimeTypes());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << argv[0] << ": cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
