#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/SafeWrite.h"
#include "core/recovery/RecoveryJournal.h"
#include "core/recovery/RecoveryStore.h"
#include "core/recovery/RecoveryWriter.h"
#include "core/recovery/EditJournal.h"
#include "core/recovery/RecoveryFiles.h"
#include <mutex>
#include "support/TempDir.h"

using namespace pelm;
using pelm::test::ReadFile;
using pelm::test::TempDir;
using pelm::test::WriteFile;

namespace {

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

TRecoveryRecord Record(const std::vector<std::string>& lines) {
    TRecoveryRecord r;
    for (const std::string& line : lines) {
        r.text += line;
        r.lengths.push_back(static_cast<uint32_t>(line.size()));
    }
    r.fileName = "/home/\xcf\xf0\xe8/page.html";
    r.encodingName = "UTF-8";
    r.caretLine = 2;
    r.caretColumn = 5;
    r.savedAt = 1765600000;
    r.pid = 4242;
    r.kind = 0;
    r.knownFile = FileIdentity{true, 0x0102030405060708ULL, 0xfedcba9876543210ULL, 123456789012ULL, -5, 999999999};
    return r;
}

void ExpectSame(const TRecoveryRecord& a, const TRecoveryRecord& b) {
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.encodingName, b.encodingName);
    EXPECT_EQ(a.bom, b.bom);
    EXPECT_EQ(a.lineBreaks, b.lineBreaks);
    EXPECT_EQ(a.mixedLineBreaks, b.mixedLineBreaks);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.caretLine, b.caretLine);
    EXPECT_EQ(a.caretColumn, b.caretColumn);
    EXPECT_EQ(a.savedAt, b.savedAt);
    EXPECT_EQ(a.pid, b.pid);
    EXPECT_EQ(a.knownFile, b.knownFile);
    EXPECT_EQ(a.Lines(), b.Lines());
}

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace

// Every field comes back as it was written: lines holding any byte (CR and LF
// inside a line too), no lines, one empty line; each line-break convention,
// mixed or not; each encoding name with and without a byte-order mark; file
// names with 1251 letters or a line break, or none (a new document).
TEST(RecoveryJournal, RoundTrip) {
    TempDir dir;
    const std::string path = dir.file("doc.journal");
    const std::vector<std::vector<std::string>> texts = {
        {}, {""}, {AllBytes()}, {"a\rb", "c\nd", "\r\n", "", "\xff\xfe\0x"}, {"<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>", ""}};
    const char* encodings[] = {"UTF-8", "UTF-16LE", "UTF-16BE", "CP1251", "KOI8-R", "CP866", "ISO-8859-5", "ASCII", ""};
    const char* names[] = {"", "/tmp/\xcf\xf0\xe8\xe2\xe5\xf2.html", "/tmp/line\nbreak.php"};
    auto roundTrip = [&](const TRecoveryRecord& r) {
        WriteRecoveryFile(path, r);
        const TRecoveryReadResult back = ReadRecoveryFile(path);
        ASSERT_TRUE(back.Ok()) << static_cast<int>(back.problem);
        ExpectSame(back.record, r);
    };
    int n = 0;
    for (const auto& text : texts)
        for (TLineBreakFormat breaks : {lbCrLf, lbLf, lbCr})
            for (bool mixed : {false, true}) {
                TRecoveryRecord r = Record(text);
                r.lineBreaks = breaks;
                r.mixedLineBreaks = mixed;
                r.fileName = names[n % 3];
                r.kind = n % 7 - 1;
                ++n;
                roundTrip(r);
            }
    for (const char* encoding : encodings)
        for (bool bom : {false, true}) {
            TRecoveryRecord r = Record(texts[3]);
            r.encodingName = encoding;
            r.bom = bom;
            roundTrip(r);
        }
    // The file's remembered state: none (a new document), a file that was not
    // there, the state of a real file.
    WriteFile(dir.file("page.html"), "<p>x</p>");
    for (const std::optional<FileIdentity>& known :
         {std::optional<FileIdentity>(), std::optional<FileIdentity>(FileIdentity{}), IdentityOfFile(dir.file("page.html"))}) {
        TRecoveryRecord r = Record(texts[4]);
        r.knownFile = known;
        roundTrip(r);
    }
    ::unlink(dir.file("page.html").c_str());
    EXPECT_EQ(Listing(dir.path), std::set<std::string>{"doc.journal"});
}

// The buffer's lines taken into a record and put into another buffer save to
// the same bytes as the file loaded, for every line-break convention.
TEST(RecoveryJournal, BufferTextSurvivesExactly) {
    TempDir dir;
    for (const std::string& file : std::vector<std::string>{"a\r\nb\r\n\r\nc", "a\nb\n", "a\rb\r", "x\r\ny\nz\r", "", AllBytes()}) {
        WriteFile(dir.file("in.txt"), file);
        TCodeEditStringList source;
        source.LoadTextFile(dir.file("in.txt"));
        source.SetStrings(0, source.Strings(0) + "\r\x01");  // a break byte inside a line
        TRecoveryRecord r;
        r.encodingName = "CP1251";
        r.TakeLines(source);
        WriteRecoveryFile(dir.file("doc.journal"), r);
        const TRecoveryReadResult back = ReadRecoveryFile(dir.file("doc.journal"));
        ASSERT_TRUE(back.Ok());
        TCodeEditStringList restored;
        restored.AppendLines(back.record.Lines());
        restored.SetLineBreakFormat(back.record.lineBreaks, back.record.mixedLineBreaks);
        EXPECT_EQ(restored.LineBreakFormat(), source.LineBreakFormat());
        EXPECT_EQ(restored.MixedLineBreaks(), source.MixedLineBreaks());
        source.SaveTextFile(dir.file("a.out"));
        restored.SaveTextFile(dir.file("b.out"));
        EXPECT_EQ(ReadFile(dir.file("a.out")), ReadFile(dir.file("b.out"))) << file;
    }
}

// Every kind of change moves the buffer's edit count, which is how a copy in
// steps finds that its text changed under it; reading does not.
TEST(RecoveryJournal, EveryChangeOfTheLinesMovesTheEditCount) {
    TempDir dir;
    WriteFile(dir.file("in.txt"), "a\nb\nc\n");
    const std::vector<std::pair<const char*, std::function<void(TCodeEditStringList&)>>> changes = {
        {"SetStrings", [](TCodeEditStringList& l) { l.SetStrings(1, "B"); }},
        {"SetStrings same text", [](TCodeEditStringList& l) { l.SetStrings(1, "b"); }},
        {"Add", [](TCodeEditStringList& l) { l.Add("d"); }},
        {"Insert", [](TCodeEditStringList& l) { l.Insert(0, "z"); }},
        {"Delete", [](TCodeEditStringList& l) { l.Delete(2); }},
        {"Exchange", [](TCodeEditStringList& l) { l.Exchange(0, 1); }},
        {"InsertEmptyLines", [](TCodeEditStringList& l) { l.InsertEmptyLines(1, 2); }},
        {"RemoveLines", [](TCodeEditStringList& l) { l.RemoveLines(0, 2); }},
        {"AppendLines", [](TCodeEditStringList& l) { l.AppendLines(std::vector<std::string>{"p", "q"}); }},
        {"Clear", [](TCodeEditStringList& l) { l.Clear(); }},
        {"SetText", [](TCodeEditStringList& l) { l.SetText("new\ntext"); }},
        {"LoadTextFile", [&](TCodeEditStringList& l) { l.LoadTextFile(dir.file("in.txt")); }},
    };
    for (const auto& [name, change] : changes) {
        TCodeEditStringList lines;
        lines.LoadTextFile(dir.file("in.txt"));
        const uint64_t before = lines.EditCount();
        TRecoveryRecord r;
        r.TakeLines(lines);
        (void)lines.Text();
        EXPECT_EQ(lines.EditCount(), before) << name;
        change(lines);
        EXPECT_NE(lines.EditCount(), before) << name;
    }
}

// A file cut at any length, a changed byte anywhere, bytes after the end, a
// foreign file, a folder or a missing file: each is reported, none is taken
// for a text, and the file is left as it was.
TEST(RecoveryJournal, DamagedFilesAreReportedAndKept) {
    TempDir dir;
    const std::string good = dir.file("good.journal");
    WriteRecoveryFile(good, Record({"one", "\xcf\xf0\xe8", "three"}));
    const std::string bytes = ReadFile(good);
    const std::string path = dir.file("bad.journal");
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        WriteFile(path, bytes.substr(0, cut));
        const TRecoveryReadResult r = ReadRecoveryFile(path);
        EXPECT_EQ(r.problem, TRecoveryProblem::Truncated) << cut;
        EXPECT_EQ(ReadFile(path), bytes.substr(0, cut));
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        WriteFile(path, changed);
        EXPECT_FALSE(ReadRecoveryFile(path).Ok()) << at;
        EXPECT_EQ(ReadFile(path), changed);
    }
    WriteFile(path, bytes + "x");
    EXPECT_EQ(ReadRecoveryFile(path).problem, TRecoveryProblem::Corrupt);
    WriteFile(path, "<html>not a recovery file</html>");
    EXPECT_EQ(ReadRecoveryFile(path).problem, TRecoveryProblem::NotRecovery);
    std::string newer = bytes;
    newer[7] = '2';
    WriteFile(path, newer);
    EXPECT_EQ(ReadRecoveryFile(path).problem, TRecoveryProblem::NewerFormat);
    EXPECT_EQ(ReadRecoveryFile(dir.file("missing.journal")).problem, TRecoveryProblem::CannotOpen);
    EXPECT_FALSE(ReadRecoveryFile(dir.file("missing.journal")).detail.empty());
    EXPECT_EQ(ReadRecoveryFile(dir.path).problem, TRecoveryProblem::CannotOpen);
    EXPECT_TRUE(ReadRecoveryFile(good).Ok());
}

namespace {

// Fails one kind of call, the nth of it, with err: as a disk that fills up
// (a write takes part of its piece first), or a sync or rename refused.
struct FailingFileSystem : TFileSystem {
    enum Step { OnWrite, OnFsync, OnClose, OnRename } step = OnWrite;
    int nth = 1;
    int err = ENOSPC;
    int calls = 0;
    bool fail(Step s) { return s == step && ++calls == nth; }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (!fail(OnWrite)) return ::write(fd, data, std::min<size_t>(size, 7));
        if (size > 1) (void)!::write(fd, data, size / 2);
        errno = err;
        return -1;
    }
    int Fsync(int fd) override {
        if (!fail(OnFsync)) return ::fsync(fd);
        errno = err;
        return -1;
    }
    int Close(int fd) override {
        const bool f = fail(OnClose);
        ::close(fd);
        if (f) errno = err;
        return f ? -1 : 0;
    }
    int Rename(const char* from, const char* to) override {
        if (!fail(OnRename)) return ::rename(from, to);
        errno = err;
        return -1;
    }
};

}  // namespace

// A write that fails at any step (the disk full part-way, a sync, a close or
// the rename refused) leaves the old file whole and no temporary file beside
// it, and says why; a new file is readable by its owner only, whatever the
// mask allows, and an old file's mode does not carry over.
TEST(RecoveryJournal, FailedWriteKeepsOldFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("doc.journal");
    const mode_t mask = ::umask(0);
    WriteRecoveryFile(path, Record({"old text"}));
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string old = ReadFile(path);
    struct Case {
        FailingFileSystem::Step step;
        int nth;
        int err;
    } cases[] = {
        {FailingFileSystem::OnWrite, 1, ENOSPC}, {FailingFileSystem::OnWrite, 2, ENOSPC},
        {FailingFileSystem::OnWrite, 4, ENOSPC}, {FailingFileSystem::OnWrite, 11, EIO},
        {FailingFileSystem::OnFsync, 1, EIO},    {FailingFileSystem::OnClose, 1, EIO},
        {FailingFileSystem::OnRename, 1, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " call " << c.nth);
        FailingFileSystem fs;
        fs.step = c.step;
        fs.nth = c.nth;
        fs.err = c.err;
        SetFileSystem(&fs);
        std::string message;
        try {
            WriteRecoveryFile(path, Record({"new text", std::string(100, 'x')}));
        } catch (const ERecoveryJournal& e) {
            message = e.what();
        }
        SetFileSystem(nullptr);
        EXPECT_EQ(fs.calls, c.nth) << "the failure was not reached";
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(c.err)), std::string::npos) << message;
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(Listing(dir.path), std::set<std::string>{"doc.journal"});
    }
    // A rewrite does not keep a mode the file was given meanwhile.
    ::chmod(path.c_str(), 0644);
    WriteRecoveryFile(path, Record({"new"}));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second link to the file is no reason to write in place (which would
    // copy the text to a backup file): the file is replaced, the link keeps
    // the old bytes.
    ASSERT_EQ(::link(path.c_str(), dir.file("linked").c_str()), 0);
    const std::string linked = ReadFile(path);
    WriteRecoveryFile(path, Record({"newer"}));
    EXPECT_EQ(ReadRecoveryFile(path).record.text, "newer");
    EXPECT_EQ(ReadFile(dir.file("linked")), linked);
    EXPECT_EQ(Listing(dir.path), (std::set<std::string>{"doc.journal", "linked"}));
    ::unlink(dir.file("linked").c_str());
    // The rename fails: a folder stands where the file goes.
    ::mkdir(dir.file("taken.journal").c_str(), 0700);
    EXPECT_THROW(WriteRecoveryFile(dir.file("taken.journal"), Record({"x"})), ERecoveryJournal);
    EXPECT_EQ(Listing(dir.path), (std::set<std::string>{"doc.journal", "taken.journal"}));
    // A file folder that does not exist.
    EXPECT_THROW(WriteRecoveryFile(dir.file("none/doc.journal"), Record({"x"})), ERecoveryJournal);
}

// A damaged remembered state (a flag out of range, nanoseconds past a second,
// fields of a file that was not there) is refused like any other damage, even
// with a checksum that matches.
TEST(RecoveryJournal, DamagedFileStateIsRefused) {
    TempDir dir;
    const std::string path = dir.file("doc.journal");
    TRecoveryRecord gone = Record({"x"});
    gone.knownFile = FileIdentity{};
    gone.knownFile->size = 1;
    TRecoveryRecord late = Record({"x"});
    late.knownFile->mtimeNanoseconds = 1000000000;
    for (const TRecoveryRecord& r : {gone, late}) {
        WriteRecoveryFile(path, r);
        EXPECT_EQ(ReadRecoveryFile(path).problem, TRecoveryProblem::Corrupt);
    }
}

TEST(RecoveryStore, FolderFollowsXdgStateHome) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string saved = state ? state : "";
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("XDG_STATE_HOME", "/var/tmp/state", 1);
    EXPECT_EQ(DefaultRecoveryFolder(), "/var/tmp/state/pelm/recovery");
    ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultRecoveryFolder(), "/home/u/.local/state/pelm/recovery");
    // No HOME: the user's home from the password database, never a shared folder.
    ::unsetenv("HOME");
    const struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(DefaultRecoveryFolder(), std::string(pw->pw_dir) + "/.local/state/pelm/recovery");
    if (state) ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

namespace {

// A program that writes its recovery file, tells the parent, then waits to be
// killed (or leaves at once without cleaning up: a crash).
pid_t StartWriter(const std::string& folder, const std::string& text, bool stayAlive) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        {
            auto* store = new TRecoveryStore(folder);  // never destroyed: no cleanup, as in a crash
            TRecoveryRecord r = Record({text});
            r.pid = ::getpid();
            store->Write(r);
        }
        char c = 'k';
        (void)!::write(ready[1], &c, 1);
        if (stayAlive)
            for (;;) ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    return pid;
}

}  // namespace

// A running program's file is never offered; once its program is gone (killed,
// whatever its process number becomes) the file is offered once at a time, and
// the claim decides: kept, removed, or taken over.
TEST(RecoveryStore, OnlyFilesOfProgramsThatAreGoneAreClaimed) {
    TempDir dir;
    const std::string folder = dir.file("state/pelm/recovery");
    TRecoveryStore mine(folder);
    mine.Write(Record({"mine"}));
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(mine.ClaimOrphans().empty());
    TRecoveryStore other(folder);
    EXPECT_TRUE(other.ClaimOrphans().empty()) << "a running program's file was offered";

    const pid_t alive = StartWriter(folder, "alive", true);
    EXPECT_TRUE(other.ClaimOrphans().empty());
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    const pid_t crashed = StartWriter(folder, "crashed", false);
    ::waitpid(crashed, nullptr, 0);
    // The temporary files of a recovery file's write and of a lock's making,
    // cut short by the crash.
    for (const std::string& name : Listing(folder))
        if (name.rfind(std::to_string(crashed) + "-", 0) == 0 && name.find(".journal") != std::string::npos) {
            WriteFile(folder + "/." + name + ".pelm-abcdef", "partial");
            WriteFile(folder + "/" + name.substr(0, name.size() - 8) + ".lock.tmp-abcdef", "");
        }

    auto claims = other.ClaimOrphans();
    ASSERT_EQ(claims.size(), 2u);
    std::set<std::string> texts;
    for (auto& c : claims) texts.insert(ReadRecoveryFile(c->Path()).record.text);
    EXPECT_EQ(texts, (std::set<std::string>{"alive", "crashed"}));
    // Claimed: no one else is offered them meanwhile.
    TRecoveryStore third(folder);
    EXPECT_TRUE(third.ClaimOrphans().empty());

    // Let go unanswered: offered again.
    const std::string keptPath = claims[0]->Path();
    const std::string takenPath = claims[1]->Path();
    claims.clear();
    claims = third.ClaimOrphans();
    ASSERT_EQ(claims.size(), 2u);
    for (auto& c : claims) {
        if (c->Path() == takenPath) third.Adopt(*c);
        else c->Discard();
    }
    claims.clear();
    EXPECT_TRUE(other.ClaimOrphans().empty());
    EXPECT_FALSE(ReadRecoveryFile(keptPath).Ok());
    EXPECT_TRUE(ReadRecoveryFile(third.OwnPath()).Ok());
    // What is left: the three running stores' own files, nothing else.
    std::set<std::string> expected;
    for (const TRecoveryStore* s : {&mine, &third}) {
        const std::string name = s->OwnPath().substr(folder.size() + 1);
        expected.insert(name);
        expected.insert(name.substr(0, name.size() - 8) + ".lock");
    }
    EXPECT_EQ(Listing(folder), expected);
    mine.Remove();
    EXPECT_FALSE(ReadRecoveryFile(mine.OwnPath()).Ok());
}

// Work runs in order on the writer's thread: a generation reaches the journal
// with its first edit record, later records are appended, a removal asked
// for after them is not undone by them, and a failure is told.
TEST(RecoveryWriter, WritesAndRemovesInOrder) {
    TempDir dir;
    TRecoveryStore store(dir.file("recovery"));
    std::mutex m;
    std::vector<TRecoveryWriter::Report> reports;
    auto keep = [&](const TRecoveryWriter::Report& r) {
        std::lock_guard<std::mutex> lock(m);
        reports.push_back(r);
    };
    TRecoveryWriter writer(store, keep);
    TCodeEditStringList lines;
    lines.AppendLines(std::vector<std::string>{"one", "two"});
    TEditJournal journal(lines);
    auto meta = [] {
        TJournalMeta m;
        m.encodingName = "CP1251";
        return m;
    };
    auto snapshot = [&] {
        const uint64_t g = journal.BeginSnapshot();
        TJournalHeader h;
        h.encodingName = "CP1251";
        writer.Begin(g, h);
        std::string out;
        while (!journal.TakeSnapshot(out, 1, meta())) {}
        writer.Append(g, std::move(out), true);
    };
    auto onDisk = [&] {
        const TRecoveredText r = RecoverJournal(store.OwnPath(), 1u << 30);
        std::vector<std::string> v;
        if (r.Ok())
            for (int i = 0; i < r.lines->Count(); ++i) v.emplace_back(r.lines->Line(i));
        return v;
    };
    for (int i = 0; i < 20; ++i) {
        if (i % 5 == 0) snapshot();
        lines.Add("text " + std::to_string(i));
        std::string out;
        journal.TakeEdits(out, meta());
        writer.Append(journal.Generation(), std::move(out), false);
        if (i % 7 == 6) {
            writer.Remove();
            journal.Stop();
            snapshot();
        }
    }
    writer.Flush();
    std::vector<std::string> all;
    for (int i = 0; i < lines.Count(); ++i) all.emplace_back(lines.Line(i));
    EXPECT_EQ(onDisk(), all);
    lines.Add("last");
    std::string out;
    journal.TakeEdits(out, meta());
    writer.Append(journal.Generation(), std::move(out), false);
    writer.Remove();
    writer.Flush();
    EXPECT_EQ(RecoverJournal(store.OwnPath(), 1u << 30).problem, TJournalProblem::CannotOpen);
    {
        std::lock_guard<std::mutex> lock(m);
        for (const auto& r : reports) EXPECT_EQ(r.error, "");
    }

    // The folder cannot be made: a file stands in its way.
    WriteFile(dir.file("blocked"), "");
    TRecoveryStore blocked(dir.file("blocked/recovery"));
    TRecoveryWriter failing(blocked, keep);
    TJournalHeader h;
    failing.Begin(1, h);
    failing.Append(1, "", true);
    failing.Flush();
    std::lock_guard<std::mutex> lock(m);
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const TRecoveryWriter::Report& r) {
        return r.error.find("blocked/recovery") != std::string::npos && r.needsSnapshot;
    }));
}
