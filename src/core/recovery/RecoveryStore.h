#pragma once
// The folder of recovery files ($XDG_STATE_HOME/pelm/recovery, by default
// ~/.local/state/pelm/recovery), shared by every running copy of the program.
//
// Each running program owns the files named by its own id ("<pid>-<random>"):
// "<id>.journal", its recovery file, and "<id>.lock", which the program holds
// locked (flock) for as long as it runs. The kernel drops the lock when the
// process ends, however it ends, so a journal whose lock can be taken belongs
// to a program that is gone, and a reused process number never makes a dead
// program's file look alive. Whoever takes such a lock owns the file while it
// holds it: two programs starting at once never offer the same file.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/recovery/RecoveryJournal.h"

namespace pelm {

// $XDG_STATE_HOME/pelm/recovery (an unset or relative XDG_STATE_HOME means
// ~/.local/state, the home folder from the password database when HOME is not
// set); not created here. Empty when no home folder is known.
std::string DefaultRecoveryFolder();

// A recovery file left by a program that is gone, locked for as long as this
// object lives. Destroying it unlocks the file and leaves it where it is.
class TRecoveryClaim {
public:
    TRecoveryClaim(std::string journal, std::string lock, int lockFd);
    ~TRecoveryClaim();
    TRecoveryClaim(const TRecoveryClaim&) = delete;
    TRecoveryClaim& operator=(const TRecoveryClaim&) = delete;

    const std::string& Path() const { return journal_; }
    // Removes the recovery file and its lock. Throws ERecoveryJournal when the
    // file stays.
    void Discard();

private:
    friend class TRecoveryStore;
    std::string journal_;
    std::string lock_;
    int fd_;
};

class TRecoveryStore {
public:
    explicit TRecoveryStore(std::string folder);
    // Unlocks and removes this program's lock (the journal is removed by Remove).
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    const std::string& Folder() const { return folder_; }
    // This program's recovery file.
    const std::string& OwnPath() const { return journal_; }

    // Makes the folder (mode 0700) and this program's lock when they are not
    // there yet. Throws ERecoveryJournal, also for a folder that is not the
    // user's own (UserFolders.h).
    void EnsureOwnLock();
    // Writes this program's recovery file whole, in the format of the
    // program's earlier versions (RecoveryJournal.h). Throws ERecoveryJournal.
    void Write(const TRecoveryRecord& record);
    // Removes this program's recovery file, if there is one. Throws
    // ERecoveryJournal when it stays.
    void Remove();

    // The recovery files whose programs are gone, newest first; each is locked
    // until its claim is destroyed. Leftovers of such programs that hold no
    // text (a temporary file of a write cut short, a lock without a journal)
    // are removed on the way. Nothing in a folder that is not the user's own;
    // recovery files another user owns, or others may write, are not claimed
    // but named in refused.
    std::vector<std::unique_ptr<TRecoveryClaim>> ClaimOrphans(std::vector<std::string>* refused = nullptr);
    // Makes a claimed file this program's own recovery file (a rename, so the
    // text is never out of a file) and removes the claim's lock.
    void Adopt(TRecoveryClaim& claim);

private:
    void ensureOwnLock();

    std::recursive_mutex mutex_;
    std::string folder_;
    std::string id_;
    std::string journal_;
    std::string lock_;
    int lockFd_ = -1;
};

}  // namespace pelm
