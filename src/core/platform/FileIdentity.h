#pragma once
// What tells one state of a file on disk from another: its device, inode,
// size and modification time to the nanosecond. A document remembers it at
// load and save; when the file shows another, some other program has written,
// replaced, moved or deleted it. TDiskWatch keeps what the document knows and
// what the user has already answered, so that each change is asked about once
// and a changed file is never overwritten without the user's word.
#include <cstdint>
#include <optional>
#include <string>

namespace pelm {

struct FileIdentity {
    bool exists = false;  // false: there is no file by that name now
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeSeconds = 0;
    int64_t mtimeNanoseconds = 0;
    // The name is a symbolic link; the fields above are those of the file it
    // leads to (none when it leads nowhere: exists is false then).
    bool link = false;
    bool operator==(const FileIdentity&) const = default;
};

// The state of fileName (a symbolic link is followed, and noted). A file that
// is not there gives exists == false; nullopt when the state cannot be told (a
// folder on the way we may not search, an I/O error).
std::optional<FileIdentity> IdentityOfFile(const std::string& fileName);

enum class DiskChange { None, Changed, Vanished };

class TDiskWatch {
public:
    // The file's state right after the document was loaded from it or saved
    // to it; earlier answers no longer count.
    void Remember(const std::optional<FileIdentity>& now);
    // The document has no file (a new document).
    void Clear();
    bool Watching() const { return known_.has_value(); }
    // The state remembered at the last load or save (none when not watching).
    const std::optional<FileIdentity>& Known() const { return known_; }

    // At window activation: the change to ask about, None when the file is as
    // remembered, when its state cannot be told, or when this very state was
    // asked about already.
    DiskChange ChangeToAsk(const std::optional<FileIdentity>& now) const;
    // Before Save writes over the file: the change unless the file is as
    // remembered or the user chose to keep their text over this very state
    // (a question shown at activation and cancelled does not count).
    DiskChange ChangeBeforeSave(const std::optional<FileIdentity>& now) const;
    // The question about now was shown (whatever the answer).
    void Asked(const FileIdentity& now) { asked_ = now; }
    // The user keeps the editor's text over now: the next save writes over it.
    void KeepOurs(const FileIdentity& now) { kept_ = asked_ = now; }

private:
    std::optional<FileIdentity> known_, asked_, kept_;
};

}  // namespace pelm
