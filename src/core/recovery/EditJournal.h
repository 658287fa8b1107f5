#pragma once
// The journal's side on the window's thread: it follows the line buffer's
// edits (one listener on each of its hooks) and turns them into the records
// of JournalFormat.h, which the writer's thread puts on disk.
//
// Nothing here copies the text while the user types. An edit costs a few
// steps: the regions of changed lines (TEditRegions) and the line hashes
// (TLineHashes) follow it. A flush copies only the lines the regions hold,
// and folds the line hashes into the digest of the whole text. A snapshot
// (the base of a new document's journal, or a compaction) copies the text a
// slice at a time between events while the user goes on typing: edits of
// lines already copied become the snapshot's first edit record.
//
// A generation is one base and its edit records; its number tags the bytes
// handed to the writer, so that bytes of a generation since replaced are
// dropped. While a snapshot is taken, the generation before it goes on
// receiving the flushes, so the journal never falls further behind than one
// flush however long the copy takes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/editor/TCodeEditStringList.h"
#include "core/platform/ListenerList.h"
#include "core/recovery/EditRegions.h"
#include "core/recovery/JournalFormat.h"
#include "core/recovery/TextDigest.h"

namespace pelm {

class TEditJournal {
public:
    // A line this long that is edited alone is recorded as the bytes that
    // changed in it (against its copy from the flush before), not whole.
    static constexpr size_t LongLine = 64 * 1024;

    explicit TEditJournal(TCodeEditStringList& lines);
    ~TEditJournal();
    TEditJournal(const TEditJournal&) = delete;
    TEditJournal& operator=(const TEditJournal&) = delete;

    // The text now is clean (just loaded from or saved to its file, or
    // thrown away): no generation, and edits are followed from here, for a
    // generation based on the file.
    void MarkClean();

    // Starts a generation based on the document's file, whose text the clean
    // state was; the edits since MarkClean go into its first record.
    uint64_t BeginFileGeneration();
    // Starts a generation based on a snapshot of the text now.
    uint64_t BeginSnapshot();
    bool Snapshotting() const { return snapshotGeneration_ != 0; }
    uint64_t SnapshotGeneration() const { return snapshotGeneration_; }
    // Copies the next lines of the snapshot into out (one 'L' record of about
    // budgetBytes, at least one line). After the last line out also gets the
    // 'S' record and the first 'E' record of the new generation, which then
    // becomes the current one: true.
    bool TakeSnapshot(std::string& out, size_t budgetBytes, const TJournalMeta& meta);

    // The generation flushes go to (0: none yet).
    uint64_t Generation() const { return generation_; }
    // Appends the current generation's next 'E' record to out: the edits
    // since its record before (none, when only the meta changed).
    void TakeEdits(std::string& out, const TJournalMeta& meta);
    // Edits since the last record.
    bool HasEdits() const { return !current_.Empty(); }
    // Bytes of edit records the current generation has had.
    uint64_t LogBytes() const { return logBytes_; }

    // Hashes lines not hashed yet (about budgetBytes); true when all are.
    bool HashSome(size_t budgetBytes) { return hashes_.HashSome(lines_, budgetBytes); }
    // The followed state agrees with the buffer (a change no hook told of
    // would show here; the journal then starts again from a snapshot).
    bool InStep() const;
    // The digest of the text now.
    TTextDigest Digest() { return hashes_.Digest(lines_); }
    // The digest the last record was written with.
    const TTextDigest& LastDigest() const { return lastDigest_; }
    // Lines whose hash a flush would have to compute.
    int Unhashed() const { return hashes_.Unhashed(); }

    // Forgets every generation (the recovery file was removed).
    void Stop();

private:
    void put(int index, int count);
    void inserted(int index, int count);
    void deleted(int index, int count);
    void cleared();
    void appendEdits(std::string& out, const TJournalMeta& meta);

    TCodeEditStringList& lines_;
    TListenerToken tokens_[4] = {};
    TLineHashes hashes_;
    // The text since the current generation's last record (or since the
    // clean state, before the first generation).
    TEditRegions current_;
    // The text since the snapshot under way, as far as it is copied.
    TEditRegions next_;
    TDigestFold snapshotFold_;
    uint64_t nextGeneration_ = 1;
    uint64_t generation_ = 0;
    uint64_t snapshotGeneration_ = 0;
    uint64_t sequence_ = 0;
    uint64_t logBytes_ = 0;
    TTextDigest lastDigest_;
    // The last long line recorded whole or in part: its index in the text as
    // the last record left it, and its bytes then.
    int longIndex_ = -1;
    std::string longText_;
};

}  // namespace pelm
