#pragma once
// The line buffer: the open document as an array of 8-bit lines without their
// line-break bytes. Each line also carries the highlighter's state at its end and
// a cache of its tab-expanded width. Changes are reported through six hooks,
// each a list of listeners (the editor, and whoever else follows the text).
//
// Storage: a loaded file stays in memory as the one block it was read into, and
// each line record points into it; a line changed later owns a block of its own.
// A record is 16 bytes plus one byte of flags, so a million short lines cost
// about 17 MB beyond their text.
//
// End states are computed on demand when a scanner is attached: the states of
// lines [0, StatesValidTo) are those a full scan from the first line gives;
// LineState(i) scans up to line i first, so every reader sees exact states.
// An edit lowers the mark instead of rescanning to the end; the stored states
// below the mark stay as a chain a later scan may join again (see
// TCodeEditStringListStates.cpp).
#include <cstddef>
#include <cstdint>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "core/editor/TTextFileCodec.h"
#include "core/editor/TextBlock.h"
#include "core/platform/Errors.h"
#include "core/platform/ListenerList.h"
#include "core/text/TCp1251Model.h"

namespace pelm {

class ECodeEditStringList : public EError {
public:
    using EError::EError;
};

enum TLineBreakFormat : uint8_t { lbCrLf = 0, lbLf = 1, lbCr = 2 };

// Marks a line that the highlighter has never scanned.
constexpr int32_t NoLineState = -1;

// A load stopped by its progress callback; the buffer is as it was before.
class ELoadCancelled : public EError {
public:
    ELoadCancelled() : EError("Loading cancelled") {}
};

// A save stopped by its progress callback; the file is as it was before.
class ESaveCancelled : public EError {
public:
    ESaveCancelled() : EError("Saving cancelled") {}
};

// Told how far a load or a save has got (0..1); returns false to cancel it.
// Called from the working thread between slices of a few megabytes.
using TLoadProgress = std::function<bool(double fraction)>;

// Computes one line's end state from the state at the end of the line before
// (the highlighter's scan of that line).
class TLineStateScanner {
public:
    virtual ~TLineStateScanner() = default;
    // index 0 starts from the highlighter's initial state and ignores before.
    virtual int32_t ScanLineState(std::string_view text, int index, int32_t before) = 0;
};

class TCodeEditStringList {
public:
    using NotifyHook = TListenerList<>;
    using RangeHook = TListenerList<int /*index*/, int /*count*/>;

    // Hooks, raised after the change is complete. Subscribe returns the token
    // that Unsubscribe takes.
    NotifyHook OnLinesChanged;   // the last EndBatch
    NotifyHook OnLinesChanging;  // the first BeginBatch
    NotifyHook OnLinesCleared;   // Clear of a non-empty buffer
    RangeHook OnLinesDeleted;    // Delete, RemoveLines
    RangeHook OnLinesInserted;   // Add, Insert, AppendLines, InsertEmptyLines
    RangeHook OnLinePut;         // Strings[i] :=

    TCodeEditStringList();
    ~TCodeEditStringList();
    TCodeEditStringList(const TCodeEditStringList&) = delete;
    TCodeEditStringList& operator=(const TCodeEditStringList&) = delete;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    void SetCapacity(int newCapacity);

    // The line's text; an index outside the buffer gives an empty string.
    std::string Strings(int i) const { return std::string(Line(i)); }
    // The same without a copy; valid until the next change of the buffer.
    std::string_view Line(int i) const;
    // Replaces line i, or appends when i == Count.
    void SetStrings(int i, std::string_view s);
    int LineLength(int i) const;

    void* Objects(int i) const;
    void SetObjects(int i, void* obj);

    int Add(std::string_view s);
    void Insert(int i, std::string_view s);
    void Delete(int i);
    void Clear();
    void Exchange(int i, int j);
    void AppendLines(const TCodeEditStringList& list);
    void AppendLines(const std::vector<std::string>& list);

    // All lines joined with CR LF, no break after the last.
    std::string Text() const;
    // Clear, then add the text's lines, split at CR LF, LF or CR.
    void SetText(std::string_view text);
    void Assign(const TCodeEditStringList& list);

    void BeginBatch();
    void EndBatch();
    int UpdateCount() const { return updateCount_; }
    // Grows with every change of the text (and of the tab width): a reader
    // that works through the lines in steps tells from it that they changed.
    uint64_t EditCount() const { return editCount_; }

    // Reads and splits the file; with progress, reports how far it got and stops
    // with ELoadCancelled (leaving the buffer untouched) when it returns false.
    // The lines are announced by one OnLinesInserted(0, Count).
    void LoadTextFile(const std::string& fileName, const TLoadProgress& progress = {});
    // Writes the lines through SafeWriteFile (core/platform/SafeWrite.h): the
    // file the user had survives any failure; tests fail its steps through
    // SetFileSystem. With progress, reports how far the writing got and stops
    // with ESaveCancelled (the file untouched) when it returns false. A file
    // name that is a symbolic link is written through to the file it points
    // to, unless replaceLink: then the link itself is replaced by the file.
    void SaveTextFile(const std::string& fileName, const TLoadProgress& progress = {}, bool replaceLink = false) const;
    // Writes the lines as SaveTextFile does, to a file the caller has open; false
    // with errno set when a write fails (ECANCELED: progress returned false).
    bool WriteTextTo(int fd, const TLoadProgress& progress = {}) const;
    // The conversion between the file's bytes and the text, used by the two
    // calls above (nullptr: the bytes are the text). Not owned.
    void SetFileCodec(TTextFileCodec* codec) { codec_ = codec; }
    TTextFileCodec* FileCodec() const { return codec_; }

    void InsertEmptyLines(int index, int numLines);
    void RemoveLines(int index, int numLines);

    // The end state of line i; with a scanner attached, lines up to i are
    // scanned first when their states are not known yet.
    int32_t LineState(int i) const;
    void SetLineState(int i, int32_t value);
    // The stored value, scanned or not (tests and diagnostics).
    int32_t StoredLineState(int i) const;

    // Lazy states. Attaching a scanner (or attaching one again) forgets every
    // state; nullptr returns to states set by hand only.
    void SetStateScanner(TLineStateScanner* scanner);
    TLineStateScanner* StateScanner() const { return scanner_; }
    // Lines [0, StatesValidTo) hold exact states (Count without a scanner).
    int StatesValidTo() const { return scanner_ ? statesValid_ : count_; }
    bool StatesComplete() const { return StatesValidTo() >= count_; }
    // Scans until line last holds its exact state, stopping early once about
    // maxBytes of text were scanned; true when line last is done.
    bool EnsureLineStates(int last, size_t maxBytes = SIZE_MAX) const;
    // After an edit at line index: scans on from the mark until a line's new
    // state equals its stored one, so that the rest is known again, or to the
    // end, or until about maxBytes were scanned. Returns the line where the
    // states joined, Count-1 when they did not (the lines below may have
    // changed), or index when the mark stands above index (nothing there was
    // known).
    int RescanStates(int index, size_t maxBytes);

    // The document's character model (how bytes make characters and cells);
    // Windows-1251 until another is set. Not owned. Setting one forgets every
    // line's width, as a new tab width does.
    const TCharModel& CharModel() const { return *model_; }
    void SetCharModel(const TCharModel& model);
    // Byte column (1-based) <-> display cell (1-based) on line i through its
    // characters and tabs, virtual space included; with ceil, a cell inside a
    // character gives the column after it.
    int ColumnToCell(int i, int column) const;
    int CellToColumn(int i, int cell, bool ceil = false) const;

    std::string ExpandedText(int i) const;
    // The expanded text without a copy when the line has no tabs; otherwise the
    // expansion is written into scratch and a view of it returned.
    std::string_view ExpandedView(int i, std::string& scratch) const;
    int ExpandedWidth(int i) const;
    int LongestLineWidth() const;
    void ApplyTabWidth(int n);
    int TabWidth() const { return tabWidth_; }

    TLineBreakFormat LineBreakFormat() const { return lineBreakFormat_; }
    // The file loaded last ended its lines in more than one way (CR LF, LF, CR);
    // saving writes them all in LineBreakFormat.
    bool MixedLineBreaks() const { return mixedLineBreaks_; }
    // Sets what a load would have found (text restored from elsewhere).
    void SetLineBreakFormat(TLineBreakFormat format, bool mixed) {
        lineBreakFormat_ = format;
        mixedLineBreaks_ = mixed;
    }

    // Cached fields of one line, for tests and diagnostics. TabsAbsent marks a
    // plain line, its own expanded form (no tab, and every character one byte
    // one cell wide), TabsPresent any other.
    int32_t CachedExpandedLength(int i) const;
    uint8_t CachedFlags(int i) const;
    enum : uint8_t { TabsPresent = 1, TabsAbsent = 2, ExpansionStale = 4 };

private:
#pragma pack(push, 4)
    struct Rec {
        const char* text;
        uint32_t length;
        int32_t endState;
    };
#pragma pack(pop)
    static_assert(sizeof(Rec) == 16);
    enum : uint8_t { OwnsText = 8 };

    // Records live in one array with a gap of free records at gapStart_, so that
    // repeated inserts and deletes at one place move only the records between it
    // and the previous place, not the whole tail.
    size_t phys(int i) const { return static_cast<size_t>(i < gapStart_ ? i : i + (capacity_ - count_)); }
    Rec& rec(int i) const { return recs_[phys(i)]; }
    uint8_t& flg(int i) const { return flags_[phys(i)]; }
    void moveGap(int to);
    void checkIndex(int i, int limit) const;
    void grow();
    void ensureCapacity(int needed);
    void setCapacityRaw(int newCapacity);
    void releaseText(int i);
    void storeText(int i, std::string_view s);
    void insertRecords(int index, int n);
    void clearAll();
    void computeExpansion(int i) const;
    int tabbedWidth(int i) const;
    void markAllStale();
    bool cellsAreBytes(int i) const;
    void notifyInserted(int index, int n) { OnLinesInserted.Notify(index, n); }
    // The state marks follow each edit (TCodeEditStringListStates.cpp).
    void statesPut(int i);
    void statesInserted(int i, int n);
    void statesDeleted(int i, int n);
    void statesReset() { statesValid_ = chainFrom_ = chainTo_ = 0; }
    bool scanNextState(size_t& bytes) const;

    Rec* recs_ = nullptr;
    uint8_t* flags_ = nullptr;
    std::vector<void*> objects_;  // one per line once an object is stored, else empty
    int count_ = 0;
    int capacity_ = 0;
    int gapStart_ = 0;  // logical index where the free records begin
    TLineBreakFormat lineBreakFormat_ = lbCrLf;
    bool mixedLineBreaks_ = false;
    mutable int longestIndex_ = -1;
    int tabWidth_ = 8;
    const TCharModel* model_ = &Cp1251Model();
    int updateCount_ = 0;
    TTextFileCodec* codec_ = nullptr;
    // Blocks of text that several lines point into (a loaded file, an appended
    // list, a file decoded into a string of its own).
    std::vector<TextBlock> blocks_;
    std::vector<std::string> stringBlocks_;
    // The width of the last line with tabs measured: lines with tabs are
    // measured on demand, tab-free ones are as wide as they are long.
    mutable int widthLine_ = -1;
    mutable int widthValue_ = 0;
    mutable uint64_t widthEdit_ = 0;
    uint64_t editCount_ = 0;  // bumped by every change of text or tab width

    TLineStateScanner* scanner_ = nullptr;
    // [0, statesValid_) exact. The stored states of (chainFrom_, chainTo_) each
    // follow from the stored state before them, so when the scan of a line in
    // [chainFrom_, chainTo_) gives its stored state again, every state up to
    // chainTo_ is exact. Always statesValid_ <= chainFrom_ <= chainTo_.
    mutable int statesValid_ = 0;
    mutable int chainFrom_ = 0;
    mutable int chainTo_ = 0;
};

// Exclusive update bracket over a buffer.
class BatchGuard {
public:
    explicit BatchGuard(TCodeEditStringList& l) : l_(l) { l_.BeginBatch(); }
    ~BatchGuard() { l_.EndBatch(); }
    BatchGuard(const BatchGuard&) = delete;
    BatchGuard& operator=(const BatchGuard&) = delete;

private:
    TCodeEditStringList& l_;
};

}  // namespace pelm
