// The recovery journal when things go wrong: a disk that fails while the user
// types (a warning, no box until the user stops, no key lost), recovery folders
// full of bad, huge or planted files (one question about all of them, the good
// one still offered), folders and files of another user, no HOME, and the
// leftovers of a save a crash cut short.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RecoveryFixture.h"
#include "core/config/TIniFile.h"
#include "core/platform/SafeWrite.h"
#include "core/recovery/EditJournal.h"
#include "core/recovery/RecoveryFiles.h"
#include "core/recovery/RecoveryJournal.h"
#include "gui/app/QtPrompts.h"
#include "gui/app/TRecoveryController.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {

namespace {

void Type(QWidget* editor, const QString& text) { TypeKeys(editor, text); }

// A journal of a new document holding lines, as a program that is gone left it.
std::string Journal(const std::vector<std::string>& text) {
    TCodeEditStringList lines;
    lines.AppendLines(text);
    TEditJournal j(lines);
    j.BeginSnapshot();
    TJournalHeader h;
    h.encodingName = "CP1251";
    std::string bytes = JournalHeaderBytes(h);
    TJournalMeta m;
    m.encodingName = "CP1251";
    while (!j.TakeSnapshot(bytes, 1 << 20, m)) {}
    return bytes;
}

// The number of a process that is gone.
long DeadProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A disk whose syncs fail while armed.
struct FailingSync : TFileSystem {
    bool armed = false;
    int Fsync(int fd) override {
        if (!armed) return ::fsync(fd);
        errno = EIO;
        return -1;
    }
};

}  // namespace

class RecoveryFailureTest : public RecoveryFixture {
protected:
    QString Plant(const QString& name, const std::string& bytes) {
        QDir().mkpath(Folder());
        QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString path = Folder() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return path;
    }
};

// The journal cannot be written while the user types: a warning in the status
// bar with the reason, no box while keys arrive (none is taken from the
// text), one box once the user stops, and the journal written by a retry as
// soon as the disk works again.
TEST_F(RecoveryFailureTest, FailingWriteWhileKeysArriveShowsNoBoxUntilIdle) {
    auto w = Start();
    TRecoveryController& journal = *w->Recovery();
    journal.SetTimings(100, 300, 200, 700);
    auto* warning = w->findChild<TStatusPanel*>(QStringLiteral("barJournal"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isHidden());
    FailingSync disk;
    disk.armed = true;
    SetFileSystem(&disk);
    QString typed;
    for (int i = 0; i < 50; ++i) {
        const QString key = i % 10 == 9 ? QStringLiteral(" ") : QString(QChar(0x430 + i % 32));
        Type(w->snEditor, key);
        typed += key;
        QTest::qWait(40);
    }
    EXPECT_TRUE(prompts_.errors.isEmpty()) << "a box while keys arrived: " << prompts_.errors.join('\n').toStdString();
    EXPECT_TRUE(Text(*w).contains(typed));
    EXPECT_TRUE(journal.Failure().contains(QStringLiteral("Input/output error"))) << journal.Failure().toStdString();
    EXPECT_FALSE(warning->isHidden());
    EXPECT_TRUE(warning->toolTip().contains(QStringLiteral("Input/output error"))) << warning->toolTip().toStdString();

    // The user stops: one box, once.
    PELM_TRY_EQ(prompts_.errors.size(), 1, 5000);
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].startsWith(QStringLiteral("Не удалось записать файл восстановления.")));
    QTest::qWait(1000);
    EXPECT_EQ(prompts_.errors.size(), 1);

    // The disk works again: the retry writes everything and the warning goes.
    disk.armed = false;
    PELM_TRY_EQ(journal.Failure().isEmpty(), true, 5000);
    EXPECT_TRUE(warning->isHidden());
    const std::string path = FileNameBytes(journal.JournalPath());
    PELM_TRY_EQ(Recovered(path), EditorLines(*w), 5000);
    SetFileSystem(nullptr);
}

// The box shown while the user may type again never takes a key: the key
// closes it and goes to the widget that had the keyboard.
TEST_F(RecoveryFailureTest, ErrorBoxAsideGivesTypedKeysToTheWindow) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QtPrompts prompts;
    for (const bool escape : {false, true}) {
        edit->clear();
        bool seen = false;
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            seen = box != nullptr;
            if (!box) return;
            if (escape) QTest::keyClick(box, Qt::Key_Escape);
            else QTest::keyClick(box, Qt::Key_X);
        });
        // Closes the box whatever happens, so that a failure cannot hang the test.
        QTimer::singleShot(3000, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        prompts.showErrorAside(edit, QStringLiteral("The journal cannot be written."));
        QCoreApplication::processEvents();
        EXPECT_TRUE(seen);
        EXPECT_EQ(edit->text(), escape ? QString() : QStringLiteral("x"));
    }
}

// 300 damaged files, a 40 GB sparse one and one whose name field is 10 MB
// beside a good one: the good one is offered and restored, the others are
// named in one question, and removed when the user says so.
TEST_F(RecoveryFailureTest, BadFilesDoNotHoldUpTheGoodOne) {
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        switch (i % 4) {
            case 0: bytes = "PELMRCV1" + std::string(static_cast<size_t>(i), 'x'); break;
            case 1: bytes = Journal({"a"}).substr(0, 40 + static_cast<size_t>(i) % 60); break;
            case 2: bytes = std::string(static_cast<size_t>(i), '\xff'); break;
            default: bytes = "PELMRCV2" + std::string(8, '\x7f'); break;
        }
        Plant(QStringLiteral("%1-bad.journal").arg(1000 + i), bytes);
    }
    const QString huge = Plant(QStringLiteral("9001-huge.journal"), Journal({"huge"}));
    ASSERT_TRUE(QFile::resize(huge, 40ll << 30));
    TRecoveryRecord named;
    named.fileName.assign(10u << 20, 'n');
    named.encodingName = "CP1251";
    Plant(QStringLiteral("9003-good.journal"), Journal({"<p>the text</p>", "second line"}));
    WriteRecoveryFile(FileNameBytes(Folder() + QStringLiteral("/9002-name.journal")), named);

    auto w = Start();
    prompts_.answers = {PromptAnswer::Yes};
    prompts_.choices = {0};  // «Удалить»
    QElapsedTimer clock;
    clock.start();
    w->OfferRecovery();
    std::printf("offer with 302 bad files beside a good one: %lld ms\n", static_cast<long long>(clock.elapsed()));
    ASSERT_EQ(prompts_.questions.size(), 2u);
    EXPECT_TRUE(prompts_.questions[0].text.startsWith(QStringLiteral("Восстановить несохранённый текст?")));
    EXPECT_EQ(Text(*w), QStringLiteral("<p>the text</p>\nsecond line"));
    const QString summary = prompts_.questions[1].text;
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Не удалось прочитать 302 файла восстановления:"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("9001-huge.journal: файл слишком велик"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("9002-name.journal: файл повреждён"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("… и ещё 282 файла"))) << summary.toStdString();
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    // Removed: only this window's own journal is left.
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.journal")}, QDir::Files),
              QStringList{QFileInfo(w->Recovery()->JournalPath()).fileName()});
}

// A journal another user owns is not offered but named; a recovery folder of
// another user is neither read nor written, and the user is told.
TEST_F(RecoveryFailureTest, AnotherUsersJournalAndFolderAreRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
    const QString planted = Plant(QStringLiteral("77-planted.journal"), Journal({"planted text"}));
    ASSERT_EQ(::chown(FileNameBytes(planted).c_str(), 65534, 65534), 0);
    auto w = Start();
    const QString before = Text(*w);
    prompts_.choices = {1};  // «Оставить»
    w->OfferRecovery();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("77-planted.journal: файл принадлежит другому пользователю")))
        << prompts_.questions[0].text.toStdString();
    EXPECT_EQ(Text(*w), before);

    prompts_.questions.clear();
    ASSERT_EQ(::chown(FileNameBytes(Folder()).c_str(), 65534, 65534), 0);
    w->OfferRecovery();
    EXPECT_TRUE(prompts_.questions.empty());
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].contains(QStringLiteral("принадлежит другому пользователю"))) << prompts_.errors[0].toStdString();
    // Typing: the journal is refused the folder, and says so.
    w->Recovery()->SetTimings(50, 100, 5000, 60000);
    Type(w->snEditor, QStringLiteral("x"));
    PELM_TRY_EQ(w->Recovery()->Failure().contains(QStringLiteral("belongs to another user")), true, 5000);
    EXPECT_TRUE(QFile::exists(planted));
}

// Without HOME the folders are the user's own home's, from the password
// database, never a shared folder.
TEST_F(RecoveryFailureTest, WithoutHomeTheFoldersComeFromThePasswordDatabase) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_STATE_HOME");
    auto w = Start();
    const struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(w->Recovery()->JournalPath().startsWith(QFile::decodeName(pw->pw_dir) +
                                                        QStringLiteral("/.local/state/pelm/recovery/")))
        << w->Recovery()->JournalPath().toStdString();
    w.reset();
    qputenv("HOME", home);
    qputenv("XDG_STATE_HOME", state);
}

// The user's settings folder open to others' writes is not read: the window
// says so and keeps this run's settings in a folder of its own.
TEST_F(RecoveryFailureTest, SettingsFolderOthersMayWriteIsRefused) {
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString planted = config.path() + QStringLiteral("/pelm");
    QDir().mkpath(planted);
    QFile::setPermissions(planted, QFileDevice::Permissions(0x7777));
    // The program's own folder takes no settings: the user's would be used.
    QFile::setPermissions(ProgramDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    auto w = Start();
    QFile::setPermissions(ProgramDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_FALSE(prompts_.errors.isEmpty());
    EXPECT_TRUE(prompts_.errors[0].startsWith(QStringLiteral("Папка настроек \"") + planted +
                                              QStringLiteral("\" открыта для записи другим пользователям.")))
        << prompts_.errors[0].toStdString();
    ASSERT_NE(w->SettingsFile(), nullptr);
    EXPECT_FALSE(FileNameFromBytes(w->SettingsFile()->FileName()).startsWith(planted));
    w.reset();
    qputenv("XDG_CONFIG_HOME", saved);
}

// A save a crash cut short left its temporary beside the document: it goes
// when the document is next opened, and when it is saved; another program's
// or the in-place save's copy stays.
TEST_F(RecoveryFailureTest, LeftoversOfACrashedSaveGoOnOpenAndSave) {
    const QString page = WriteFile(QStringLiteral("site/page.html"), "<p>page</p>\r\n");
    const QString dead = QString::number(DeadProcess());
    const QString leftover = Path(QStringLiteral("site/.page.html.pelm-") + dead + QStringLiteral("-abcdef"));
    const QString backup = Path(QStringLiteral("site/.page.html.pelm-backup-abcdef"));
    const QString running = Path(QStringLiteral("site/.page.html.pelm-1-abcdef"));
    for (const QString& f : {leftover, backup, running}) WriteFile(f.mid(ProgramDir().size()), "half a save");
    auto w = Start({page});
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(QFile::exists(running));
    WriteFile(leftover.mid(ProgramDir().size()), "half a save");
    Type(w->snEditor, QStringLiteral("x"));
    w->pnkFileSaveClick();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_EQ(ReadFile(page), "x<p>page</p>\r\n");
}

}  // namespace pelm::test
