#pragma once
// The settings of spell checking and of the HTML problem list, in section
// "Check" of pelm.ini: switches are on when non-zero.
//   Spelling=1           check spelling as the text is shown
//   SpellRussian=1       the Russian dictionary
//   SpellEnglish=1       the English dictionary
//   TidyDoctype=auto     auto, html5, strict, loose or omit
//   TidyAccessibility=0  0 (no accessibility checks) .. 3
//   TidyWarnings=1       list tidy's warnings, not only its errors
#include "core/check/TidyChecker.h"

namespace pelm {

class TIniFile;

struct TCheckOptions {
    bool spelling = true;
    bool russian = true;
    bool english = true;
    TTidyOptions tidy;
};

// The doctype values offered, in list order.
const std::vector<std::string>& TidyDoctypes();

// Missing or unknown values take their defaults.
TCheckOptions ReadCheckOptions(const TIniFile& ini);
void WriteCheckOptions(TIniFile& ini, const TCheckOptions& options);
// Only the spelling switch (the Service menu's item).
void WriteSpellingSwitch(TIniFile& ini, bool on);

}  // namespace pelm
