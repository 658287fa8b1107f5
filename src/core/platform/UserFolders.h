#pragma once
// The user's own folders: the home folder, and the private folders the
// program keeps its settings, recovery files and backups in.
//
// A private folder must be the user's alone: a folder another user owns, or
// one others may write into, could hold files planted there (a recovery file
// offered as the user's text, settings that name a program to start), so it
// is refused rather than used.
#include <string>

namespace pelm {

// $HOME when it is an absolute path; otherwise the home folder the password
// database gives the real user. Empty when neither is known: the caller has
// no home to use (never a shared folder such as /tmp in its place).
std::string UserHomeFolder();

// $<variable> when it is an absolute path, else UserHomeFolder() + fallback
// ("/.local/state"); empty when there is no home either.
std::string XdgFolder(const char* variable, const char* fallback);

enum class FolderProblem {
    None,
    NoHome,         // no folder could be named: no home folder is known
    CannotCreate,   // it is missing and could not be made (errno in the check's error)
    NotFolder,      // something else (a file, a link) has its name
    NotOwned,       // another user owns it
    OthersWrite,    // its group or other users may write into it
};

struct FolderCheck {
    FolderProblem problem = FolderProblem::None;
    int error = 0;  // errno of CannotCreate
    bool Ok() const { return problem == FolderProblem::None; }
};

// Makes folder when it is missing (with its missing parents, each 0700) and
// checks the folder itself: a directory, not a symbolic link, owned by the
// real user, writable by no other. An empty folder name is NoHome.
FolderCheck PreparePrivateFolder(const std::string& folder);
// The same check without making anything; a missing folder is CannotCreate
// with ENOENT.
FolderCheck CheckPrivateFolder(const std::string& folder);

// Why a file (its owner and mode as fstat/lstat gave them) must not be trusted
// as the user's own: NotOwned, OthersWrite or None.
FolderProblem ForeignFileProblem(unsigned owner, unsigned mode);

}  // namespace pelm
