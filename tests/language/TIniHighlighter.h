#pragma once
// Highlighter for settings files of sections and key=value lines, with
// comment lines starting with ';' or '#'. It exists to try the language
// registry's seams: a build with PELM_EXTRA_LANGUAGE adds it after the
// program's own languages; the program never ships it.
#include <cstdint>

#include "core/highlight/TLanguageHighlighter.h"

namespace pelm {

class TIniHighlighter : public TLanguageScanner<TIniHighlighter> {
public:
    enum TTokenKind : int {
        tkComment = 0,
        tkSection = 1,
        tkKey = 2,
        tkNull = 3,  // end of line
        tkSpace = 4,
        tkSymbol = 5,  // the '=' between key and value
        tkValue = 6,
    };
    static constexpr int KindCount = 7;
    // No line leaves anything behind for the next one.
    static constexpr bool KeepsNoState = true;

    enum TAttributeRow : int { atComment, atSection, atKey, atSpace, atSymbol, atValue };
    static const TLanguageSpec Language;
    static constexpr const char* BuiltInFilter = "Settings files (*.ini)|*.ini";

    TIniHighlighter();

    void ResetState() override {}
    void SetState(uint32_t) override {}
    uint32_t GetState() const override { return 0; }

private:
    friend class TLanguageScanner<TIniHighlighter>;
    void LineStarted() {
        lineStart_ = true;
        inValue_ = false;
    }
    void ScanToken();

    // Nothing but blanks before the scan position on this line.
    bool lineStart_ = true;
    // After the line's '='.
    bool inValue_ = false;
};

extern template class TLanguageScanner<TIniHighlighter>;

}  // namespace pelm
