// Recovery files on disk: whatever a file in the recovery folder is (planted,
// huge, damaged, another user's), it is refused with its reason before it is
// read whole; a journal based on the document's file gives the text back while
// that file is as it was; the writer checks that base, keeps its work through a
// failed write and tries it again.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/platform/SafeWrite.h"
#include "core/recovery/EditJournal.h"
#include "core/recovery/RecoveryFiles.h"
#include "core/recovery/RecoveryJournal.h"
#include "core/recovery/RecoveryStore.h"
#include "core/recovery/RecoveryWriter.h"
#include "support/TempDir.h"

using namespace pelm;
using pelm::test::ReadFile;
using pelm::test::TempDir;
using pelm::test::WriteFile;

namespace {

constexpr uint64_t Limit = 1u << 30;

std::vector<std::string> LinesOf(const TCodeEditStringList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.emplace_back(l.Line(i));
    return v;
}

TJournalMeta Meta() {
    TJournalMeta m;
    m.encodingName = "CP1251";
    m.caretLine = 2;
    m.caretColumn = 3;
    return m;
}

// A journal based on a snapshot of lines, with one edit record.
std::string SnapshotJournal(const std::vector<std::string>& text, const std::string& fileName = "/w/page.html") {
    TCodeEditStringList lines;
    lines.AppendLines(text);
    TEditJournal j(lines);
    j.BeginSnapshot();
    TJournalHeader h;
    h.fileName = fileName;
    h.encodingName = "CP1251";
    std::string bytes = JournalHeaderBytes(h);
    while (!j.TakeSnapshot(bytes, 4, Meta())) {}
    return bytes;
}

std::string V1File(const std::string& fileName) {
    TRecoveryRecord r;
    r.text = "v1 text";
    r.lengths = {2, 5};
    r.fileName = fileName;
    r.encodingName = "CP1251";
    TempDir dir;
    WriteRecoveryFile(dir.file("j"), r);
    return ReadFile(dir.file("j"));
}

// Fails fsync while armed, as a disk that reports an I/O error.
struct FailingSync : TFileSystem {
    bool armed = false;
    int Fsync(int fd) override {
        if (armed) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }
};

}  // namespace

// Every kind of bad file gives its reason from its first bytes and its status;
// a good one gives its document's name, and its text when read whole.
TEST(RecoveryFiles, PlantedAndDamagedFilesAreRefusedBeforeTheyAreRead) {
    TempDir dir;
    const std::string good = SnapshotJournal({"one", "two", "three"});
    std::string longName = V1File("/x");
    {
        // The name's length field says 10 MB, and the bytes are there.
        std::string name(10u << 20, 'n');
        longName = V1File(name);
    }
    std::string longV2 = good;
    longV2.replace(8, 4, std::string("\x00\x00\xa0\x00", 4));  // a header of 10 MB
    longV2.resize(11u << 20, 'h');
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        TJournalProblem peek;
        TJournalProblem recover;
    } cases[] = {
        {"a journal", [&](const std::string& p) { WriteFile(p, good); }, TJournalProblem::None, TJournalProblem::None},
        {"a file of the earlier format", [](const std::string& p) { WriteFile(p, V1File("/w/old.html")); },
         TJournalProblem::None, TJournalProblem::None},
        {"40 GB, sparse",
         [&](const std::string& p) {
             WriteFile(p, good);
             ASSERT_EQ(::truncate(p.c_str(), 40ll << 30), 0);
         },
         TJournalProblem::TooLarge, TJournalProblem::TooLarge},
        {"a 10 MB name field", [&](const std::string& p) { WriteFile(p, longName); }, TJournalProblem::Corrupt,
         TJournalProblem::Corrupt},
        {"a 10 MB header", [&](const std::string& p) { WriteFile(p, longV2); }, TJournalProblem::Corrupt,
         TJournalProblem::Corrupt},
        {"writable by others",
         [&](const std::string& p) {
             WriteFile(p, good);
             ::chmod(p.c_str(), 0666);
         },
         TJournalProblem::NotOwned, TJournalProblem::NotOwned},
        {"a link to a journal",
         [&](const std::string& p) {
             WriteFile(p + ".target", good);
             ASSERT_EQ(::symlink((p + ".target").c_str(), p.c_str()), 0);
         },
         TJournalProblem::CannotOpen, TJournalProblem::CannotOpen},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         TJournalProblem::CannotOpen, TJournalProblem::CannotOpen},
        {"empty", [](const std::string& p) { WriteFile(p, ""); }, TJournalProblem::Truncated,
         TJournalProblem::Truncated},
        {"not a journal", [](const std::string& p) { WriteFile(p, "<html><body>"); }, TJournalProblem::NotRecovery,
         TJournalProblem::NotRecovery},
        {"the earlier format cut short", [](const std::string& p) {
             const std::string v1 = V1File("/w/a.html");
             WriteFile(p, v1.substr(0, v1.size() - 3));
         },
         TJournalProblem::Truncated, TJournalProblem::Truncated},
        {"a snapshot cut short", [&](const std::string& p) { WriteFile(p, good.substr(0, good.size() - 120)); },
         TJournalProblem::Truncated, TJournalProblem::Truncated},
        {"its last flush cut short", [&](const std::string& p) { WriteFile(p, good.substr(0, good.size() - 20)); },
         TJournalProblem::None, TJournalProblem::None},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::to_string(n++) + ".journal");
        c.make(path);
        const TJournalInfo info = PeekJournal(path, Limit);
        EXPECT_EQ(info.problem, c.peek);
        const TRecoveredText text = RecoverJournal(path, Limit);
        EXPECT_EQ(text.problem, c.recover);
        if (c.recover == TJournalProblem::None) {
            EXPECT_FALSE(info.fileName.empty());
            EXPECT_EQ(text.fileName, info.fileName);
            ASSERT_TRUE(text.lines);
            EXPECT_GT(text.lines->Count(), 0);
        }
    }
}

// A file another user owns is never taken for the user's own.
TEST(RecoveryFiles, AnotherUsersJournalIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TempDir dir;
    const std::string path = dir.file("1-x.journal");
    WriteFile(path, SnapshotJournal({"planted"}));
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(PeekJournal(path, Limit).problem, TJournalProblem::NotOwned);
    EXPECT_EQ(RecoverJournal(path, Limit).problem, TJournalProblem::NotOwned);
    // Nor claimed from the folder: named as refused, left alone.
    const std::string folder = dir.file("recovery");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::rename(path.c_str(), (folder + "/1-x.journal").c_str()), 0);
    TRecoveryStore store(folder);
    std::vector<std::string> refused;
    EXPECT_TRUE(store.ClaimOrphans(&refused).empty());
    EXPECT_EQ(refused, std::vector<std::string>{folder + "/1-x.journal"});
    // A folder that is not the user's own is neither read nor written.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_THROW(store.EnsureOwnLock(), ERecoveryJournal);
    refused.clear();
    EXPECT_TRUE(store.ClaimOrphans(&refused).empty());
    EXPECT_TRUE(refused.empty());
}

TEST(RecoveryFiles, FolderOthersMayWriteIsRefused) {
    TempDir dir;
    const std::string folder = dir.file("recovery");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ::chmod(folder.c_str(), 0777);
    WriteFile(folder + "/1-x.journal", SnapshotJournal({"planted"}));
    TRecoveryStore store(folder);
    EXPECT_TRUE(store.ClaimOrphans().empty());
    EXPECT_THROW(store.EnsureOwnLock(), ERecoveryJournal);
}

// A journal based on the document's file: the writer checks the base with the
// first record, puts it on disk, and the text comes back while the file is as
// it was; a file changed before the first record, or after it, asks for a
// snapshot; a changed file refuses the replay.
TEST(RecoveryFiles, FileBaseHoldsWhileTheFileIsAsItWas) {
    TempDir dir;
    const std::string page = dir.file("page.html");
    std::string text = "<p>one</p>\r\n<p>two</p>\r\nthree\r\n";
    for (int i = 0; i < 2000; ++i) text += "<p>a line of the page, " + std::to_string(i) + "</p>\r\n";
    WriteFile(page, text);
    TRecoveryStore store(dir.file("recovery"));
    std::mutex m;
    std::vector<TRecoveryWriter::Report> reports;
    TRecoveryWriter writer(store, [&](const TRecoveryWriter::Report& r) {
        std::lock_guard<std::mutex> lock(m);
        reports.push_back(r);
    });
    auto lastReport = [&] {
        std::lock_guard<std::mutex> lock(m);
        return reports.empty() ? TRecoveryWriter::Report{} : reports.back();
    };
    TCodeEditStringList lines;
    lines.LoadTextFile(page);
    TEditJournal journal(lines);
    journal.MarkClean();
    auto begin = [&] {
        const uint64_t g = journal.BeginFileGeneration();
        TJournalHeader h;
        h.fileName = page;
        h.encodingName = "CP1251";
        h.fileBase = true;
        h.baseFile = *IdentityOfFile(page);
        h.knownFile = h.baseFile;
        writer.Begin(g, h);
        return g;
    };
    auto flush = [&](bool commit) {
        std::string out;
        journal.TakeEdits(out, Meta());
        writer.Append(journal.Generation(), std::move(out), commit);
        writer.Flush();
    };

    uint64_t g = begin();
    lines.SetStrings(1, "<p>TWO</p>");
    lines.Insert(3, "four");
    flush(true);
    EXPECT_EQ(writer.LiveGeneration(), g);
    EXPECT_EQ(lastReport().error, "");
    EXPECT_FALSE(lastReport().needsSnapshot);
    // The journal holds no copy of the text, only what changed.
    EXPECT_LT(ReadFile(store.OwnPath()).size(), 500u);
    TRecoveredText r = RecoverJournal(store.OwnPath(), Limit);
    ASSERT_EQ(r.problem, TJournalProblem::None);
    EXPECT_EQ(LinesOf(*r.lines), LinesOf(lines));
    EXPECT_EQ(r.caretLine, 2);
    EXPECT_EQ(r.fileName, page);

    // The file changed by another program after the journal began.
    WriteFile(page, "theirs\r\n");
    lines.Add("five");
    flush(false);
    EXPECT_TRUE(lastReport().needsSnapshot);
    EXPECT_EQ(RecoverJournal(store.OwnPath(), Limit).problem, TJournalProblem::BaseChanged);

    // Changed before the first record: the base is refused, nothing written.
    writer.Remove();
    writer.Flush();
    lines.LoadTextFile(page);
    journal.MarkClean();
    g = begin();
    WriteFile(page, "theirs, again\r\n");
    lines.SetStrings(0, "mine");
    flush(true);
    EXPECT_TRUE(lastReport().needsSnapshot);
    EXPECT_EQ(writer.LiveGeneration(), 0u);
    EXPECT_EQ(RecoverJournal(store.OwnPath(), Limit).problem, TJournalProblem::CannotOpen);
}

// A flush whose sync fails is told, undone on disk (the journal stays whole,
// at the flush before) and written by the retry once the disk works again; the
// journal removed by someone asks for a new one.
TEST(RecoveryFiles, FailedFlushIsUndoneAndRetried) {
    TempDir dir;
    TRecoveryStore store(dir.file("recovery"));
    std::mutex m;
    std::vector<TRecoveryWriter::Report> reports;
    TRecoveryWriter writer(store, [&](const TRecoveryWriter::Report& r) {
        std::lock_guard<std::mutex> lock(m);
        reports.push_back(r);
    });
    TCodeEditStringList lines;
    lines.AppendLines(std::vector<std::string>{"a", "b"});
    TEditJournal journal(lines);
    const uint64_t g = journal.BeginSnapshot();
    writer.Begin(g, TJournalHeader{});
    std::string out;
    while (!journal.TakeSnapshot(out, 100, Meta())) {}
    writer.Append(g, std::move(out), true);
    writer.Flush();
    const std::vector<std::string> first = LinesOf(lines);
    // A line added, and its record handed to the writer.
    auto addLine = [&](const std::string& line) {
        lines.Add(line);
        std::string record;
        journal.TakeEdits(record, Meta());
        writer.Append(g, std::move(record), false);
    };

    FailingSync fs;
    fs.armed = true;
    SetFileSystem(&fs);
    addLine("c");
    writer.Flush();
    {
        std::lock_guard<std::mutex> lock(m);
        ASSERT_FALSE(reports.empty());
        EXPECT_NE(reports.back().error.find("Input/output error"), std::string::npos) << reports.back().error;
    }
    TRecoveredText r = RecoverJournal(store.OwnPath(), Limit);
    ASSERT_EQ(r.problem, TJournalProblem::None);
    EXPECT_FALSE(r.tornTail);
    EXPECT_EQ(LinesOf(*r.lines), first);

    fs.armed = false;
    SetFileSystem(nullptr);
    addLine("d");
    writer.Retry();
    writer.Flush();
    r = RecoverJournal(store.OwnPath(), Limit);
    ASSERT_EQ(r.problem, TJournalProblem::None);
    EXPECT_EQ(LinesOf(*r.lines), LinesOf(lines));
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(reports.back().error, "");
    }

    ASSERT_EQ(::unlink(store.OwnPath().c_str()), 0);
    addLine("e");
    writer.Flush();
    std::lock_guard<std::mutex> lock(m);
    EXPECT_TRUE(reports.back().needsSnapshot);
}
