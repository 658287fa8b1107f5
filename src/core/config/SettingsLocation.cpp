/*
 * Picks where the settings live. The first choice is the program folder's pelm.ini when that
 * folder passes both a mode check and an access check for writing. Otherwise it is a file in the
 * user's config folder, prepared by PreparePrivateFolder, whose verdict is handed back through the
 * optional check pointer.
 */
#include "core/config/SettingsLocation.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pelm {

namespace {
// A folder counts only when it is a directory, has some write bit in its mode, and the process
// itself passes access(W_OK).
bool writableFolder(const std::string& dir) {
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
           ::access(dir.c_str(), W_OK) == 0;
}
}  // namespace

std::string SettingsFileName(const std::string& programDir, FolderCheck* check) {
    // An empty programDir is tested as the current folder, and the name returned is then the bare
    // "pelm.ini", relative to it.
    if (writableFolder(programDir.empty() ? std::string(".") : programDir)) return programDir + "pelm.ini";
    return UserSettingsFileName(check);
}

std::string UserSettingsFolder() {
    const std::string base = XdgFolder("XDG_CONFIG_HOME", "/.config");
    return base.empty() ? std::string() : base + "/pelm";
}

std::string UserSettingsFileName(FolderCheck* check) { return UserConfigFileName("pelm.ini", check); }

std::string UserConfigFileName(const std::string& name, FolderCheck* check) {
    const std::string dir = UserSettingsFolder();
    const FolderCheck found = PreparePrivateFolder(dir);
    if (check) *check = found;
    return found.Ok() ? dir + "/" + name : std::string();
}

}  // namespace pelm
