/*
 * Builds the program's option set from the settings file, each value read with its default, and
 * holds the fixed list of theme names.
 */
#include "core/config/AppOptions.h"

#include "core/config/TIniFile.h"

#include <algorithm>

namespace pelm {

TAppOptions ReadAppOptions(const TIniFile& ini) {
    TAppOptions o;
    for (int k = 0; k < KindCount(); ++k) {
        const TKindTemplate& t = KindTemplate(static_cast<DocumentKind>(k));
        // One template path for each DocumentKind: the file name stored under the kind's key in
        // Templates, prefixed with the library folder.
        o.TemplatePath[static_cast<size_t>(k)] = "Library/Templates/" + ini.IniRead("Templates", t.key, t.defaultFile);
    }
    // Out-of-range values are clamped: -5 becomes 0 and 20000 becomes 9999. The tab width below is
    // stored as read.
    o.RightEdge = std::clamp(ini.IniReadNumber("Editor", "Polosa", 80), 0, kMaxRightEdge);
    o.ActiveLineColor = static_cast<uint32_t>(ini.IniReadNumber("Colors", "ActiveLine", 14811135));
    o.ShowLineNumbers = ini.IniReadNumber("Editor", "ShowLineNumbers", 1) != 0;
    o.TabWidth = ini.IniReadNumber("Editor", "TabWidth", 8);
    // WordWrap and Autocorrect are on only at exactly 1; the other switches are on at any value
    // but 0.
    o.WordWrap = ini.IniReadNumber("Editor", "WordWrap", 0) == 1;
    o.OpenHistory = std::clamp(ini.IniReadNumber("Editor", "OpenHistory", 4), 0, kMaxOpenHistory);
    o.Theme = ini.IniRead("Toolbars", "Theme", "Aluminum");
    o.Browser1Name = ini.IniRead("Browsers", "1_name", "Undefined");
    o.Browser2Name = ini.IniRead("Browsers", "2_name", "Undefined");
    ini.IniReadPairs("Autocorrect", o.Autocorrect);
    o.AutocorrectEnabled = ini.IniReadNumber("Editor", "Autocorrect", 1) == 1;
    o.UpperCaseTags = ini.IniReadNumber("Editor", "Case", 1) != 0;
    o.Markup.Completion = ini.IniReadNumber("Editor", "Completion", 1) != 0;
    o.Markup.AutoCloseTags = ini.IniReadNumber("Editor", "AutoCloseTags", 1) != 0;
    o.Markup.AutoCloseQuotes = ini.IniReadNumber("Editor", "AutoCloseQuotes", 1) != 0;
    o.Markup.MatchingTags = ini.IniReadNumber("Editor", "MatchingTags", 1) != 0;
    o.Markup.PairedRename = ini.IniReadNumber("Editor", "PairedRename", 1) != 0;
    o.Markup.Abbreviations = ini.IniReadNumber("Editor", "Abbreviations", 1) != 0;
    o.MatchingTagColor = static_cast<uint32_t>(
        ini.IniReadNumber("Colors", "MatchingTag", static_cast<int>(kDefaultMatchingTagColor)));
    return o;
}

const std::vector<std::string>& ThemeNames() {
    // Built on the first call and shared by every later caller.
    static const std::vector<std::string> names = {
        "Aluminum", "Athen",    "Default", "Dream",   "Eos",      "Miranda", "Office2003", "OfficeK",
        "OfficeXP", "Relifer",  "Stripes", "Tristan", "Tristan2", "Whidbey", "Xito"};
    return names;
}

}  // namespace pelm
