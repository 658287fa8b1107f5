// The save paths under failure: every step of each way a file is written is
// made to fail in turn, and the file must come out with its old bytes or its
// new bytes, nothing else; no temporary file or copy may be left behind
// unless the message names it; the message must say what failed.
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <new>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "core/editor/TCodeEditStringList.h"
#include "core/platform/Errors.h"
#include "core/platform/SafeWrite.h"

namespace {

using pelm::TCodeEditStringList;

enum class Step { Open, Read, Write, Seek, Fsync, Close, Rename, Ftruncate, Fchown, Fchmod, Flistxattr, Fgetxattr, Fsetxattr };
constexpr std::array kSteps{Step::Open,  Step::Read,     Step::Write,  Step::Seek,       Step::Fsync,
                            Step::Close, Step::Rename,   Step::Ftruncate, Step::Fchown, Step::Fchmod,
                            Step::Flistxattr, Step::Fgetxattr, Step::Fsetxattr};
const char* stepName(Step s) {
    static const char* names[] = {"open",  "read",      "write",  "lseek",      "fsync",     "close",    "rename",
                                  "ftruncate", "fchown", "fchmod", "flistxattr", "fgetxattr", "fsetxattr"};
    return names[static_cast<int>(s)];
}

// Fails the nth call of one step with one errno (and, when sticky, every call
// after it); a folder may refuse new files as a folder without write
// permission does.
struct InjectedFileSystem : pelm::TFileSystem {
    Step step = Step::Write;
    int nth = 1;
    int err = EIO;
    bool sticky = false;
    std::string refuseNewFilesIn;  // folder + "/"
    int calls = 0;
    bool triggered = false;

    bool fail(Step s) {
        if (s != step) return false;
        ++calls;
        if (calls == nth || (sticky && calls > nth)) {
            triggered = true;
            errno = err;
            return true;
        }
        return false;
    }
    int Open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_CREAT) && !refuseNewFilesIn.empty() && std::string(path).rfind(refuseNewFilesIn, 0) == 0 &&
            std::string(path).find('/', refuseNewFilesIn.size()) == std::string::npos) {
            errno = EACCES;
            return -1;
        }
        return fail(Step::Open) ? -1 : ::open(path, flags, mode);
    }
    ssize_t Read(int fd, void* d, size_t n) override { return fail(Step::Read) ? -1 : ::read(fd, d, n); }
    ssize_t Write(int fd, const void* d, size_t n) override {
        if (fail(Step::Write)) {
            // A disk that fills up takes part of the piece before it refuses.
            if (err == ENOSPC && n > 1 && !sticky) (void)!::write(fd, d, n / 2);
            errno = err;
            return -1;
        }
        return ::write(fd, d, n);
    }
    off_t Seek(int fd, off_t o, int w) override { return fail(Step::Seek) ? -1 : ::lseek(fd, o, w); }
    // Nothing here outlives the test, so a sync need not reach the disk.
    int Fsync(int) override { return fail(Step::Fsync) ? -1 : 0; }
    int Close(int fd) override {
        // close releases the descriptor even when it reports an error.
        const bool f = fail(Step::Close);
        ::close(fd);
        if (f) errno = err;
        return f ? -1 : 0;
    }
    int Rename(const char* a, const char* b) override { return fail(Step::Rename) ? -1 : ::rename(a, b); }
    int Ftruncate(int fd, off_t n) override { return fail(Step::Ftruncate) ? -1 : ::ftruncate(fd, n); }
    int Fchown(int fd, uid_t u, gid_t g) override { return fail(Step::Fchown) ? -1 : ::fchown(fd, u, g); }
    int Fchmod(int fd, mode_t m) override { return fail(Step::Fchmod) ? -1 : ::fchmod(fd, m); }
    ssize_t Flistxattr(int fd, char* l, size_t n) override { return fail(Step::Flistxattr) ? -1 : ::flistxattr(fd, l, n); }
    ssize_t Fgetxattr(int fd, const char* name, void* v, size_t n) override {
        return fail(Step::Fgetxattr) ? -1 : ::fgetxattr(fd, name, v, n);
    }
    int Fsetxattr(int fd, const char* name, const void* v, size_t n, int f) override {
        return fail(Step::Fsetxattr) ? -1 : ::fsetxattr(fd, name, v, n, f);
    }
};

enum class Path { Rename, HardLink, UnwritableFolder };
const char* pathName(Path p) {
    return p == Path::Rename ? "rename" : p == Path::HardLink ? "in place (hard link)" : "in place (unwritable folder)";
}

std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

std::string lineText(int i) { return "line " + std::to_string(i) + " of the new text, long enough to need writes"; }

// One document folder with doc.html (old bytes, another owner, an extended
// attribute where the file system takes one), and the state and temporary
// folders where an in-place save may keep its copy.
// A folder for one scene, in memory where the machine has /dev/shm: the table
// below saves many hundred times.
struct SceneFolder {
    std::string path;
    SceneFolder() {
        std::string t = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/pelm-safewrite-XXXXXX");
        path = ::mkdtemp(t.data());
    }
    ~SceneFolder() {
        ::nftw(path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

struct Scene {
    SceneFolder root;
    std::string docs = root.file("docs"), state = root.file("state"), tmp = root.file("tmp");
    std::string target = docs + "/doc.html", link = docs + "/other-name.html";
    std::string oldBytes;
    bool owned = false, labelled = false;
    struct stat before {};

    explicit Scene(Path path) {
        ::mkdir(docs.c_str(), 0755);
        ::mkdir(state.c_str(), 0700);
        ::mkdir(tmp.c_str(), 0700);
        for (int i = 0; i < 1500; ++i) oldBytes += "old line " + std::to_string(i) + " of the file on disk\n";
        pelm::test::WriteFile(target, oldBytes);
        ::chmod(target.c_str(), 0640);
        owned = ::chown(target.c_str(), 4321, 4321) == 0;
        labelled = ::setxattr(target.c_str(), "user.pelm-test", "kept", 4, 0) == 0;
        if (path == Path::HardLink) { EXPECT_EQ(::link(target.c_str(), link.c_str()), 0); }
        ::stat(target.c_str(), &before);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        ::setenv("TMPDIR", tmp.c_str(), 1);
    }
    ~Scene() {
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("TMPDIR");
    }
    std::set<std::string> expectedNames(Path path) const {
        return path == Path::HardLink ? std::set<std::string>{"doc.html", "other-name.html"} : std::set<std::string>{"doc.html"};
    }
    // Every file left anywhere a save may put one, but the documents.
    std::vector<std::string> leftovers(Path path) const {
        std::vector<std::string> out;
        for (const std::string& n : listing(docs))
            if (!expectedNames(path).count(n)) out.push_back(docs + "/" + n);
        for (const std::string& n : listing(state + "/pelm/backup")) out.push_back(state + "/pelm/backup/" + n);
        for (const std::string& n : listing(tmp)) out.push_back(tmp + "/" + n);
        return out;
    }
};

std::string newBytes(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += lineText(i) + "\n";
    return s;
}

struct Outcome {
    bool raised = false;
    std::string message;
    bool triggered = false;
};

Outcome save(Scene& scene, Path path, InjectedFileSystem& fs, const TCodeEditStringList& lines) {
    if (path == Path::UnwritableFolder) fs.refuseNewFilesIn = scene.docs + "/";
    Outcome o;
    pelm::SetFileSystem(&fs);
    try {
        lines.SaveTextFile(scene.target);
    } catch (const pelm::EFCreateError& e) {
        o.raised = true;
        o.message = e.what();
    }
    pelm::SetFileSystem(nullptr);
    o.triggered = fs.triggered;
    return o;
}

// What must hold after any save, failed or not.
void checkInvariants(Scene& scene, Path path, const Outcome& o, const std::string& wanted, const std::string& what) {
    SCOPED_TRACE(what);
    const std::string now = pelm::test::ReadFile(scene.target);
    const std::vector<std::string> left = scene.leftovers(path);
    if (!o.raised) {
        EXPECT_EQ(now, wanted) << "a save reported as done did not write the text";
        EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
    } else {
        EXPECT_NE(o.message.find("\"" + scene.target + "\""), std::string::npos) << o.message;
        const size_t kept = o.message.find("kept in \"");
        if (kept == std::string::npos) {
            EXPECT_TRUE(now == scene.oldBytes) << "a failed save changed the file: " << o.message;
            EXPECT_TRUE(left.empty()) << "left behind: " << left.front() << " (" << o.message << ")";
        } else {
            // The overwrite could not be undone (the step fails again while
            // the copy is put back): the copy named holds the old bytes.
            const size_t from = kept + 9, to = o.message.find('"', from);
            const std::string backup = o.message.substr(from, to - from);
            EXPECT_EQ(pelm::test::ReadFile(backup), scene.oldBytes) << o.message;
            EXPECT_EQ(left, std::vector<std::string>{backup});
        }
    }
    struct stat st;
    ASSERT_EQ(::stat(scene.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (scene.owned) { EXPECT_EQ(st.st_uid, 4321u) << "the owner was lost"; }
    if (scene.labelled) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(scene.target.c_str(), "user.pelm-test", value, sizeof value), 4) << "the attribute was lost";
    }
    if (path == Path::HardLink) {
        struct stat ls;
        ASSERT_EQ(::stat(scene.link.c_str(), &ls), 0);
        EXPECT_EQ(ls.st_ino, st.st_ino) << "the hard link was broken";
        EXPECT_EQ(st.st_nlink, 2u);
    }
    if (path != Path::Rename) { EXPECT_EQ(st.st_ino, scene.before.st_ino) << "an in-place save replaced the file"; }
}

TEST(SafeWrite, EveryFailingStepLeavesOldOrNewBytes) {
    TCodeEditStringList lines;
    for (int i = 0; i < 3000; ++i) lines.Add(lineText(i));
    const std::string wanted = newBytes(3000);
    // The lines are written with CR LF.
    std::string wantedCrLf;
    for (int i = 0; i < 3000; ++i) wantedCrLf += lineText(i) + "\r\n";
    int triggered = 0, raised = 0, cases = 0;
    std::set<std::string> reached;
    for (Path path : {Path::Rename, Path::HardLink, Path::UnwritableFolder})
        for (Step step : kSteps)
            for (int err : {ENOSPC, EIO, EPERM})
                for (int nth : {1, 2, 3, 5})
                    for (bool sticky : {false, true}) {
                        Scene scene(path);
                        InjectedFileSystem fs;
                        fs.step = step, fs.nth = nth, fs.err = err, fs.sticky = sticky;
                        const Outcome o = save(scene, path, fs, lines);
                        const std::string what = std::string(pathName(path)) + ", " + stepName(step) + " call " +
                                                 std::to_string(nth) + (sticky ? " and after" : "") + " fails with " +
                                                 std::strerror(err);
                        checkInvariants(scene, path, o, wantedCrLf, what);
                        ++cases;
                        if (o.triggered) {
                            ++triggered;
                            reached.insert(std::string(pathName(path)) + "/" + stepName(step));
                        }
                        if (o.raised) {
                            ++raised;
                            EXPECT_NE(o.message.find(std::strerror(err)), std::string::npos) << what << ": " << o.message;
                        }
                        if (!o.triggered) { EXPECT_FALSE(o.raised) << what << ": " << o.message; }
                    }
    // The table must reach the steps each path takes, or it tests nothing.
    for (const char* step : {"open", "write", "fsync", "close", "rename", "fchown", "flistxattr", "fsetxattr"})
        EXPECT_TRUE(reached.count(std::string("rename/") + step)) << step;
    for (Path path : {Path::HardLink, Path::UnwritableFolder})
        for (const char* step : {"open", "read", "write", "lseek", "fsync", "close", "ftruncate"})
            EXPECT_TRUE(reached.count(std::string(pathName(path)) + "/" + step)) << pathName(path) << " " << step;
    EXPECT_GT(triggered, cases / 3);
    EXPECT_GT(raised, 0);
}

// The outcome of chosen failures: which fail the save, which only change the
// way the file is written.
TEST(SafeWrite, ChosenFailuresAndTheirOutcome) {
    struct Case {
        Path path;
        Step step;
        int nth;
        int err;
        bool sticky;
        bool raises;
        bool inPlace;  // a save that succeeds keeps the file's inode
        const char* message;  // part of the message ("" when none)
    };
    const Case cases[] = {
        // The temporary file's write, sync and rename fail the save; the file stays.
        {Path::Rename, Step::Write, 2, ENOSPC, false, true, false, "Cannot write file"},
        {Path::Rename, Step::Fsync, 1, EIO, false, true, false, "Cannot write file"},
        {Path::Rename, Step::Rename, 1, EIO, false, true, false, "Cannot create file"},
        // No way to give the temporary the owner, an attribute or the
        // permission bits: written in place.
        {Path::Rename, Step::Fchown, 1, EPERM, false, false, true, ""},
        {Path::Rename, Step::Fsetxattr, 1, EPERM, false, false, true, ""},
        {Path::Rename, Step::Fchmod, 1, EPERM, false, false, true, ""},
        // In place: a copy that cannot be made beside the file goes elsewhere.
        {Path::HardLink, Step::Open, 2, ENOSPC, false, false, true, ""},
        {Path::HardLink, Step::Write, 1, ENOSPC, false, false, true, ""},
        // No copy anywhere: nothing is touched.
        {Path::HardLink, Step::Write, 1, ENOSPC, true, true, true, "Cannot create file"},
        // The overwrite fails and is undone from the copy (the sync of the
        // copy's folder comes between the copy's and the file's).
        {Path::HardLink, Step::Write, 3, ENOSPC, false, true, true, "No space left on device."},
        {Path::UnwritableFolder, Step::Fsync, 3, EIO, false, true, true, "Input/output error."},
        {Path::UnwritableFolder, Step::Ftruncate, 1, EIO, false, true, true, "Cannot write file"},
        // The undo fails too: the copy is kept and named.
        {Path::HardLink, Step::Write, 3, EIO, true, true, true, "its previous contents are kept in"},
    };
    TCodeEditStringList lines;
    for (int i = 0; i < 3000; ++i) lines.Add(lineText(i));
    std::string wanted;
    for (int i = 0; i < 3000; ++i) wanted += lineText(i) + "\r\n";
    for (const Case& c : cases) {
        Scene scene(c.path);
        if ((c.step == Step::Fchown && !scene.owned) || (c.step == Step::Fsetxattr && !scene.labelled)) continue;
        InjectedFileSystem fs;
        fs.step = c.step, fs.nth = c.nth, fs.err = c.err, fs.sticky = c.sticky;
        const Outcome o = save(scene, c.path, fs, lines);
        const std::string what = std::string(pathName(c.path)) + ", " + stepName(c.step) + " " + std::to_string(c.nth);
        SCOPED_TRACE(what);
        EXPECT_TRUE(o.triggered);
        EXPECT_EQ(o.raised, c.raises) << o.message;
        EXPECT_NE(o.message.find(c.message), std::string::npos) << o.message;
        struct stat st;
        ::stat(scene.target.c_str(), &st);
        if (!o.raised) { EXPECT_EQ(st.st_ino == scene.before.st_ino, c.inPlace); }
        checkInvariants(scene, c.path, o, wanted, what);
    }
}

TEST(SafeWrite, PathsWithoutFailures) {
    TCodeEditStringList lines;
    lines.Add("new");
    // An ordinary file is replaced; a hard-linked one and one in a folder
    // that takes no new file are written in place, keeping their inode.
    for (Path path : {Path::Rename, Path::HardLink, Path::UnwritableFolder}) {
        SCOPED_TRACE(pathName(path));
        Scene scene(path);
        InjectedFileSystem fs;
        fs.nth = 1000000;
        const Outcome o = save(scene, path, fs, lines);
        EXPECT_FALSE(o.raised) << o.message;
        checkInvariants(scene, path, o, "new\r\n", pathName(path));
        struct stat st;
        ::stat(scene.target.c_str(), &st);
        EXPECT_EQ(st.st_ino == scene.before.st_ino, path != Path::Rename);
        if (path == Path::HardLink) { EXPECT_EQ(pelm::test::ReadFile(scene.link), "new\r\n"); }
    }
    // A new file in a folder that takes none is refused, as before.
    Scene scene(Path::Rename);
    InjectedFileSystem fs;
    fs.nth = 1000000;
    fs.refuseNewFilesIn = scene.docs + "/";
    pelm::SetFileSystem(&fs);
    EXPECT_THROW(lines.SaveTextFile(scene.docs + "/fresh.html"), pelm::EFCreateError);
    pelm::SetFileSystem(nullptr);
    EXPECT_EQ(listing(scene.docs), (std::set<std::string>{"doc.html"}));
}

// The text's conversion running out of memory half-way is a failed write
// like any other: the file keeps its bytes and nothing is left behind.
TEST(SafeWrite, ContentThatThrowsIsUndone) {
    for (Path path : {Path::Rename, Path::HardLink, Path::UnwritableFolder}) {
        SCOPED_TRACE(pathName(path));
        Scene scene(path);
        InjectedFileSystem fs;
        fs.nth = 1000000;
        if (path == Path::UnwritableFolder) fs.refuseNewFilesIn = scene.docs + "/";
        pelm::SetFileSystem(&fs);
        const pelm::SafeWriteResult r = pelm::SafeWriteFile(scene.target, [](int fd) -> bool {
            pelm::WriteAllTo(fd, "half of it", 10);
            throw std::bad_alloc();
        });
        pelm::SetFileSystem(nullptr);
        EXPECT_EQ(r.error, ENOMEM);
        EXPECT_EQ(r.method == pelm::SafeWriteMethod::InPlace, path != Path::Rename);
        Outcome o;
        o.raised = true;
        o.message = "\"" + scene.target + "\"";
        checkInvariants(scene, path, o, "", pathName(path));
    }
}

// A file of the program's own: new, never through a link, private; and its
// removal takes that very file only, never a file or a link put under its name.
TEST(OwnFile, MadeExclusivelyAndRemovedOnlyWhileItIsStillOurs) {
    pelm::test::TempDir dir;
    const std::string prefix = dir.file(".page.html-preview-");
    pelm::TOwnFile a, b;
    const int fa = pelm::CreateOwnFile(prefix, ".htm", a);
    const int fb = pelm::CreateOwnFile(prefix, ".htm", b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    ::close(fa);
    ::close(fb);
    EXPECT_NE(a.path, b.path);
    for (const pelm::TOwnFile* f : {&a, &b}) {
        EXPECT_EQ(f->path.rfind(prefix, 0), 0u) << f->path;
        EXPECT_EQ(f->path.size(), prefix.size() + 6 + 4) << f->path;
        struct stat st;
        ASSERT_EQ(::lstat(f->path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }

    // Removed while it is ours.
    pelm::TOwnFile kept = a;
    EXPECT_TRUE(pelm::RemoveOwnFile(a));
    EXPECT_TRUE(a.Empty());
    EXPECT_NE(::access(kept.path.c_str(), F_OK), 0);
    EXPECT_FALSE(pelm::RemoveOwnFile(a));

    // Another file renamed into its place, or a link to a victim: both stay.
    const std::string victim = dir.file("victim.txt");
    pelm::test::WriteFile(victim, "victim");
    pelm::test::WriteFile(dir.file("other.txt"), "other");
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "file");
        pelm::TOwnFile f;
        const int fd = pelm::CreateOwnFile(prefix, ".htm", f);
        ASSERT_GE(fd, 0);
        ::close(fd);
        const std::string name = f.path;
        if (link) {
            ASSERT_EQ(::unlink(name.c_str()), 0);
            ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
        } else {
            ASSERT_EQ(::rename(dir.file("other.txt").c_str(), name.c_str()), 0);
        }
        EXPECT_FALSE(pelm::RemoveOwnFile(f));
        struct stat st;
        EXPECT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_EQ(pelm::test::ReadFile(victim), "victim");
    }
    // A folder that is not there takes no file.
    pelm::TOwnFile none;
    EXPECT_LT(pelm::CreateOwnFile(dir.file("missing/x-"), "", none), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(none.Empty());
}

}  // namespace
