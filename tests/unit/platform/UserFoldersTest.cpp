// The user's folders: the home from the password database when HOME is not
// set (never a shared folder), private folders made 0700, and folders or
// files another user could have written refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/config/SettingsLocation.h"
#include "core/platform/UserFolders.h"
#include "support/TempDir.h"

using namespace pelm;

namespace {

// Sets environment variables for one test and puts them back after it.
class Environment {
public:
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(UserFolders, HomeComesFromThePasswordDatabaseWithoutHome) {
    Environment env;
    const struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string own = pw->pw_dir;
    struct Case {
        const char* home;
        const char* xdg;
        std::string expected;
    } cases[] = {
        {"/home/u", nullptr, "/home/u/.local/state"},
        {nullptr, nullptr, own + "/.local/state"},
        {"", nullptr, own + "/.local/state"},
        {"relative/home", nullptr, own + "/.local/state"},
        {nullptr, "/var/state", "/var/state"},
        {nullptr, "relative", own + "/.local/state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)") + ", " + (c.xdg ? c.xdg : "(no XDG)"));
        env.Set("HOME", c.home);
        env.Set("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(XdgFolder("XDG_STATE_HOME", "/.local/state"), c.expected);
        EXPECT_NE(UserHomeFolder().rfind("/tmp", 0), 0u);
    }
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("HOME", nullptr);
    EXPECT_EQ(UserSettingsFolder(), own + "/.config/pelm");
}

// A private folder is made 0700 with its parents; one that is there is taken
// only when it is the user's own and no one else may write into it.
TEST(UserFolders, PrivateFoldersAreMadeAndCheckedTheirOwnersAndModes) {
    test::TempDir dir;
    const std::string made = dir.file("a/b/pelm");
    ASSERT_TRUE(PreparePrivateFolder(made).Ok());
    struct stat st;
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string open = dir.file("open");
    ::mkdir(open.c_str(), 0700);
    ::chmod(open.c_str(), 0777);
    EXPECT_EQ(PreparePrivateFolder(open).problem, FolderProblem::OthersWrite);
    ::chmod(open.c_str(), 0720);
    EXPECT_EQ(PreparePrivateFolder(open).problem, FolderProblem::OthersWrite);
    ::chmod(open.c_str(), 0755);
    EXPECT_TRUE(PreparePrivateFolder(open).Ok()) << "others may read, not write";

    test::WriteFile(dir.file("file"), "");
    EXPECT_EQ(PreparePrivateFolder(dir.file("file")).problem, FolderProblem::NotFolder);
    ASSERT_EQ(::symlink(made.c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(PreparePrivateFolder(dir.file("link")).problem, FolderProblem::NotFolder);
    EXPECT_EQ(PreparePrivateFolder("").problem, FolderProblem::NoHome);
    EXPECT_EQ(PreparePrivateFolder(dir.file("file/under")).problem, FolderProblem::CannotCreate);

    if (::getuid() == 0) {
        ASSERT_EQ(::chown(open.c_str(), 65534, 65534), 0);
        EXPECT_EQ(PreparePrivateFolder(open).problem, FolderProblem::NotOwned);
    }
}

// The settings folder follows the same rule: refused, no settings file is named.
TEST(UserFolders, SettingsFolderOthersMayWriteIsRefused) {
    Environment env;
    test::TempDir dir;
    env.Set("XDG_CONFIG_HOME", dir.path.c_str());
    FolderCheck check;
    EXPECT_EQ(UserSettingsFileName(&check), dir.path + "/pelm/pelm.ini");
    EXPECT_TRUE(check.Ok());
    ::chmod((dir.path + "/pelm").c_str(), 0777);
    EXPECT_EQ(UserSettingsFileName(&check), "");
    EXPECT_EQ(check.problem, FolderProblem::OthersWrite);
}
