// The journal of edits: whatever the buffer goes through between flushes, the
// records rebuild the text of each flush exactly, from a file base or from a
// snapshot taken while the edits go on; a cut-short or damaged record ends
// the journal there and never gives a wrong text.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/editor/TCodeEditStringList.h"
#include "core/recovery/EditJournal.h"
#include "core/recovery/EditRegions.h"
#include "core/recovery/JournalFormat.h"

using namespace pelm;

namespace {

std::vector<std::string> LinesOf(const TCodeEditStringList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.emplace_back(l.Line(i));
    return v;
}

void Fill(TCodeEditStringList& l, const std::vector<std::string>& lines) {
    l.Clear();
    l.AppendLines(lines);
}

TJournalMeta Meta(int caretLine) {
    TJournalMeta m;
    m.kind = caretLine % 6;
    m.encodingName = caretLine % 2 ? "UTF-8" : "CP1251";
    m.bom = caretLine % 3 == 0;
    m.caretLine = caretLine;
    m.caretColumn = 2;
    return m;
}

std::string RandomText(std::mt19937& rng, size_t longest) {
    std::string s(rng() % (longest + 1), '\0');
    // Any byte, CR and LF inside a line too.
    for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 'a' + rng() % 26);
    return s;
}

// One edit of the kinds the editor makes through the buffer, sometimes
// several in one update bracket.
void RandomEdit(TCodeEditStringList& l, std::mt19937& rng) {
    auto index = [&](int extra) { return static_cast<int>(rng() % static_cast<unsigned>(l.Count() + extra)); };
    const unsigned kind = rng() % 100;
    if (kind < 35 && l.Count() > 0) {  // typing into a line
        const int i = index(0);
        std::string s(l.Line(i));
        s.insert(rng() % (s.size() + 1), 1, static_cast<char>('A' + rng() % 26));
        l.SetStrings(i, s);
    } else if (kind < 45 && l.Count() > 0) {  // a backspace
        const int i = index(0);
        std::string s(l.Line(i));
        if (!s.empty()) s.erase(rng() % s.size(), 1);
        l.SetStrings(i, s);
    } else if (kind < 60) {  // Enter: the line split in two
        BatchGuard batch(l);
        if (l.Count() == 0) l.Add("");
        const int i = index(0);
        std::string s(l.Line(i));
        const size_t at = rng() % (s.size() + 1);
        l.SetStrings(i, s.substr(0, at));
        l.Insert(i + 1, s.substr(at));
    } else if (kind < 70 && l.Count() > 1) {  // lines joined
        BatchGuard batch(l);
        const int i = index(-1);
        l.SetStrings(i, std::string(l.Line(i)) + std::string(l.Line(i + 1)));
        l.Delete(i + 1);
    } else if (kind < 78 && l.Count() > 0) {  // a block deleted
        const int i = index(0);
        l.RemoveLines(i, 1 + static_cast<int>(rng() % 5));
    } else if (kind < 86) {  // a block pasted
        BatchGuard batch(l);
        const int i = index(1);
        const int n = 1 + static_cast<int>(rng() % 4);
        l.InsertEmptyLines(i, n);
        for (int k = 0; k < n; ++k) l.SetStrings(i + k, RandomText(rng, 12));
    } else if (kind < 92) {
        l.Add(RandomText(rng, 10));
    } else if (kind < 96) {
        l.AppendLines(std::vector<std::string>{RandomText(rng, 5), RandomText(rng, 5)});
    } else if (kind < 98) {  // a replace-all over many lines
        BatchGuard batch(l);
        for (int i = 0; i < l.Count(); i += 2) l.SetStrings(i, std::string(l.Line(i)) + "#");
    } else {
        l.Clear();
    }
}

std::vector<std::string> RandomLines(std::mt19937& rng, int count) {
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back(RandomText(rng, 15));
    return v;
}

TJournalHeader Header(bool fileBase, const TTextDigest& base = {}) {
    TJournalHeader h;
    h.createdAt = 1765600000;
    h.pid = 77;
    h.fileName = fileBase ? "/doc.html" : "";
    h.encodingName = "CP1251";
    h.lineBreaks = lbLf;
    h.fileBase = fileBase;
    h.baseDigest = base;
    return h;
}

// A loader that gives the base a test keeps in memory.
TJournalBaseLoader BaseOf(const std::vector<std::string>& base) {
    return [base](const TJournalHeader&, TCodeEditStringList& lines, std::string&) {
        Fill(lines, base);
        return TJournalProblem::None;
    };
}

struct Replayed {
    TJournalReplay replay;
    std::vector<std::string> lines;
};

Replayed Replay(std::string_view bytes, const TJournalBaseLoader& loader = {}) {
    TCodeEditStringList lines;
    Replayed r;
    r.replay = ReplayJournalBytes(bytes, lines, loader);
    r.lines = LinesOf(lines);
    return r;
}

// Where the snapshot's end record and each record after it end.
std::vector<size_t> RecordEnds(const std::string& bytes) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    std::vector<size_t> ends;
    size_t at = 8 + 4 + u32(8) + 8;
    bool snapshotDone = false;
    while (at < bytes.size()) {
        const char type = bytes[at + 4];
        at += 4 + 1 + u32(at) + 8;
        if (type == 'S') snapshotDone = true;
        if (snapshotDone) ends.push_back(at);
    }
    return ends;
}

// A journal as the window writes it, with the text after each flush and the
// journal's size then.
struct Written {
    std::string bytes;
    std::vector<std::vector<std::string>> texts;
    std::vector<size_t> ends;
};

}  // namespace

// Regions follow a table of edits against a text kept by hand: applied in
// order, they turn the earlier text into the text now.
TEST(EditRegions, RegionsTurnTheEarlierTextIntoTheTextNow) {
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        TCodeEditStringList l;
        Fill(l, RandomLines(rng, static_cast<int>(rng() % 30)));
        const std::vector<std::string> before = LinesOf(l);
        TEditRegions regions;
        regions.Reset(l.Count());
        TListenerToken t[4] = {
            l.OnLinePut.Subscribe([&](int i, int n) { regions.Put(i, n); }),
            l.OnLinesInserted.Subscribe([&](int i, int n) { regions.Inserted(i, n); }),
            l.OnLinesDeleted.Subscribe([&](int i, int n) { regions.Deleted(i, n); }),
            l.OnLinesCleared.Subscribe([&] { regions.Cleared(); }),
        };
        const int edits = 1 + static_cast<int>(rng() % 120);
        for (int e = 0; e < edits; ++e) RandomEdit(l, rng);
        ASSERT_LE(regions.Regions().size(), static_cast<size_t>(TEditRegions::MaxRegions));
        EXPECT_EQ(regions.Count(), l.Count());
        EXPECT_EQ(regions.OldCount(), static_cast<int>(before.size()));
        std::vector<std::string> text = before;
        for (const TEditRegions::Region& r : regions.Regions()) {
            ASSERT_LE(r.at + r.oldCount, static_cast<int>(text.size()));
            text.erase(text.begin() + r.at, text.begin() + r.at + r.oldCount);
            for (int k = 0; k < r.newCount; ++k) text.insert(text.begin() + r.at + k, std::string(l.Line(r.at + k)));
        }
        ASSERT_EQ(text, LinesOf(l)) << "round " << round;
        l.OnLinePut.Unsubscribe(t[0]);
        l.OnLinesInserted.Unsubscribe(t[1]);
        l.OnLinesDeleted.Unsubscribe(t[2]);
        l.OnLinesCleared.Unsubscribe(t[3]);
    }
}

// Random edits flushed now and then: the journal rebuilds the text of every
// flush, from the file it was loaded from, or from a snapshot copied slice by
// slice while the edits went on (the edits made during the copy land in its
// first record), and through a compaction that starts a new journal while the
// old one goes on taking flushes until the new one is complete.
TEST(EditJournal, ReplayGivesTheTextOfEveryFlush) {
    for (const bool fileBase : {true, false}) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(std::string(fileBase ? "file base" : "snapshot") + ", seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            TCodeEditStringList l;
            Fill(l, RandomLines(rng, static_cast<int>(rng() % 60)));
            TEditJournal j(l);
            j.MarkClean();
            const std::vector<std::string> base = LinesOf(l);
            Written w;
            if (fileBase) {
                w.bytes = JournalHeaderBytes(Header(true, DigestOf(l)));
                j.BeginFileGeneration();
            } else {
                j.BeginSnapshot();
                w.bytes = JournalHeaderBytes(Header(false));
                while (!j.TakeSnapshot(w.bytes, 16, Meta(1))) RandomEdit(l, rng);
                w.texts.push_back(LinesOf(l));
            }
            Written compacted;
            Written* target = &w;
            for (int flush = 0; flush < 12; ++flush) {
                const int edits = static_cast<int>(rng() % 25);
                for (int e = 0; e < edits; ++e) RandomEdit(l, rng);
                j.TakeEdits(target->bytes, Meta(flush + 1));
                target->texts.push_back(LinesOf(l));
                if (flush == 6) {
                    // A compaction: the old journal gets one more flush while
                    // the new one's snapshot is copied, then the new one
                    // takes every flush.
                    j.BeginSnapshot();
                    compacted.bytes = JournalHeaderBytes(Header(false));
                    bool done = j.TakeSnapshot(compacted.bytes, 8, Meta(2));
                    RandomEdit(l, rng);
                    if (!done) {
                        j.TakeEdits(w.bytes, Meta(40));
                        w.texts.push_back(LinesOf(l));
                    }
                    while (!done) {
                        done = j.TakeSnapshot(compacted.bytes, 8, Meta(2));
                        if (!done) RandomEdit(l, rng);
                    }
                    compacted.texts.push_back(LinesOf(l));
                    target = &compacted;
                }
            }
            const Replayed old = Replay(w.bytes, fileBase ? BaseOf(base) : TJournalBaseLoader());
            ASSERT_EQ(old.replay.problem, TJournalProblem::None);
            EXPECT_FALSE(old.replay.tornTail);
            EXPECT_EQ(old.lines, w.texts.back());
            const Replayed now = Replay(compacted.bytes);
            ASSERT_EQ(now.replay.problem, TJournalProblem::None);
            EXPECT_EQ(now.lines, LinesOf(l));
            EXPECT_EQ(now.replay.meta, Meta(12));
        }
    }
}

// A long line edited alone is recorded as the bytes that changed in it once
// its whole text is in the journal, wherever edits elsewhere move it.
TEST(EditJournal, LongLineEditsAreRecordedAsTheBytesThatChanged) {
    TCodeEditStringList l;
    std::string longLine(200000, 'x');
    Fill(l, {"first", longLine, "last"});
    TEditJournal j(l);
    j.MarkClean();
    std::string bytes = JournalHeaderBytes(Header(true, DigestOf(l)));
    const std::vector<std::string> base = LinesOf(l);
    j.BeginFileGeneration();
    longLine.insert(1000, "typed");
    l.SetStrings(1, longLine);
    j.TakeEdits(bytes, Meta(2));
    EXPECT_GT(bytes.size(), longLine.size()) << "the first record holds the whole line";
    struct Step {
        const char* what;
        std::function<void()> edit;
    } steps[] = {
        {"typing in it", [&] { longLine.insert(5, "ab"); l.SetStrings(1, longLine); }},
        {"deleting from it", [&] { longLine.erase(190000, 3); l.SetStrings(1, longLine); }},
        {"a line inserted above it and typing in it", [&] { l.Insert(0, "new"); longLine += "!"; l.SetStrings(2, longLine); }},
        {"lines inserted above it", [&] { l.InsertEmptyLines(0, 2); }},
        {"typing in it where it went", [&] { longLine += "?"; l.SetStrings(4, longLine); }},
        {"a line deleted above it", [&] { l.Delete(0); }},
        {"typing in it again", [&] { longLine[0] = 'Y'; l.SetStrings(3, longLine); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const size_t before = bytes.size();
        s.edit();
        j.TakeEdits(bytes, Meta(2));
        EXPECT_LT(bytes.size() - before, 1000u);
        const Replayed r = Replay(bytes, BaseOf(base));
        ASSERT_EQ(r.replay.problem, TJournalProblem::None);
        EXPECT_EQ(r.lines, LinesOf(l));
    }
}

// A journal cut at every byte: refused while its header or snapshot is not
// whole; after that, the text of the last whole flush, the cut one dropped.
// A damaged record in the middle ends the journal at the flush before it.
TEST(EditJournal, TornOrDamagedRecordsEndTheJournalAtTheFlushBefore) {
    std::mt19937 rng(11);
    TCodeEditStringList l;
    Fill(l, RandomLines(rng, 20));
    TEditJournal j(l);
    j.BeginSnapshot();
    Written w;
    w.bytes = JournalHeaderBytes(Header(false));
    while (!j.TakeSnapshot(w.bytes, 64, Meta(1))) {}
    // The snapshot's end record, then its first edit record: the same text.
    w.ends = RecordEnds(w.bytes);
    ASSERT_EQ(w.ends.size(), 2u);
    w.texts = {LinesOf(l), LinesOf(l)};
    for (int flush = 0; flush < 4; ++flush) {
        for (int e = 0; e < 3; ++e) RandomEdit(l, rng);
        j.TakeEdits(w.bytes, Meta(flush + 2));
        w.texts.push_back(LinesOf(l));
        w.ends.push_back(w.bytes.size());
    }
    for (size_t cut = 0; cut <= w.bytes.size(); ++cut) {
        const Replayed r = Replay(std::string_view(w.bytes).substr(0, cut));
        if (cut < w.ends[0]) {
            EXPECT_NE(r.replay.problem, TJournalProblem::None) << cut;
            continue;
        }
        ASSERT_EQ(r.replay.problem, TJournalProblem::None) << cut;
        size_t whole = 0;
        while (whole + 1 < w.ends.size() && w.ends[whole + 1] <= cut) ++whole;
        EXPECT_EQ(r.lines, w.texts[whole]) << cut;
        EXPECT_EQ(r.replay.tornTail, cut != w.ends[whole]) << cut;
    }
    // A byte changed inside the second flush's record.
    std::string damaged = w.bytes;
    damaged[w.ends[2] + 20] ^= 0x40;
    const Replayed r = Replay(damaged);
    ASSERT_EQ(r.replay.problem, TJournalProblem::None);
    EXPECT_TRUE(r.replay.tornTail);
    EXPECT_EQ(r.lines, w.texts[2]);
}

// Records whose checksums hold but that do not fit (an edit past the end, a
// digest that the rebuilt text does not match) refuse the journal.
TEST(EditJournal, RecordsThatDoNotFitTheTextAreRefused) {
    TCodeEditStringList l;
    Fill(l, {"a", "b"});
    std::string start = JournalHeaderBytes(Header(false));
    TDigestFold fold;
    AppendSnapshotLines(start, l, 0, 2, fold);
    AppendSnapshotEnd(start, fold.Digest());
    TCodeEditStringList edited;
    Fill(edited, {"ax", "b"});
    struct Case {
        const char* what;
        std::function<void(TEditRecordBuilder&)> ops;
        TTextDigest digest;
        TJournalProblem expected;
    } cases[] = {
        {"lines replaced past the end", [&](TEditRecordBuilder& b) { b.ReplaceLines(l, {1, 1, 5}); }, fold.Digest(),
         TJournalProblem::Corrupt},
        {"bytes past the line's end", [](TEditRecordBuilder& b) { b.ReplaceBytes(0, 1, 3, "x"); }, fold.Digest(),
         TJournalProblem::Corrupt},
        {"a line that is not there", [](TEditRecordBuilder& b) { b.ReplaceBytes(2, 0, 0, "x"); }, fold.Digest(),
         TJournalProblem::Corrupt},
        {"a digest the text does not match", [](TEditRecordBuilder& b) { b.ReplaceBytes(0, 1, 0, "x"); },
         fold.Digest(), TJournalProblem::Mismatch},
        {"what fits", [](TEditRecordBuilder& b) { b.ReplaceBytes(0, 1, 0, "x"); }, DigestOf(edited),
         TJournalProblem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = start;
        TEditRecordBuilder b(1, Meta(1), c.digest);
        c.ops(b);
        b.Finish(bytes);
        EXPECT_EQ(Replay(bytes).replay.problem, c.expected);
    }
}

// The header's fields come back as they were written; a header whose
// checksum, length or fields are wrong, or of a character model this program
// does not know, is refused.
TEST(EditJournal, HeaderRoundTripAndDamage) {
    TJournalHeader h = Header(true, {3, 40, 0x1234});
    h.knownFile = FileIdentity{true, 1, 2, 3, 4, 5, true};
    h.baseFile = FileIdentity{true, 6, 7, 8, 9, 10, false};
    h.baseFileHash = 0xfeedULL;
    h.bom = true;
    h.mixedLineBreaks = true;
    h.fileName = "/home/\xcf\xf0\xe8/page.html";
    const std::string bytes = JournalHeaderBytes(h);
    TMemorySource in(std::string_view(bytes).substr(8));
    TJournalHeader back;
    ASSERT_EQ(ReadJournalHeader(in, back), TJournalProblem::None);
    EXPECT_EQ(back.fileName, h.fileName);
    EXPECT_EQ(back.knownFile, h.knownFile);
    EXPECT_EQ(back.baseFile, h.baseFile);
    EXPECT_EQ(back.baseFileHash, h.baseFileHash);
    EXPECT_EQ(back.baseDigest, h.baseDigest);
    EXPECT_TRUE(back.bom && back.mixedLineBreaks && back.fileBase);
    EXPECT_EQ(back.lineBreaks, lbLf);

    TJournalHeader model = h;
    model.characterModel = 7;
    struct Case {
        const char* what;
        std::string bytes;
        TJournalProblem expected;
    } cases[] = {
        {"a byte changed", [&] { std::string b = bytes; b[30] ^= 1; return b; }(), TJournalProblem::Corrupt},
        {"cut short", bytes.substr(0, bytes.size() - 1), TJournalProblem::Truncated},
        {"a header longer than any", [&] { std::string b = bytes; b[11] = 0x7f; return b; }(), TJournalProblem::Corrupt},
        {"an unknown character model", JournalHeaderBytes(model), TJournalProblem::NewerFormat},
        {"another magic", "PELMRCV9" + bytes.substr(8), TJournalProblem::NewerFormat},
        {"no journal", "<html>", TJournalProblem::NotRecovery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Replay(c.bytes).replay.problem, c.expected);
    }
}
