/*
 * A background thread writes the program's recovery journal from a queue of jobs that Begin,
 * Append and Remove fill under mutex_. Each Begin starts a generation built in a hidden temporary
 * file beside OwnPath (Pending); a committing Append fsyncs it and renames it over the journal,
 * where it becomes Live and takes later appends in place, each fsynced. An Append of the live
 * generation that fails is put back at the queue's front and blocks the queue until Retry or the
 * next Begin. Every outcome worth telling goes to the report callback, called without the lock
 * held.
 */
#include "core/recovery/RecoveryWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/Errors.h"
#include "core/platform/FileIdentity.h"
#include "core/platform/SafeWrite.h"
#include "core/recovery/RecoveryFiles.h"

namespace pelm {

// The journal now at OwnPath, kept open; size is the length of its last whole record, where every
// append starts.
struct TRecoveryWriter::Live {
    uint64_t generation = 0;
    int fd = -1;
    uint64_t size = 0;
    // A file base: the file, as the journal found it.
    std::string baseName;
    std::optional<FileIdentity> baseIdentity;
};

// A generation not yet renamed into place; fd stays -1 until its first bytes are written.
struct TRecoveryWriter::Pending {
    uint64_t generation = 0;
    TJournalHeader header;
    int fd = -1;
    std::string temp;
    uint64_t size = 0;
    // A file base: its records, held until the first edit record is checked.
    std::string held;
};

namespace {

std::string ErrorText(const std::string& path, int err) {
    return Format("Cannot write the recovery file \"%s\". %s", path.c_str(), SystemErrorText(err).c_str());
}

// "/a/b.journal" gives "/a", "/b.journal" gives "/", and "b.journal" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename in the folder durable; a folder that cannot be opened is skipped without an
// error.
void SyncFolder(const std::string& folder) {
    TFileSystem& fs = FileSystem();
    const int dfd = fs.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) return;
    fs.Fsync(dfd);
    fs.Close(dfd);
}

}  // namespace

// The thread starts here and runs run until the destructor sets stop_.
TRecoveryWriter::TRecoveryWriter(TRecoveryStore& store, ReportFunction report)
    : store_(store), report_(std::move(report)), thread_([this] { run(); }) {}

// run returns only once the queue is empty or blocked, so queued work still finishes before the
// join; then the temporary file is removed and the live file closed but kept.
TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    dropPending();
    dropLive();
}

void TRecoveryWriter::Begin(uint64_t generation, const TJournalHeader& header) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Work of older generations that a failure holds up is not waited
        // for: the new generation will hold all of it.
        if (blocked_) {
            // Only the front run of older Appends is dropped: with [Append 3, Append 3, Begin 4]
            // queued and a Begin 5 arriving, both Appends go and Begin 4 stays.
            while (!queue_.empty() && queue_.front().kind == Job::Append && queue_.front().generation < generation) {
                queuedBytes_ -= queue_.front().bytes.size();
                queue_.pop_front();
            }
            blocked_ = false;
        }
        Job job;
        job.kind = Job::Begin;
        job.generation = generation;
        job.header = header;
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void TRecoveryWriter::Append(uint64_t generation, std::string bytes, bool commit) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job job;
        job.kind = Job::Append;
        job.generation = generation;
        job.commit = commit;
        // queuedBytes_ counts only waiting jobs; run subtracts a job's bytes when it takes it and
        // adds them back if it requeues it.
        queuedBytes_ += bytes.size();
        job.bytes = std::move(bytes);
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void TRecoveryWriter::Remove() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // All waiting work is dropped, since the file it would go to is being removed.
        queue_.clear();
        queuedBytes_ = 0;
        blocked_ = false;
        // A job being worked on right now sees removals_ change and is not put back even if it
        // fails.
        ++removals_;
        Job job;
        job.kind = Job::Remove;
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void TRecoveryWriter::Retry() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        blocked_ = false;
    }
    wake_.notify_all();
}

void TRecoveryWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Also returns while the queue is blocked by a failure, so a caller never waits on a retry
    // that needs Retry.
    idle_.wait(lock, [this] { return (queue_.empty() || blocked_) && !busy_; });
}

size_t TRecoveryWriter::QueuedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queuedBytes_;
}

uint64_t TRecoveryWriter::LiveGeneration() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return liveGeneration_;
}

void TRecoveryWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && !blocked_); });
        // Woken by stop_ with nothing runnable: the thread ends.
        if (queue_.empty() || blocked_) {
            if (stop_) return;
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= job.bytes.size();
        // Taken before the lock is released, to tell afterwards whether Remove was called during
        // the work.
        const uint64_t removals = removals_;
        busy_ = true;
        // The file work runs unlocked so that callers can keep queueing meanwhile.
        lock.unlock();
        Report report;
        report.generation = job.generation;
        const bool done = work(job, report);
        lock.lock();
        // Quiet only for a dropped Append, or an uncommitted one of a generation not yet live.
        const bool tell = !report.error.empty() || report.needsSnapshot || job.kind == Job::Remove ||
                          (job.kind == Job::Append && !report.dropped && (job.commit || job.generation == liveGeneration_));
        // Kept for a retry, unless a removal asked for meanwhile dropped it.
        if (!done && removals == removals_) {
            queuedBytes_ += job.bytes.size();
            queue_.push_front(std::move(job));
            blocked_ = true;
        }
        // The callback runs without the lock, so it may call Begin, Append or Retry itself.
        if (tell && report_) {
            lock.unlock();
            report_(report);
            lock.lock();
        }
        busy_ = false;
        if (queue_.empty() || blocked_) idle_.notify_all();
    }
}

// Returns false only for a job to retry; true means finished, dropped, or given up with
// needsSnapshot set.
bool TRecoveryWriter::work(Job& job, Report& report) {
    try {
        switch (job.kind) {
            case Job::Begin: return begin(job, report);
            case Job::Append: return append(job, report);
            case Job::Remove: {
                dropPending();
                dropLive();
                const std::string& path = store_.OwnPath();
                if (FileSystem().Unlink(path.c_str()) != 0 && errno != ENOENT)
                    report.error = Format("Cannot remove the recovery file \"%s\". %s", path.c_str(),
                                          SystemErrorText(errno).c_str());
                return true;
            }
        }
    } catch (const std::exception& e) {
        // The folder or the lock could not be made; a generation under way
        // has lost what was written of it.
        report.error = e.what();
        // A failure while building a generation loses its temporary file; the caller must start
        // again with a whole text.
        if (pending_ && pending_->generation == job.generation) {
            dropPending();
            report.needsSnapshot = true;
            return true;
        }
        // A failed Append of another generation is kept for a retry; Begin and Remove are not.
        return job.kind != Job::Append;
    }
    return true;
}

bool TRecoveryWriter::begin(Job& job, Report& report) {
    // A newer Begin replaces any generation still being built, along with its temporary file.
    dropPending();
    pending_ = std::make_unique<Pending>();
    pending_->generation = job.generation;
    pending_->header = std::move(job.header);
    // A file base waits for its first record, which decides whether it holds.
    if (pending_->header.fileBase) return true;
    // The header is written straight away as the first, uncommitted Append.
    const std::string bytes = JournalHeaderBytes(pending_->header);
    Job first;
    first.kind = Job::Append;
    first.generation = job.generation;
    first.bytes = bytes;
    return append(first, report);
}

bool TRecoveryWriter::append(Job& job, Report& report) {
    TFileSystem& fs = FileSystem();
    if (pending_ && job.generation == pending_->generation) {
        Pending& p = *pending_;
        if (p.header.fileBase) {
            // Records are only gathered in memory until a commit tells them to be checked.
            p.held += job.bytes;
            return !job.commit || commitFileBase(report);
        }
        // The temporary file is made on the first write, e.g. "/r/12-ab.journal" gives
        // "/r/.12-ab.journal.pelm-XXXXXX"; the leading dot and ".pelm-" are what ClaimOrphans
        // treats as a temporary.
        if (p.fd < 0) {
            store_.EnsureOwnLock();
            std::string name = store_.OwnPath();
            const size_t slash = name.rfind('/');
            p.temp = name.substr(0, slash + 1) + "." + name.substr(slash + 1) + ".pelm-XXXXXX";
            p.fd = ::mkostemp(p.temp.data(), O_CLOEXEC);
            if (p.fd < 0) {
                report.error = ErrorText(store_.OwnPath(), errno);
                dropPending();
                report.needsSnapshot = true;
                return true;
            }
            (void)fs.Fchmod(p.fd, 0600);
        }
        if (!WriteAllTo(p.fd, job.bytes.data(), job.bytes.size())) {
            report.error = ErrorText(store_.OwnPath(), errno);
            dropPending();
            report.needsSnapshot = true;
            return true;
        }
        p.size += job.bytes.size();
        return !job.commit || commitPending(report);
    }
    // An Append for neither the pending nor the live generation belongs to one that has since been
    // replaced.
    if (!live_ || job.generation != live_->generation) {
        report.dropped = true;  // a generation since replaced
        return true;
    }
    Live& l = *live_;
    // Seeking to size each time puts a retry after the last whole record, even after a failed
    // write moved the offset.
    if (fs.Seek(l.fd, static_cast<off_t>(l.size), SEEK_SET) < 0 || !WriteAllTo(l.fd, job.bytes.data(), job.bytes.size()) ||
        fs.Fsync(l.fd) != 0) {
        const int err = errno;
        // Back to the last whole record, so that the retry appends after it.
        (void)fs.Ftruncate(l.fd, static_cast<off_t>(l.size));
        report.error = ErrorText(store_.OwnPath(), err);
        return false;
    }
    l.size += job.bytes.size();
    struct stat st;
    // Removed by someone, or its base file changed: the journal no longer
    // gives the text back, a new one must.
    if ((::fstat(l.fd, &st) == 0 && st.st_nlink == 0) ||
        (l.baseIdentity && IdentityOfFile(l.baseName) != l.baseIdentity))
        report.needsSnapshot = true;
    return true;
}

bool TRecoveryWriter::commitFileBase(Report& report) {
    Pending& p = *pending_;
    TJournalHeader& h = p.header;
    // The file's text now, with the records applied, must be the text the
    // records' digest names; else the file is not the base it was.
    const std::optional<FileIdentity> before = IdentityOfFile(h.fileName);
    TCodeEditStringList lines;
    uint64_t hash = 0;
    std::string detail;
    // The identity is read before and after, so a file that changes while it is read does not
    // count as the base.
    bool holds = before && before->exists && ReadBaseFile(h, lines, hash, detail) == TJournalProblem::None &&
                 IdentityOfFile(h.fileName) == before;
    if (holds) {
        h.baseFile = *before;
        h.baseFileHash = hash;
        h.baseDigest = DigestOf(lines);
        TMemorySource records(p.held);
        TTextDigest expected = h.baseDigest;
        TJournalReplay replay;
        // The records replayed on the file's text must give the digest they name, and a torn last
        // record fails the check.
        holds = ReplayEditRecords(records, lines, expected, replay) == TJournalProblem::None && !replay.tornTail &&
                DigestOf(lines) == expected;
    }
    if (!holds) {
        dropPending();
        report.needsSnapshot = true;
        return true;
    }
    // The header, now carrying the base's identity, hash and digest, goes out with the held
    // records as one committing Append.
    std::string bytes = JournalHeaderBytes(h) + p.held;
    p.held = std::string();
    p.header.fileBase = false;  // what follows is written as it comes
    Job all;
    all.kind = Job::Append;
    all.generation = p.generation;
    all.bytes = std::move(bytes);
    all.commit = true;
    const std::string baseName = h.fileName;
    const uint64_t generation = p.generation;
    const bool done = append(all, report);
    // From now on each append compares the base file with this identity and asks for a snapshot
    // once it differs.
    if (live_ && live_->generation == generation) {
        live_->baseName = baseName;
        live_->baseIdentity = before;
    }
    return done;
}

bool TRecoveryWriter::commitPending(Report& report) {
    TFileSystem& fs = FileSystem();
    Pending& p = *pending_;
    const std::string& path = store_.OwnPath();
    // The fsync comes before the rename, so the name never points at a file whose bytes are not on
    // the disk.
    if (fs.Fsync(p.fd) != 0 || fs.Rename(p.temp.c_str(), path.c_str()) != 0) {
        report.error = ErrorText(path, errno);
        dropPending();
        report.needsSnapshot = true;
        return true;
    }
    SyncFolder(FolderOf(path));
    // The old live file was replaced by the rename; only its descriptor is closed here.
    dropLive();
    live_ = std::make_unique<Live>();
    live_->generation = p.generation;
    live_->fd = p.fd;
    live_->size = p.size;
    p.fd = -1;
    pending_.reset();
    // The run thread does this work without the lock, so liveGeneration_ is set under it for
    // LiveGeneration's readers.
    std::lock_guard<std::mutex> lock(mutex_);
    liveGeneration_ = live_->generation;
    return true;
}

// The temporary file is unlinked only if it was created; a file base still holding its records has
// none.
void TRecoveryWriter::dropPending() {
    if (!pending_) return;
    if (pending_->fd >= 0) {
        FileSystem().Close(pending_->fd);
        FileSystem().Unlink(pending_->temp.c_str());
    }
    pending_.reset();
}

// Only closes: the journal file stays on disk, and the Remove job unlinks it separately.
void TRecoveryWriter::dropLive() {
    if (!live_) return;
    if (live_->fd >= 0) FileSystem().Close(live_->fd);
    live_.reset();
    std::lock_guard<std::mutex> lock(mutex_);
    liveGeneration_ = 0;
}

}  // namespace pelm
