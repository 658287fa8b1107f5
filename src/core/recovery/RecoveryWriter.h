#pragma once
// Does the recovery file's disk work on a thread of its own, so that writing
// the text of a big document never holds up typing. The caller hands over a
// record it took of the text; the thread writes it. Work waits in one slot:
// a newer record or a removal replaces work not yet started, and work runs in
// the order it was asked for, so a removal is never undone by an older write.
// Records written are kept for the next text to be taken into (Spare).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/recovery/RecoveryStore.h"

namespace pelm {

class TRecoveryWriter {
public:
    // Called on the writer's thread after each piece of work: an empty string
    // when it succeeded, else the error's text.
    using DoneFunction = std::function<void(const std::string& error)>;

    TRecoveryWriter(TRecoveryStore& store, DoneFunction done = nullptr);
    // Finishes the work asked for, then stops the thread.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    void Write(std::shared_ptr<TRecoveryRecord> record);
    // A record to fill for the next Write: one the thread has finished with
    // when there is one, so that its text's memory is used again (a fresh
    // block of tens of megabytes costs more in page faults than the copy).
    std::shared_ptr<TRecoveryRecord> Spare();
    // Removes the recovery file (and lets go of the spare record).
    void Remove();
    // Waits until the work asked for so far is done.
    void Flush();

private:
    enum class Job { None, Write, Remove };
    void run();

    TRecoveryStore& store_;
    DoneFunction done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Job pending_ = Job::None;
    std::shared_ptr<TRecoveryRecord> record_;
    std::shared_ptr<TRecoveryRecord> spare_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace pelm
