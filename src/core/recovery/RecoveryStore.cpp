#include "core/recovery/RecoveryStore.h"

#include "core/platform/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace pelm {

namespace {

constexpr const char* JournalSuffix = ".journal";
constexpr const char* LockSuffix = ".lock";

// Makes the folder and its missing parents, and checks it is the user's own.
void MakeFolder(const std::string& folder) {
    const FolderCheck check = PreparePrivateFolder(folder);
    switch (check.problem) {
        case FolderProblem::None: return;
        case FolderProblem::NoHome: throw ERecoveryJournal("No home folder is known for the recovery files");
        case FolderProblem::CannotCreate:
            throw ERecoveryJournal(Format("Cannot create the folder \"%s\". %s", folder.c_str(),
                                          SystemErrorText(check.error).c_str()));
        case FolderProblem::NotFolder:
            throw ERecoveryJournal(Format("\"%s\" is not a folder", folder.c_str()));
        case FolderProblem::NotOwned:
            throw ERecoveryJournal(Format("The folder \"%s\" belongs to another user", folder.c_str()));
        case FolderProblem::OthersWrite:
            throw ERecoveryJournal(Format("Other users may write into the folder \"%s\"", folder.c_str()));
    }
}

// Opens and locks a lock file without waiting. -1 when another program holds
// it, when it is missing (and create is false), or when it was replaced while
// being locked (someone removed it).
int LockFile(const std::string& path, bool create) {
    if (create) {
        // Made under a temporary name, locked, then linked in: a lock file
        // under its own name is never seen unlocked while its owner lives.
        std::string temp = path + ".tmp-XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::link(temp.c_str(), path.c_str()) != 0) {
            ::unlink(temp.c_str());
            ::close(fd);
            return -1;
        }
        ::unlink(temp.c_str());
        return fd;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat held, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the temporary files among names that are at least minAge seconds old.
void RemoveTemporaries(const std::string& folder, const std::vector<std::string>& names, int64_t minAge) {
    const auto now = static_cast<int64_t>(::time(nullptr));
    for (const std::string& name : names) {
        // A lock file being made (<id>.lock.tmp-…) or a recovery file being
        // written (.<id>.journal.pelm-…, SafeWriteFile's temporary).
        const bool temporary = name.find(".tmp-") != std::string::npos ||
                               (name[0] == '.' && name.find(".pelm-") != std::string::npos);
        if (!temporary) continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (minAge > 0 && (::lstat(path.c_str(), &st) != 0 || now - static_cast<int64_t>(st.st_mtime) < minAge)) continue;
        ::unlink(path.c_str());
    }
}

std::string NewId() {
    std::random_device device;
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^
                           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return Format("%ld-%016llx", static_cast<long>(::getpid()), static_cast<unsigned long long>(random()));
}

}  // namespace

std::string DefaultRecoveryFolder() {
    const std::string state = XdgFolder("XDG_STATE_HOME", "/.local/state");
    return state.empty() ? std::string() : state + "/pelm/recovery";
}

TRecoveryClaim::TRecoveryClaim(std::string journal, std::string lock, int lockFd)
    : journal_(std::move(journal)), lock_(std::move(lock)), fd_(lockFd) {}

TRecoveryClaim::~TRecoveryClaim() {
    if (fd_ >= 0) ::close(fd_);
}

void TRecoveryClaim::Discard() {
    if (::unlink(journal_.c_str()) != 0 && errno != ENOENT)
        throw ERecoveryJournal(
            Format("Cannot remove the recovery file \"%s\". %s", journal_.c_str(), SystemErrorText(errno).c_str()));
    ::unlink(lock_.c_str());
}

TRecoveryStore::TRecoveryStore(std::string folder) : folder_(std::move(folder)), id_(NewId()) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    journal_ = folder_ + "/" + id_ + JournalSuffix;
    lock_ = folder_ + "/" + id_ + LockSuffix;
}

TRecoveryStore::~TRecoveryStore() {
    if (lockFd_ < 0) return;
    ::unlink(lock_.c_str());
    ::close(lockFd_);
}

void TRecoveryStore::EnsureOwnLock() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    ensureOwnLock();
}

void TRecoveryStore::ensureOwnLock() {
    if (lockFd_ >= 0) return;
    MakeFolder(folder_);
    lockFd_ = LockFile(lock_, true);
    if (lockFd_ < 0)
        throw ERecoveryJournal(Format("Cannot create the lock file \"%s\". %s", lock_.c_str(), SystemErrorText(errno).c_str()));
}

void TRecoveryStore::Write(const TRecoveryRecord& record) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    ensureOwnLock();
    WriteRecoveryFile(journal_, record);
}

void TRecoveryStore::Remove() {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (::unlink(journal_.c_str()) != 0 && errno != ENOENT)
        throw ERecoveryJournal(
            Format("Cannot remove the recovery file \"%s\". %s", journal_.c_str(), SystemErrorText(errno).c_str()));
}

std::vector<std::unique_ptr<TRecoveryClaim>> TRecoveryStore::ClaimOrphans(std::vector<std::string>* refused) {
    std::vector<std::unique_ptr<TRecoveryClaim>> claims;
    if (!CheckPrivateFolder(folder_).Ok()) return claims;
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return claims;
    // Every file of the folder by the id it starts with.
    std::map<std::string, std::vector<std::string>> byId;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A temporary file of a write in progress is hidden: .<id>.journal.pelm-…
        const size_t from = name[0] == '.' ? 1 : 0;
        const size_t dot = name.find('.', from);
        if (dot == std::string::npos || dot == from || name.compare(from, dot - from, id_) == 0) continue;
        byId[name.substr(from, dot - from)].push_back(name);
    }
    ::closedir(dir);
    std::vector<std::pair<int64_t, std::unique_ptr<TRecoveryClaim>>> found;
    for (const auto& [id, names] : byId) {
        const std::string journal = folder_ + "/" + id + JournalSuffix;
        const std::string lock = folder_ + "/" + id + LockSuffix;
        const bool hasJournal = std::find(names.begin(), names.end(), id + JournalSuffix) != names.end();
        const bool hasLock = std::find(names.begin(), names.end(), id + LockSuffix) != names.end();
        struct stat own;
        if (hasJournal && ::lstat(journal.c_str(), &own) == 0 && ForeignFileProblem(own.st_uid, own.st_mode) != FolderProblem::None) {
            // Not the user's: never offered, never touched.
            if (refused) refused->push_back(journal);
            continue;
        }
        // A journal whose lock is missing (it could not be made) gets one
        // now, so that it is claimed once.
        int fd = -1;
        if (hasLock) fd = LockFile(lock, false);
        else if (hasJournal) fd = LockFile(lock, true);
        if (fd < 0) {
            // Held by its running program or by another that claimed it; or
            // only temporary files, which may be a program making its lock
            // right now unless they are old.
            if (!hasLock && !hasJournal) RemoveTemporaries(folder_, names, 3600);
            continue;
        }
        RemoveTemporaries(folder_, names, 0);
        if (!hasJournal) {
            ::unlink(lock.c_str());
            ::close(fd);
            continue;
        }
        struct stat st;
        const int64_t when = ::stat(journal.c_str(), &st) == 0
                                 ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec
                                 : 0;
        found.emplace_back(when, std::make_unique<TRecoveryClaim>(journal, lock, fd));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& f : found) claims.push_back(std::move(f.second));
    return claims;
}

void TRecoveryStore::Adopt(TRecoveryClaim& claim) {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    ensureOwnLock();
    if (::rename(claim.journal_.c_str(), journal_.c_str()) != 0)
        throw ERecoveryJournal(Format("Cannot rename the recovery file \"%s\". %s", claim.journal_.c_str(),
                                      SystemErrorText(errno).c_str()));
    ::unlink(claim.lock_.c_str());
}

}  // namespace pelm
