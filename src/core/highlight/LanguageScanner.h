#pragma once
// The loop of TLanguageScanner, for the source file of a language only: it
// includes this header before its explicit instantiation, so that the
// language's ScanToken is inlined here and nowhere else is a copy made.
#include <string>

#include "core/highlight/TLanguageHighlighter.h"

namespace pelm {

template <class Language>
void TLanguageScanner<Language>::StartLine(std::string_view text, int lineIndex) {
    KeepLine(text, lineIndex);
    if constexpr (requires(Language& l) { l.LineStarted(); }) self().LineStarted();
    BeginToken();
    self().ScanToken();
}

template <class Language>
void TLanguageScanner<Language>::NextToken() {
    BeginToken();
    self().ScanToken();
}

template <class Language>
void TLanguageScanner<Language>::ScanToLineEnd() {
    if constexpr (requires { requires Language::KeepsNoState; }) {
        // The end state is the same whatever the tokens: only the end token
        // is left to reach.
        if (kind_ != Language::tkNull) {
            run_ += static_cast<int>(std::char_traits<char>::length(line_ + run_));
            BeginToken();
            kind_ = Language::tkNull;
        }
    } else {
        lookUpWords_ = false;
        while (kind_ != Language::tkNull) {
            BeginToken();
            self().ScanToken();
        }
        lookUpWords_ = true;
    }
}

}  // namespace pelm
