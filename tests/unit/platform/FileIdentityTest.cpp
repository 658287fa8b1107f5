#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/FileIdentity.h"

namespace {

using pelm::DiskChange;
using pelm::FileIdentity;
using pelm::IdentityOfFile;
using pelm::TDiskWatch;

void setTime(const std::string& file, long nanoseconds) {
    struct timespec times[2] = {{1700000000, 0}, {1700000000, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Each way another program changes a file shows in its identity: a rewrite in
// place (size or time, to the nanosecond), a replacement by rename (inode), a
// deletion; a file left alone or only read keeps it.
TEST(FileIdentity, EachKindOfChangeShows) {
    pelm::test::TempDir dir;
    const std::string file = dir.file("page.html");
    pelm::test::WriteFile(file, "<p>one</p>\n");
    setTime(file, 100);
    const auto first = IdentityOfFile(file);
    ASSERT_TRUE(first && first->exists);
    EXPECT_EQ(first->size, 11u);
    EXPECT_EQ(first->mtimeNanoseconds, 100);
    EXPECT_EQ(IdentityOfFile(file), first);
    (void)pelm::test::ReadFile(file);
    EXPECT_EQ(IdentityOfFile(file), first) << "a read is no change";

    setTime(file, 101);
    EXPECT_NE(IdentityOfFile(file), first) << "a nanosecond apart";
    setTime(file, 100);
    pelm::test::WriteFile(file, "<p>two</p>\n");  // same size, written in place
    setTime(file, 100);
    EXPECT_EQ(IdentityOfFile(file)->inode, first->inode);
    pelm::test::WriteFile(file, "<p>three</p>\n");
    setTime(file, 100);
    EXPECT_NE(IdentityOfFile(file), first) << "another size";

    pelm::test::WriteFile(dir.file("new"), "<p>one</p>\n");
    setTime(dir.file("new"), 100);
    ASSERT_EQ(std::rename(dir.file("new").c_str(), file.c_str()), 0);
    const auto replaced = IdentityOfFile(file);
    EXPECT_EQ(replaced->size, first->size);
    EXPECT_NE(replaced, first) << "replaced by rename: another inode";

    ::unlink(file.c_str());
    const auto gone = IdentityOfFile(file);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->exists);
    EXPECT_FALSE(IdentityOfFile(file + "/below")->exists) << "a file as a folder on the way";
}

FileIdentity state(uint64_t size, bool exists = true) {
    FileIdentity id;
    id.exists = exists;
    id.inode = 7;
    id.size = exists ? size : 0;
    return id;
}

// The questions a document's watch leads to, step by step.
TEST(FileIdentity, WatchAsksOncePerChangeAndGuardsTheSave) {
    const FileIdentity loaded = state(10), other = state(20), third = state(30), gone = state(0, false);
    struct Step {
        const char* action;  // "remember", "asked", "keep", "check"
        FileIdentity now;
        DiskChange atActivation;
        DiskChange beforeSave;
    };
    const Step steps[] = {
        {"remember", loaded, DiskChange::None, DiskChange::None},
        {"check", loaded, DiskChange::None, DiskChange::None},
        // Another program writes: asked at activation and before a save.
        {"check", other, DiskChange::Changed, DiskChange::Changed},
        // Asked (the user cancelled): not again at activation, still before a save.
        {"asked", other, DiskChange::None, DiskChange::Changed},
        // Written again: a new change, asked again.
        {"check", third, DiskChange::Changed, DiskChange::Changed},
        // Keep ours: neither asks while that state stands.
        {"keep", third, DiskChange::None, DiskChange::None},
        // Deleted: asked at activation and before a save, until the user
        // keeps the text (the save then creates the file again).
        {"check", gone, DiskChange::Vanished, DiskChange::Vanished},
        {"asked", gone, DiskChange::None, DiskChange::Vanished},
        {"keep", gone, DiskChange::None, DiskChange::None},
        // Back as it was loaded: nothing to ask.
        {"check", loaded, DiskChange::None, DiskChange::None},
        // Our own save: its state is the one remembered, earlier answers go.
        {"remember", other, DiskChange::None, DiskChange::None},
        {"check", third, DiskChange::Changed, DiskChange::Changed},
    };
    TDiskWatch watch;
    EXPECT_FALSE(watch.Watching());
    EXPECT_EQ(watch.ChangeToAsk(other), DiskChange::None) << "a new document has no file";
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.action) + " " + std::to_string(s.now.size));
        const std::string action = s.action;
        if (action == "remember") watch.Remember(s.now);
        if (action == "asked") watch.Asked(s.now);
        if (action == "keep") watch.KeepOurs(s.now);
        EXPECT_EQ(watch.ChangeToAsk(s.now), s.atActivation);
        EXPECT_EQ(watch.ChangeBeforeSave(s.now), s.beforeSave);
    }
    // A state that cannot be told asks nothing.
    EXPECT_EQ(watch.ChangeToAsk(std::nullopt), DiskChange::None);
    EXPECT_EQ(watch.ChangeBeforeSave(std::nullopt), DiskChange::None);
    watch.Clear();
    EXPECT_EQ(watch.ChangeToAsk(third), DiskChange::None);
}

}  // namespace
