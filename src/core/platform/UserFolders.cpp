/*
 * Finds the user's home and XDG folders from the environment or the password database, and makes
 * and checks private folders. PreparePrivateFolder only creates a missing folder and its parents,
 * each 0700, then hands over to CheckPrivateFolder, which judges the folder's own lstat with
 * ForeignFileProblem, so a symbolic link in its place is NotFolder.
 */
#include "core/platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelm {

std::string UserHomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // getpwuid_r with a buffer of the size the system suggests, grown when short.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    // At most eight tries, doubling after each ERANGE: from 4096 bytes the last try asks with
    // 524288; still too short, the home is empty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct passwd entry;
        struct passwd* found = nullptr;
        const int err = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // No entry, another error or a relative home directory all end the search with no home.
        if (err == 0 && found && found->pw_dir && found->pw_dir[0] == '/') return found->pw_dir;
        break;
    }
    return std::string();
}

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const std::string home = UserHomeFolder();
    // fallback is appended unchanged: /home/u and /.local/state give /home/u/.local/state.
    return home.empty() ? std::string() : home + fallback;
}

FolderProblem ForeignFileProblem(unsigned owner, unsigned mode) {
    if (owner != static_cast<unsigned>(::getuid())) return FolderProblem::NotOwned;
    // Checked only once the owner is the real user, so NotOwned wins over OthersWrite.
    if (mode & (S_IWGRP | S_IWOTH)) return FolderProblem::OthersWrite;
    return FolderProblem::None;
}

FolderCheck CheckPrivateFolder(const std::string& folder) {
    FolderCheck check;
    if (folder.empty() || folder[0] != '/') {
        check.problem = FolderProblem::NoHome;
        return check;
    }
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) {
        check.problem = FolderProblem::CannotCreate;
        check.error = errno;
        return check;
    }
    if (!S_ISDIR(st.st_mode)) {
        check.problem = FolderProblem::NotFolder;
        return check;
    }
    check.problem = ForeignFileProblem(st.st_uid, st.st_mode);
    return check;
}

FolderCheck PreparePrivateFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return CheckPrivateFolder(folder);
    struct stat st;
    // Only a missing folder is made; any other lstat failure reaches the check, which reports it
    // as CannotCreate.
    if (::lstat(folder.c_str(), &st) != 0 && errno == ENOENT) {
        // The parents as they come: ~/.local may be anyone's choice of mode
        // (made 0700 when we make it); only the last folder is checked.
        for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
            ::mkdir(folder.substr(0, slash).c_str(), 0700);
        // Parents' failures are ignored and show up here; EEXIST lets a folder made meanwhile go
        // on to the check.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            FolderCheck check;
            check.problem = FolderProblem::CannotCreate;
            check.error = errno;
            return check;
        }
    }
    return CheckPrivateFolder(folder);
}

}  // namespace pelm
