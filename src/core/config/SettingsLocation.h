#pragma once
#include <string>

#include "core/platform/UserFolders.h"

namespace pelm {

// The settings file: "pelm.ini" in the program's folder when that folder can be
// written, else the user's own settings file (below). programDir ends with "/".
std::string SettingsFileName(const std::string& programDir, FolderCheck* check = nullptr);

// The user's own settings file, $XDG_CONFIG_HOME/pelm/pelm.ini (default
// ~/.config/pelm/pelm.ini, the home folder taken from the password database
// when HOME is not set); its folder is made (0700) when missing. Empty when
// that folder cannot be the user's own (another user's, open to others' writes,
// no home folder known): check, when given, tells why.
std::string UserSettingsFileName(FolderCheck* check = nullptr);

// A file of the user's own in the same folder ($XDG_CONFIG_HOME/pelm/name),
// made and checked as UserSettingsFileName's; empty when the folder is refused.
std::string UserConfigFileName(const std::string& name, FolderCheck* check = nullptr);

// The folder UserSettingsFileName keeps the file in ("" without a home folder).
std::string UserSettingsFolder();

}  // namespace pelm
