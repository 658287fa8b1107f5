/*
 * Reads a file's state with stat, following links, and lets TDiskWatch compare it with the state
 * remembered at the last load or save. ChangeToAsk also skips states already asked about or kept;
 * ChangeBeforeSave skips only kept ones.
 */
#include "core/platform/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

namespace pelm {

std::optional<FileIdentity> IdentityOfFile(const std::string& fileName) {
    struct stat st;
    FileIdentity id;
    if (::stat(fileName.c_str(), &st) != 0) {
        // A missing file or a path part that is no folder still gives an identity with exists
        // false; any other stat error gives nullopt.
        if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
        // A link that leads nowhere is still a link: writing "the file" would
        // create the one it names.
        struct stat self;
        id.link = ::lstat(fileName.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
        return id;
    }
    id.exists = true;
    struct stat self;
    // stat followed the link, so only lstat tells whether the name itself is one.
    id.link = ::lstat(fileName.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<uint64_t>(st.st_size);
    id.mtimeSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    id.mtimeNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return id;
}

void TDiskWatch::Remember(const std::optional<FileIdentity>& now) {
    // A state that cannot be told leaves nothing to compare with.
    known_ = now;
    asked_.reset();
    kept_.reset();
}

void TDiskWatch::Clear() {
    known_.reset();
    asked_.reset();
    kept_.reset();
}

DiskChange TDiskWatch::ChangeToAsk(const std::optional<FileIdentity>& now) const {
    // By this point now holds a value, so an unset asked_ or kept_ never equals it.
    if (!known_ || !now || *now == *known_ || now == asked_ || now == kept_) return DiskChange::None;
    return now->exists ? DiskChange::Changed : DiskChange::Vanished;
}

DiskChange TDiskWatch::ChangeBeforeSave(const std::optional<FileIdentity>& now) const {
    if (!known_ || !now || *now == *known_ || now == kept_) return DiskChange::None;
    return now->exists ? DiskChange::Changed : DiskChange::Vanished;
}

}  // namespace pelm
