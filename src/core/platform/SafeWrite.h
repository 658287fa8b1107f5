#pragma once
// Writing a whole file so that the file the user had survives any failure.
//
// Two ways, chosen per file:
//  - replace: the content goes to a temporary file beside the target, which
//    gets the target's owner, group, extended attributes (ACLs included) and
//    permission bits, is synced and then renamed over the target. Used for a
//    new file and for an ordinary file whose every attribute the temporary
//    can carry.
//  - in place: a full copy of the target is written and synced first (beside
//    it, or in the user's state folder or the temporary folder when its
//    folder takes no new file), then the target itself is overwritten,
//    truncated to the new length and synced, and the copy removed. Used when
//    a rename would break something the user relies on: a file with several
//    hard links, a file whose folder refuses a temporary file (no write
//    permission, a read-only mount of the folder's file system, EPERM), and
//    a file whose owner, group or extended attributes the temporary cannot
//    take (another user's file in a shared folder, a security label).
//    A failed overwrite is undone from the copy; when even that fails, the
//    copy is kept and the error names it.
//
// A private file of the program's own (SafeWriteKind::PrivateFile: a recovery
// file) is always replaced, never written in place: it has no links or
// attributes to keep, and an in-place write would leave a copy of its text in
// a fallback folder. It is made readable and writable by its owner only
// (0600), whatever the old file or the user's mask allowed.
//
// Every file-system call goes through TFileSystem, which tests replace to
// fail any step.
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace pelm {

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* data, size_t size);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual off_t Seek(int fd, off_t offset, int whence);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual int Ftruncate(int fd, off_t length);
    virtual int Fchown(int fd, uid_t uid, gid_t gid);
    virtual int Fchmod(int fd, mode_t mode);
    virtual ssize_t Flistxattr(int fd, char* list, size_t size);
    virtual ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size);
    virtual int Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags);
};

// The file system the saves use; SetFileSystem(nullptr) restores the real one.
// Saves on other threads (the recovery writer's) see the change at once.
TFileSystem& FileSystem();
void SetFileSystem(TFileSystem* fs);

// Writes all of data to fd through FileSystem(), retrying short writes;
// false with errno set on failure.
bool WriteAllTo(int fd, const char* data, size_t size);

// The file a save must write: a symbolic link is followed to its target, so
// the link stays a link.
std::string SaveTargetOf(const std::string& fileName);

enum class SafeWriteMethod { Replace, InPlace };

enum class SafeWriteKind {
    // A user's document or settings: the method chosen per file as above; a
    // new file gets the permissions of the user's mask.
    UserFile,
    // A file of the program's own holding private text: replaced only, 0600.
    PrivateFile,
};

struct SafeWriteResult {
    // 0 when the file was written; otherwise the reason (errno).
    int error = 0;
    // The failure happened before any content was written (creating the
    // temporary file, opening the target, a read-only target, the rename):
    // "cannot create"; otherwise "cannot write".
    bool createFailed = false;
    // In place only: the overwrite failed and could not be undone; the file's
    // previous bytes are in this file.
    std::string keptBackup;
    SafeWriteMethod method = SafeWriteMethod::Replace;
    // The written file's status, when error is 0.
    struct stat written {};
};

// Writes the content produced by content(fd) (which writes the whole content
// with WriteAllTo and returns false with errno set on failure) to target,
// which must already be the resolved save target; a symbolic link given as
// target is replaced by a file (the user chose to replace the link). A user's
// file marked read-only (no write bit, or no write access) is refused with
// EACCES and left alone.
SafeWriteResult SafeWriteFile(const std::string& target, const std::function<bool(int fd)>& content,
                              SafeWriteKind kind = SafeWriteKind::UserFile);

// A new file of the program's own, made exclusively: its name is prefix, six
// random letters and digits, then suffix; it is never a file that was there
// before and never reached through a symbolic link (O_CREAT | O_EXCL |
// O_NOFOLLOW), and it is readable and writable by its owner only. The open
// descriptor is returned (-1 with errno set on failure), the name and the
// file's identity in file.
struct TOwnFile {
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    bool Empty() const { return path.empty(); }
};
int CreateOwnFile(const std::string& prefix, const std::string& suffix, TOwnFile& file);
// Removes file only while its name still leads to that very file (the same
// device and inode, not a link put in its place); false when it does not or
// the removal fails. file is emptied either way.
bool RemoveOwnFile(TOwnFile& file);

// The temporary files a replace writes beside target are named
// SaveTemporaryPrefix(target) + six random characters; the prefix names the
// writing process. SaveTemporaryWriter tells whether a file name in target's
// folder is such a temporary, and which process wrote it.
std::string SaveTemporaryPrefix(const std::string& target);
std::optional<long> SaveTemporaryWriter(const std::string& target, const std::string& name);
// Removes the temporaries of saves of target that a crash interrupted: ours
// (the user's) by their name, their writer gone and their lock free. Returns
// how many went.
int RemoveSaveLeftovers(const std::string& target);

// Where an in-place save keeps its copy when the file's own folder takes no
// new file: $XDG_STATE_HOME/pelm/backup (~/.local/state/pelm/backup), then
// $TMPDIR or /tmp.
std::vector<std::string> FallbackBackupFolders();

}  // namespace pelm
