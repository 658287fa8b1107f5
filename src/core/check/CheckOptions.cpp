/*
 * Reads and writes the Check section of the ini file as a TCheckOptions, holding each value within
 * what is offered.
 */
#include "core/check/CheckOptions.h"

#include <algorithm>

#include "core/config/TIniFile.h"

namespace pelm {

namespace {
constexpr const char* Section = "Check";
}

const std::vector<std::string>& TidyDoctypes() {
    static const std::vector<std::string> names = {"auto", "html5", "strict", "loose", "omit"};
    return names;
}

TCheckOptions ReadCheckOptions(const TIniFile& ini) {
    TCheckOptions o;
    o.spelling = ini.IniReadNumber(Section, "Spelling", 1) != 0;
    o.russian = ini.IniReadNumber(Section, "SpellRussian", 1) != 0;
    o.english = ini.IniReadNumber(Section, "SpellEnglish", 1) != 0;
    const std::string doctype = ini.IniRead(Section, "TidyDoctype", "auto");
    const auto& known = TidyDoctypes();
    // A doctype outside TidyDoctypes falls back to auto, so only listed names reach the options.
    o.tidy.doctype = std::find(known.begin(), known.end(), doctype) != known.end() ? doctype : "auto";
    // Out-of-range levels are pulled to the nearest bound: 7 reads as 3, and -1 as 0.
    o.tidy.accessibility = std::clamp(ini.IniReadNumber(Section, "TidyAccessibility", 0), 0, 3);
    o.tidy.showWarnings = ini.IniReadNumber(Section, "TidyWarnings", 1) != 0;
    return o;
}

void WriteCheckOptions(TIniFile& ini, const TCheckOptions& o) {
    // Spelling is written through WriteSpellingSwitch, so the full save and the single-switch save
    // use one key.
    WriteSpellingSwitch(ini, o.spelling);
    ini.IniWriteNumber(Section, "SpellRussian", o.russian ? 1 : 0);
    ini.IniWriteNumber(Section, "SpellEnglish", o.english ? 1 : 0);
    ini.IniWrite(Section, "TidyDoctype", o.tidy.doctype);
    ini.IniWriteNumber(Section, "TidyAccessibility", o.tidy.accessibility);
    ini.IniWriteNumber(Section, "TidyWarnings", o.tidy.showWarnings ? 1 : 0);
}

void WriteSpellingSwitch(TIniFile& ini, bool on) { ini.IniWriteNumber(Section, "Spelling", on ? 1 : 0); }

}  // namespace pelm
