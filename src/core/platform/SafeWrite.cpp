#include "core/platform/SafeWrite.h"

#include <cerrno>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <dirent.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

#include "core/platform/UserFolders.h"

namespace pelm {

int TFileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t TFileSystem::Read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
ssize_t TFileSystem::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
off_t TFileSystem::Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int TFileSystem::Fsync(int fd) { return ::fsync(fd); }
int TFileSystem::Close(int fd) { return ::close(fd); }
int TFileSystem::Rename(const char* from, const char* to) { return ::rename(from, to); }
int TFileSystem::Unlink(const char* path) { return ::unlink(path); }
int TFileSystem::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int TFileSystem::Fchown(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }
int TFileSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
ssize_t TFileSystem::Flistxattr(int fd, char* list, size_t size) { return ::flistxattr(fd, list, size); }
ssize_t TFileSystem::Fgetxattr(int fd, const char* name, void* value, size_t size) {
    return ::fgetxattr(fd, name, value, size);
}
int TFileSystem::Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    return ::fsetxattr(fd, name, value, size, flags);
}

namespace {

TFileSystem gReal;
std::atomic<TFileSystem*> gCurrent{&gReal};

std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new file named prefix + six random characters + suffix, readable
// by us only. The name is returned in path; -1 with errno set on failure.
int createUnique(const std::string& prefix, std::string& path, const std::string& suffix = {}) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix;
        for (int i = 0; i < 6; ++i) path += letters[random() % (sizeof letters - 1)];
        path += suffix;
        int fd = FileSystem().Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The temporary file a replace writes: hidden, beside the target, named
// after this process and locked while it is open, so that a later program
// can tell a leftover of a writer that is gone (RemoveSaveLeftovers).
int createTemporaryBeside(const std::string& target, std::string& path) {
    const int fd = createUnique(SaveTemporaryPrefix(target), path);
    if (fd >= 0) (void)::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

void syncFolder(const std::string& folder) {
    int dfd = FileSystem().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) return;
    FileSystem().Fsync(dfd);
    FileSystem().Close(dfd);
}

// Copies from's bytes (from its start) over to's start; the number copied in
// copied. False with errno set on failure.
bool copyContent(int from, int to, off_t& copied) {
    copied = 0;
    if (FileSystem().Seek(from, 0, SEEK_SET) < 0 || FileSystem().Seek(to, 0, SEEK_SET) < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = FileSystem().Read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAllTo(to, buf, static_cast<size_t>(n))) return false;
        copied += n;
    }
}

// Gives the temporary file fd the extended attributes, owner, group and
// permission bits of the file source (whose status is st). False when any of them cannot be carried:
// the rename would lose it, so the file is written in place instead.
bool carryAttributes(const std::string& source, const struct stat& st, int fd) {
    TFileSystem& fs = FileSystem();
    int src = fs.Open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (src < 0) return false;
    bool ok = true;
    std::string names;
    ssize_t n = fs.Flistxattr(src, nullptr, 0);
    if (n > 0) {
        names.resize(static_cast<size_t>(n));
        n = fs.Flistxattr(src, names.data(), names.size());
        if (n >= 0) names.resize(static_cast<size_t>(n));
    }
    if (n < 0 && errno != ENOTSUP && errno != ENOSYS) ok = false;
    if (n < 0) names.clear();
    std::string value;
    for (size_t pos = 0; ok && pos < names.size();) {
        const char* name = names.c_str() + pos;
        pos += std::strlen(name) + 1;
        ssize_t size = fs.Fgetxattr(src, name, nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<size_t>(size));
            size = fs.Fgetxattr(src, name, value.data(), value.size());
        }
        if (size < 0) {
            // An attribute removed since the listing is no loss.
            if (errno != ENODATA) ok = false;
            continue;
        }
        if (fs.Fsetxattr(fd, name, value.data(), static_cast<size_t>(size), 0) != 0) ok = false;
    }
    fs.Close(src);
    if (!ok) return false;
    struct stat mine;
    if (::fstat(fd, &mine) != 0) return false;
    if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) && fs.Fchown(fd, st.st_uid, st.st_gid) != 0)
        return false;
    // After the owner, which may clear the set-id bits.
    return fs.Fchmod(fd, st.st_mode & 07777) == 0;
}

bool makeFolders(const std::string& path) {
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = path.find('/', slash + 1);
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

struct Backup {
    std::string path;
    int fd = -1;
    off_t size = 0;
};

// A synced copy of the file open as src, made beside it or, when its folder
// takes no copy, in a fallback folder. fd < 0 with errno set when no copy
// could be made anywhere.
Backup makeBackup(const std::string& target, int src) {
    TFileSystem& fs = FileSystem();
    std::vector<std::string> folders{dirOf(target)};
    for (const std::string& folder : FallbackBackupFolders()) folders.push_back(folder);
    int err = EACCES;
    for (size_t i = 0; i < folders.size(); ++i) {
        // A fallback folder is made only when it is needed.
        if (i > 0 && !makeFolders(folders[i])) {
            err = errno;
            continue;
        }
        const std::string prefix = folders[i] + (i == 0 ? "/." : "/") + baseOf(target) + ".pelm-backup-";
        Backup b;
        b.fd = createUnique(prefix, b.path);
        if (b.fd < 0) {
            err = errno;
            continue;
        }
        if (copyContent(src, b.fd, b.size) && fs.Fsync(b.fd) == 0) {
            syncFolder(dirOf(b.path));
            return b;
        }
        err = errno;
        fs.Close(b.fd);
        fs.Unlink(b.path.c_str());
    }
    errno = err;
    return {};
}

// Runs the content writer; an exception it raises (out of memory while
// converting the text) fails the write like an error of the system, so that
// the steps after it still clean up and undo.
bool writeContent(const std::function<bool(int)>& content, int fd) {
    try {
        return content(fd);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    } catch (...) {
        errno = EIO;
    }
    return false;
}

SafeWriteResult failure(int err, bool create, SafeWriteMethod method) {
    SafeWriteResult r;
    r.error = err ? err : EIO;
    r.createFailed = create;
    r.method = method;
    return r;
}

// Writes the content over the file itself, after a synced copy of it is safe.
SafeWriteResult writeInPlace(const std::string& target, const std::function<bool(int)>& content) {
    TFileSystem& fs = FileSystem();
    const SafeWriteMethod method = SafeWriteMethod::InPlace;
    int fd = fs.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return failure(errno, true, method);
    Backup backup = makeBackup(target, fd);
    if (backup.fd < 0) {
        const int err = errno;
        fs.Close(fd);
        return failure(err, true, method);
    }
    // The new content from the start, then the file cut to its length: a
    // failure part-way leaves the old bytes past what was written, and putting
    // the copy back needs no more room than the file already has.
    int err = 0;
    bool ok = fs.Seek(fd, 0, SEEK_SET) == 0 && writeContent(content, fd);
    off_t length = ok ? fs.Seek(fd, 0, SEEK_CUR) : -1;
    if (ok && length < 0) ok = false;
    if (ok && fs.Ftruncate(fd, length) != 0) ok = false;
    if (ok && fs.Fsync(fd) != 0) ok = false;
    if (!ok) err = errno ? errno : EIO;
    struct stat written {};
    if (ok && ::fstat(fd, &written) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        off_t copied = 0;
        const bool restored = copyContent(backup.fd, fd, copied) && copied == backup.size &&
                              fs.Ftruncate(fd, backup.size) == 0 && fs.Fsync(fd) == 0;
        fs.Close(fd);
        fs.Close(backup.fd);
        SafeWriteResult r = failure(err, false, method);
        if (restored) fs.Unlink(backup.path.c_str());
        else r.keptBackup = backup.path;
        return r;
    }
    if (fs.Close(fd) != 0) {
        // The content was synced, but the system reports a failure after it:
        // the copy stays where the user can find it.
        err = errno;
        fs.Close(backup.fd);
        SafeWriteResult r = failure(err, false, method);
        r.keptBackup = backup.path;
        return r;
    }
    fs.Close(backup.fd);
    fs.Unlink(backup.path.c_str());
    SafeWriteResult r;
    r.method = method;
    r.written = written;
    return r;
}

// The end of a replace: the content goes to the temporary file fd (named
// tmp), which is synced, closed and renamed over target; on any failure the
// temporary file is removed and target is left as it was.
SafeWriteResult finishReplace(const std::string& target, const std::string& tmp, int fd,
                              const std::function<bool(int)>& content) {
    TFileSystem& fs = FileSystem();
    const SafeWriteMethod replace = SafeWriteMethod::Replace;
    int err = 0;
    bool ok = writeContent(content, fd);
    if (!ok) err = errno;
    if (ok && fs.Fsync(fd) != 0) { ok = false; err = errno; }
    struct stat written {};
    if (ok && ::fstat(fd, &written) != 0) { ok = false; err = errno; }
    if (fs.Close(fd) != 0 && ok) { ok = false; err = errno; }
    if (!ok) {
        fs.Unlink(tmp.c_str());
        return failure(err, false, replace);
    }
    if (fs.Rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        fs.Unlink(tmp.c_str());
        return failure(err, true, replace);
    }
    syncFolder(dirOf(target));
    SafeWriteResult r;
    r.written = written;
    return r;
}

}  // namespace

TFileSystem& FileSystem() { return *gCurrent; }

void SetFileSystem(TFileSystem* fs) { gCurrent = fs ? fs : &gReal; }

bool WriteAllTo(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = FileSystem().Write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string SaveTargetOf(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buf[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return path;
        std::string target(buf, static_cast<size_t>(n));
        path = target[0] == '/' ? target : dirOf(path) + "/" + target;
    }
    return path;
}

int CreateOwnFile(const std::string& prefix, const std::string& suffix, TOwnFile& file) {
    file = {};
    std::string path;
    const int fd = createUnique(prefix, path, suffix);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        FileSystem().Close(fd);
        FileSystem().Unlink(path.c_str());
        errno = err;
        return -1;
    }
    file.path = std::move(path);
    file.dev = st.st_dev;
    file.ino = st.st_ino;
    return fd;
}

bool RemoveOwnFile(TOwnFile& file) {
    if (file.Empty()) return false;
    const std::string path = std::exchange(file.path, {});
    struct stat st;
    // lstat: a link put where the file was is not the file, and is left alone.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != file.dev || st.st_ino != file.ino)
        return false;
    return FileSystem().Unlink(path.c_str()) == 0;
}

std::vector<std::string> FallbackBackupFolders() {
    std::vector<std::string> folders;
    const std::string state = XdgFolder("XDG_STATE_HOME", "/.local/state");
    if (!state.empty()) folders.push_back(state + "/pelm/backup");
    const char* tmp = std::getenv("TMPDIR");
    folders.push_back(tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp"));
    return folders;
}

SafeWriteResult SafeWriteFile(const std::string& target, const std::function<bool(int)>& content, SafeWriteKind kind) {
    TFileSystem& fs = FileSystem();
    const SafeWriteMethod replace = SafeWriteMethod::Replace;
    struct stat st;
    // A symbolic link named here (not resolved by SaveTargetOf) is replaced
    // by the new file, as a name nothing is at would be: nothing is written
    // through it, and nothing of the file it points to is carried over.
    const bool link = ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    const bool exists = !link && ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return failure(EISDIR, true, replace);
    if (kind == SafeWriteKind::PrivateFile) {
        std::string tmp;
        int fd = createTemporaryBeside(target, tmp);
        if (fd < 0) return failure(errno, true, replace);
        // Made 0600 less the user's mask; a mask that takes our own bits
        // away is not followed for a file only we use.
        (void)fs.Fchmod(fd, 0600);
        return finishReplace(target, tmp, fd, content);
    }
    // A file marked read-only is refused, though replacing it would only need
    // a writable folder.
    if (exists && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return failure(EACCES, true, replace);
    // Renaming a new file over one of several links would split it from the others.
    if (exists && S_ISREG(st.st_mode) && st.st_nlink > 1) return writeInPlace(target, content);

    std::string tmp;
    int fd = createTemporaryBeside(target, tmp);
    if (fd < 0) {
        const int err = errno;
        // A folder that takes no new file, holding a file we may write.
        if (exists && S_ISREG(st.st_mode) && (err == EACCES || err == EPERM || err == EROFS))
            return writeInPlace(target, content);
        return failure(err, true, replace);
    }
    if (exists && S_ISREG(st.st_mode)) {
        if (!carryAttributes(target, st, fd)) {
            fs.Close(fd);
            fs.Unlink(tmp.c_str());
            return writeInPlace(target, content);
        }
    } else {
        // A new file (or one that is no regular file, or a link: a rename
        // replaces it) gets the permissions the user's mask gives. One the file system
        // cannot set is not worth refusing the save.
        mode_t mask = ::umask(0);
        ::umask(mask);
        (void)fs.Fchmod(fd, exists ? st.st_mode & 07777 : 0666 & ~mask);
    }
    return finishReplace(target, tmp, fd, content);
}

}  // namespace pelm

namespace pelm {

// The one place that knows the temporaries' names: ".<name>.pelm-<pid>-"
// followed by six random characters. (An in-place save's copy is named
// ".<name>.pelm-backup-…" and is never taken for a leftover: it may hold the
// only copy of the file's old bytes.)
std::string SaveTemporaryPrefix(const std::string& target) {
    return dirOf(target) + "/." + baseOf(target) + ".pelm-" + std::to_string(static_cast<long>(::getpid())) + "-";
}

std::optional<long> SaveTemporaryWriter(const std::string& target, const std::string& name) {
    const std::string head = "." + baseOf(target) + ".pelm-";
    if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) return std::nullopt;
    size_t at = head.size();
    long pid = 0;
    const size_t digits = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - digits < 10) pid = pid * 10 + (name[at++] - '0');
    if (at == digits || pid <= 0 || at >= name.size() || name[at] != '-' || name.size() - at - 1 != 6) return std::nullopt;
    return pid;
}

int RemoveSaveLeftovers(const std::string& target) {
    const std::string folder = dirOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::pair<std::string, long>> found;
    while (const dirent* entry = ::readdir(dir))
        if (const auto pid = SaveTemporaryWriter(target, entry->d_name)) found.emplace_back(entry->d_name, *pid);
    ::closedir(dir);
    int removed = 0;
    for (const auto& [name, pid] : found) {
        // Our own, or a process that still runs (EPERM: someone else's).
        if (pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held, named;
        // Only our own regular file, unlocked (a writer in another process
        // namespace or on another machine still holds its lock), and still
        // the file by that name when it goes.
        const bool gone = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::getuid() &&
                          ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                          named.st_ino == held.st_ino && named.st_dev == held.st_dev;
        if (gone && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace pelm
