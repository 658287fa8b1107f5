#pragma once
// Puts the journal (JournalFormat.h) on disk on a thread of its own, so that
// no write, sync or file read ever holds up typing. The window's thread hands
// over bytes it built (TEditJournal); work runs in the order it was asked for.
//
// A generation is written to a temporary file beside the journal until its
// first edit record arrives; then the temporary file is synced and renamed
// over the journal (so the journal on disk is always a complete base and a
// run of records), and from then on its records are appended and synced one
// flush at a time. A generation based on the document's file is checked
// first: the writer reads the file, applies the first record to its text and
// compares the digest; a file that does not give the text back (changed
// since it was loaded, or not read back the same) asks for a snapshot.
//
// A failure is told and the work is kept: an append that failed is undone
// (the file cut back to its last whole record) and tried again at Retry, so
// a full disk costs nothing once there is room again. A generation whose
// temporary file failed is dropped and a new snapshot asked for.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/recovery/JournalFormat.h"
#include "core/recovery/RecoveryStore.h"

namespace pelm {

class TRecoveryWriter {
public:
    // Told on the writer's thread after each piece of work: error is empty
    // when it was written; needsSnapshot asks the window for a new generation
    // based on a snapshot (its base file changed, the journal was removed by
    // someone, or its temporary file failed).
    struct Report {
        std::string error;
        bool needsSnapshot = false;
        uint64_t generation = 0;
        // The work was for a generation since replaced: nothing was written.
        bool dropped = false;
    };
    using ReportFunction = std::function<void(const Report&)>;

    TRecoveryWriter(TRecoveryStore& store, ReportFunction report = nullptr);
    // Does the work asked for (not what waits for a retry), then stops.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // A new generation and its header; a generation begun before and not yet
    // on disk is dropped.
    void Begin(uint64_t generation, const TJournalHeader& header);
    // Records of a generation; commit: the bytes end with its first edit
    // record (the generation goes on disk in place of the one before).
    void Append(uint64_t generation, std::string bytes, bool commit);
    // Removes the journal and drops every piece of work not yet done.
    void Remove();
    // Tries again the work a failure stopped.
    void Retry();
    // Waits until the work asked for so far is done, or stopped by a failure.
    void Flush();
    // Bytes handed over and not yet written.
    size_t QueuedBytes() const;
    // The generation whose records are on disk (0: none).
    uint64_t LiveGeneration() const;

private:
    struct Job {
        enum Kind { Begin, Append, Remove } kind = Append;
        uint64_t generation = 0;
        TJournalHeader header;
        std::string bytes;
        bool commit = false;
    };
    struct Live;
    struct Pending;

    void run();
    // Does one job; false when it failed and is to be tried again.
    bool work(Job& job, Report& report);
    bool begin(Job& job, Report& report);
    bool append(Job& job, Report& report);
    bool commitFileBase(Report& report);
    bool commitPending(Report& report);
    void dropPending();
    void dropLive();

    TRecoveryStore& store_;
    ReportFunction report_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    size_t queuedBytes_ = 0;
    bool busy_ = false;
    bool blocked_ = false;
    bool stop_ = false;
    uint64_t removals_ = 0;
    uint64_t liveGeneration_ = 0;
    // Touched by the writer's thread only.
    std::unique_ptr<Live> live_;
    std::unique_ptr<Pending> pending_;
    std::thread thread_;
};

}  // namespace pelm
