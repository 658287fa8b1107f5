// What a crash during a save leaves beside the document is removed when the
// document is next opened or saved, and nothing else: only our temporaries of
// that file, whose writer is gone and whose lock is free. A symbolic link the
// user chose to replace is replaced, not written through.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "core/editor/TCodeEditStringList.h"
#include "core/platform/FileIdentity.h"
#include "core/platform/SafeWrite.h"
#include "support/TempDir.h"

using namespace pelm;

namespace {

std::set<std::string> Hidden(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// A save killed while it writes: the process that wrote the temporary is gone.
long KilledSave(const std::string& target) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        SafeWriteFile(target, [](int fd) {
            const std::string half(1 << 16, 'x');
            WriteAllTo(fd, half.data(), half.size());
            ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    return pid;
}

}  // namespace

TEST(SaveLeftovers, TemporaryNamesTellTheirWriter) {
    const std::string target = "/w/page.html";
    EXPECT_EQ(SaveTemporaryPrefix(target), "/w/.page.html.pelm-" + std::to_string(::getpid()) + "-");
    struct Case {
        const char* name;
        std::optional<long> writer;
    } cases[] = {
        {".page.html.pelm-123-abcdef", 123},
        {".page.html.pelm-backup-abcdef", std::nullopt},
        {".page.html.pelm-123-abcdefg", std::nullopt},
        {".page.html.pelm-123-abcde", std::nullopt},
        {".page.html.pelm--abcdef", std::nullopt},
        {".page.html.pelm-0-abcdef", std::nullopt},
        {".page.html.pelm-abcdef", std::nullopt},
        {"page.html.pelm-123-abcdef", std::nullopt},
        {".other.html.pelm-123-abcdef", std::nullopt},
        {".page.html.pelm-12345678901-abcdef", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveTemporaryWriter(target, c.name), c.writer) << c.name;
}

TEST(SaveLeftovers, OnlyOurTemporariesOfThatFileWhoseWriterIsGoneAreRemoved) {
    test::TempDir dir;
    const std::string target = dir.file("page.html");
    test::WriteFile(target, "old\n");
    const long dead = KilledSave(target);
    const std::string leftover = ".page.html.pelm-" + std::to_string(dead) + "-";
    std::set<std::string> before = Hidden(dir.path);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before.begin()->rfind(leftover, 0), 0u) << *before.begin();
    EXPECT_EQ(test::ReadFile(target), "old\n");

    const std::string deadName = std::to_string(dead);
    const std::set<std::string> kept = {
        ".page.html.pelm-" + std::to_string(::getpid()) + "-aaaaaa",  // this program's save under way
        ".page.html.pelm-1-bbbbbb",                                 // a writer that runs
        ".page.html.pelm-backup-cccccc",                            // an in-place save's copy
        ".other.html.pelm-" + deadName + "-dddddd",                 // another file's
        ".page.html.pelm-" + deadName + "-eeeeee",                  // locked: its writer lives elsewhere
        ".page.html.pelm-" + deadName + "-ffffffg",                 // not our name
    };
    for (const std::string& name : kept) test::WriteFile(dir.file(name), "x");
    const int held = ::open(dir.file(".page.html.pelm-" + deadName + "-eeeeee").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    if (::getuid() == 0) {
        test::WriteFile(dir.file(".page.html.pelm-" + deadName + "-gggggg"), "x");
        ASSERT_EQ(::chown(dir.file(".page.html.pelm-" + deadName + "-gggggg").c_str(), 65534, 65534), 0);
    }
    std::set<std::string> expected = kept;
    if (::getuid() == 0) expected.insert(".page.html.pelm-" + deadName + "-gggggg");

    EXPECT_EQ(RemoveSaveLeftovers(target), 1);
    EXPECT_EQ(Hidden(dir.path), expected);
    ::close(held);
    EXPECT_EQ(RemoveSaveLeftovers(target), 1) << "its lock is free now";
    EXPECT_EQ(test::ReadFile(target), "old\n");
}

// The file became a link: followed by an ordinary save, replaced when asked.
TEST(SaveLeftovers, ALinkIsReplacedOnlyWhenAsked) {
    test::TempDir dir;
    const std::string doc = dir.file("page.html");
    const std::string other = dir.file("elsewhere.html");
    test::WriteFile(other, "someone else's\n");
    ASSERT_EQ(::symlink(other.c_str(), doc.c_str()), 0);
    const auto identity = IdentityOfFile(doc);
    ASSERT_TRUE(identity && identity->exists);
    EXPECT_TRUE(identity->link);
    TCodeEditStringList lines;
    lines.SetLineBreakFormat(lbLf, false);
    lines.Add("mine");
    lines.SaveTextFile(doc, {}, true);
    struct stat st;
    ASSERT_EQ(::lstat(doc.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFile(doc), "mine\n");
    EXPECT_EQ(test::ReadFile(other), "someone else's\n");
    EXPECT_FALSE(IdentityOfFile(doc)->link);
    // A link that leads nowhere is a link too.
    ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("dangling").c_str()), 0);
    const auto dangling = IdentityOfFile(dir.file("dangling"));
    ASSERT_TRUE(dangling);
    EXPECT_FALSE(dangling->exists);
    EXPECT_TRUE(dangling->link);
}
