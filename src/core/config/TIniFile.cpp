/*
 * Forwards every read and write of one INI file to the profile store by file name, keeping no
 * content of its own. Reads fall back to the caller's default. Any write the store reports as
 * failed throws EError naming the file.
 */
#include "core/config/TIniFile.h"

#include "core/platform/Convert.h"
#include "core/platform/ProfileStore.h"

namespace pelm {

std::string TIniFile::IniRead(const std::string& section, const std::string& key, const std::string& def) const {
    return profile::GetString(fileName_, section, key, def);
}

int TIniFile::IniReadNumber(const std::string& section, const std::string& key, int def) const {
    std::string text = profile::GetString(fileName_, section, key, "");
    // A missing key is fetched as the empty string and handed to StrToIntDef, so an absent key and
    // text that is no number both end in def.
    return StrToIntDef(text, def);
}

void TIniFile::writeFailed() const { throw EError(Format("Unable to write to %s", fileName_.c_str())); }

void TIniFile::IniWrite(const std::string& section, const std::string& key, const std::string& value) {
    if (!profile::WriteString(fileName_, section, std::string_view(key), std::string_view(value))) writeFailed();
}

void TIniFile::IniWriteNumber(const std::string& section, const std::string& key, int value) {
    IniWrite(section, key, std::to_string(value));
}

void TIniFile::IniReadPairs(const std::string& section, std::vector<std::string>& list) const {
    list.clear();
    // The list is cleared first, so a section with no keys leaves it empty rather than holding the
    // previous caller's entries.
    for (const auto& [name, value] : profile::GetPairs(fileName_, section)) list.push_back(name + "=" + value);
}

void TIniFile::IniClearSection(const std::string& section) {
    // No key and no value address the section as a whole; a failed clear throws just like a failed
    // write.
    if (!profile::WriteString(fileName_, section, std::nullopt, std::nullopt)) writeFailed();
}

void TIniFile::IniWriteSection(const std::string& section,
                               const std::vector<std::pair<std::string, std::string>>& pairs) {
    if (!profile::WriteSection(fileName_, section, pairs)) writeFailed();
}

void TIniFile::IniRemoveKey(const std::string& section, const std::string& key) {
    // A key with no value removes that one key; the rest of the section stays.
    if (!profile::WriteString(fileName_, section, std::string_view(key), std::nullopt)) writeFailed();
}

}  // namespace pelm
