// The recovery journal: the document's unsaved text follows it to the recovery
// file and goes away with a save, a discard or a normal exit; at start-up the
// texts of programs that are gone are offered; and the real program, killed
// with SIGKILL after typing, gets its text back.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <csignal>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "RecoveryFixture.h"
#include "core/platform/FileIdentity.h"
#include "core/recovery/RecoveryFiles.h"
#include "core/recovery/RecoveryStore.h"
#include "gui/app/TDiskChangeController.h"
#include "gui/app/TRecoveryController.h"
#include "gui/app/TfrMainEncoding.h"

namespace pelm::test {

namespace {

std::string Bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

void Type(QWidget* editor, const QString& text) { TypeKeys(editor, text); }

// Another program writes the file, through the shell as any tool would.
void Rewrite(const QString& file, const QByteArray& bytes) {
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""),
                                          QStringLiteral("sh"), QString::fromUtf8(bytes), file});
    ASSERT_TRUE(sh.waitForFinished(10000));
    ASSERT_EQ(sh.exitCode(), 0);
}

QStringList Journals(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

// What a recovery file gave back, kept.
struct Written {
    Written() = default;
    explicit Written(const TRecoveredText& r)
        : fileName(r.fileName), caretLine(r.caretLine), caretColumn(r.caretColumn), lineBreaks(r.lineBreaks) {
        for (int i = 0; i < r.lines->Count(); ++i) lines.emplace_back(r.lines->Line(i));
    }
    std::string Text() const {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }
    std::string fileName;
    std::vector<std::string> lines;
    int32_t caretLine = 0;
    int32_t caretColumn = 0;
    TLineBreakFormat lineBreaks = lbCrLf;
};

}  // namespace

class RecoveryTest : public RecoveryFixture {
protected:
    // A recovery file as a program that is gone left it.
    QString LeaveOrphan(const TRecoveryRecord& r) {
        TRecoveryStore gone(Folder().toStdString());
        gone.Write(r);
        return FileNameFromBytes(gone.OwnPath());
    }
};

// The text reaches the recovery file: its base at the first change, its
// edits once the user pauses; and the file goes with a save, with a document
// thrown away, and with a normal exit.
TEST_F(RecoveryTest, JournalFollowsUnsavedText) {
    auto w = Start();
    TRecoveryController& journal = *w->Recovery();
    const std::string path = FileNameBytes(journal.JournalPath());
    EXPECT_TRUE(Journals(Folder()).isEmpty());
    Type(w->snEditor, QStringLiteral("Привет"));
    // Written off the window's thread, the edits at the pause.
    PELM_TRY_EQ(Recovered(path), EditorLines(*w), TRecoveryController::PauseMs + 3000);
    Type(w->snEditor, QStringLiteral(" мир"));
    PELM_TRY_EQ(Recovered(path), EditorLines(*w), TRecoveryController::PauseMs + 3000);
    const TRecoveredText r = RecoverJournal(path, 1ull << 32);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.caretLine, w->snEditor->Model().CaretPos().Line);
    EXPECT_EQ(r.caretColumn, w->snEditor->Model().CaretPos().Column);
    EXPECT_EQ(r.fileName, "");
    EXPECT_EQ(r.encodingName, "CP1251");

    // A clean save removes it.
    prompts_.saveNames = {Path("page.html")};
    w->pnkFileSaveClick();
    journal.Flush();
    EXPECT_TRUE(Journals(Folder()).isEmpty());

    // Typing again, then a new document with "No" to the save question.
    Type(w->snEditor, QStringLiteral("x"));
    journal.WriteNow();
    journal.Flush();
    EXPECT_EQ(Journals(Folder()).size(), 1);
    EXPECT_EQ(Recovered(path), EditorLines(*w));
    prompts_.answers = {PromptAnswer::No};
    w->pnkFileNewHTMLClick();
    journal.Flush();
    EXPECT_TRUE(Journals(Folder()).isEmpty());

    // A normal exit with unsaved text ("No" to the question) leaves nothing.
    Type(w->snEditor, QStringLiteral("y"));
    journal.WriteNow();
    journal.Flush();
    EXPECT_EQ(Journals(Folder()).size(), 1);
    w.reset();
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty()) << QDir(Folder()).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
}

// Yes: the text of a file in UTF-8 with LF breaks comes back modified, bound
// to its file, with its caret; Save writes the file's bytes in its encoding and
// line breaks, and the recovery file goes.
TEST_F(RecoveryTest, YesRestoresDocumentBoundToItsFile) {
    const QString page = WriteFile("page.html", "old\n");
    TRecoveryRecord r;
    for (const std::string line : {"<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>", "", "\tend"}) {
        r.text += line;
        r.lengths.push_back(static_cast<uint32_t>(line.size()));
    }
    r.fileName = FileNameBytes(page);
    r.encodingName = "UTF-8";
    r.lineBreaks = lbLf;
    r.kind = static_cast<int>(DocumentKind::CSS);
    r.caretLine = 3;
    r.caretColumn = 2;
    r.savedAt = 1765600000;
    const QString orphan = LeaveOrphan(r);

    auto w = Start();
    prompts_.answers = {PromptAnswer::Yes};
    w->OfferRecovery();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.startsWith(QStringLiteral("Восстановить несохранённый текст?")));
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("page.html")));
    EXPECT_EQ(Text(*w), QStringLiteral("<p>Привет</p>\n\n\tend"));
    EXPECT_EQ(w->DocFileName(), page);
    EXPECT_TRUE(w->snEditor->Modified());
    EXPECT_EQ(w->Kind(), DocumentKind::CSS);
    EXPECT_EQ(w->snEditor->Model().CaretPos(), (TBufferCoord{2, 3}));
    EXPECT_EQ(w->Encoding()->Encoding().name, "UTF-8");
    // Taken over: it is this window's recovery file now.
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_EQ(Journals(Folder()), QStringList{QFileInfo(w->Recovery()->JournalPath()).fileName()});

    w->pnkFileSaveClick();
    w->Recovery()->Flush();
    EXPECT_EQ(Bytes(page), "<p>Привет</p>\n\n\tend\n");
    EXPECT_TRUE(Journals(Folder()).isEmpty());
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
}

// No asks again before anything is deleted; Cancel keeps the file for the next
// start; a file that cannot be read is named in the one question about such
// files, and kept or removed as the user says.
TEST_F(RecoveryTest, NoAsksTwiceAndDamagedFilesAreKept) {
    TRecoveryRecord r;
    r.text = "x";
    r.lengths = {1};
    r.encodingName = "CP1251";
    const QString orphan = LeaveOrphan(r);
    QDir().mkpath(Folder());
    const QString damaged = Folder() + QStringLiteral("/1-dead.journal");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PELMRCV1 cut short");
    }
    auto w = Start();
    const QString before = Text(*w);
    struct Case {
        std::vector<PromptAnswer> answers;
        bool kept;
    } cases[] = {
        {{PromptAnswer::Cancel}, true},
        {{PromptAnswer::No, PromptAnswer::No}, true},
        {{PromptAnswer::No, PromptAnswer::Cancel}, true},
        {{PromptAnswer::No, PromptAnswer::Yes}, false},
    };
    const int keep = 1;  // «Оставить»
    for (const Case& c : cases) {
        prompts_.questions.clear();
        prompts_.choiceButtons.clear();
        prompts_.errors.clear();
        prompts_.answers.assign(c.answers.begin(), c.answers.end());
        prompts_.choices = {keep};
        w->OfferRecovery();
        ASSERT_EQ(prompts_.questions.size(), c.answers.size() + 1);
        EXPECT_TRUE(prompts_.answers.empty());
        EXPECT_TRUE(prompts_.choices.empty());
        EXPECT_EQ(QFile::exists(orphan), c.kept);
        const QString summary = prompts_.questions.back().text;
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Не удалось прочитать 1 файл восстановления"))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("1-dead.journal: файл обрезан"))) << summary.toStdString();
        EXPECT_EQ(prompts_.choiceButtons.back(), (QStringList{QStringLiteral("Удалить"), QStringLiteral("Оставить")}));
        EXPECT_TRUE(QFile::exists(damaged));
        EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
        EXPECT_EQ(Text(*w), before);
        EXPECT_FALSE(w->snEditor->Modified());
    }
    EXPECT_TRUE(prompts_.questions[1].text.contains(QStringLiteral("безвозвратно")));
    // «Удалить» removes it.
    prompts_.choices = {0};
    w->OfferRecovery();
    EXPECT_FALSE(QFile::exists(damaged));
}

// The recovery file keeps the state the document's file was loaded in, not
// the state it has when the text is taken: a change another program makes
// while the text is unsaved is still a change after recovery.
TEST_F(RecoveryTest, JournalKeepsTheFileStateOfTheLastLoad) {
    const QString page = WriteFile("page.html", "old\n");
    const std::optional<FileIdentity> loaded = IdentityOfFile(FileNameBytes(page));
    auto w = Start({page});
    ASSERT_EQ(w->DocFileName(), page);
    Type(w->snEditor, QStringLiteral("x"));
    Rewrite(page, "theirs, longer\n");
    w->Recovery()->WriteNow();
    w->Recovery()->Flush();
    // The file is no longer the text's base: the journal starts from a snapshot.
    const std::string path = FileNameBytes(w->Recovery()->JournalPath());
    PELM_TRY_EQ(Recovered(path), EditorLines(*w), 5000);
    const TRecoveredText read = RecoverJournal(path, 1ull << 32);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.fileName, FileNameBytes(page));
    EXPECT_EQ(read.knownFile, loaded);
    EXPECT_NE(read.knownFile, IdentityOfFile(FileNameBytes(page)));
}

// A recovered text is watched from the file state the crashed program knew:
// a file rewritten by another program after the text was written is asked
// about at activation and before Save, and is not written over until the user
// keeps their text; a file as it was is saved without a question.
TEST_F(RecoveryTest, RecoveredTextAsksBeforeWritingOverAChangedFile) {
    enum Choice { Reload = 0, KeepOurs = 1, SaveAs = 2, Cancel = 3 };
    for (bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "rewritten" : "unchanged");
        prompts_.questions.clear();
        prompts_.errors.clear();
        const QString page = WriteFile(rewritten ? "changed.html" : "same.html", "old\n");
        TRecoveryRecord r;
        r.text = "ours";
        r.lengths = {4};
        r.fileName = FileNameBytes(page);
        r.encodingName = "CP1251";
        r.lineBreaks = lbLf;
        r.knownFile = IdentityOfFile(r.fileName);
        LeaveOrphan(r);
        if (rewritten) Rewrite(page, "theirs, longer\n");
        const QByteArray onDisk = ReadFile(page);

        auto w = Start();
        prompts_.answers = {PromptAnswer::Yes};
        w->OfferRecovery();
        ASSERT_EQ(w->DocFileName(), page);
        EXPECT_EQ(w->DiskChange()->KnownIdentity(), r.knownFile);
        if (rewritten) {
            // At activation; then before Save, where Cancel writes nothing.
            prompts_.choices = {Cancel, Cancel, KeepOurs};
            w->DiskChange()->CheckNow();
            w->pnkFileSaveClick();
            ASSERT_EQ(prompts_.questions.size(), 3u);
            for (size_t i : {1u, 2u})
                EXPECT_TRUE(prompts_.questions[i].text.startsWith(
                    QStringLiteral("Файл \"changed.html\" изменён другой программой.")))
                    << prompts_.questions[i].text.toStdString();
            EXPECT_EQ(ReadFile(page), onDisk);
            EXPECT_TRUE(w->Session().Modified());
            EXPECT_EQ(Journals(Folder()).size(), 1);
        }
        // Unchanged, or kept by the user: written.
        w->pnkFileSaveClick();
        w->Recovery()->Flush();
        EXPECT_EQ(prompts_.questions.size(), rewritten ? 4u : 1u);
        EXPECT_TRUE(prompts_.choices.empty());
        EXPECT_EQ(ReadFile(page), "ours\n");
        EXPECT_FALSE(w->Session().Modified());
        EXPECT_TRUE(Journals(Folder()).isEmpty());
        EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    }
}

// A recovered new document has no file to watch: the start-up document's
// file, changed afterwards, is not asked about.
TEST_F(RecoveryTest, RecoveredNewDocumentWatchesNoFile) {
    const QString start = WriteFile("start.html", "start\n");
    TRecoveryRecord r;
    r.text = "new text";
    r.lengths = {8};
    r.encodingName = "CP1251";
    LeaveOrphan(r);
    auto w = Start({start});
    prompts_.answers = {PromptAnswer::Yes};
    w->OfferRecovery();
    EXPECT_EQ(w->DocFileName(), NewDocumentName);
    Rewrite(start, "changed by another program\n");
    w->DiskChange()->CheckNow();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(w->DiskChange()->KnownIdentity(), std::nullopt);
}

// A text over the slice threshold is copied a slice at a time between the
// window's events, and the user goes on typing meanwhile: the copy is not
// abandoned, what was typed during it is in the journal when it ends, and the
// caret is the one at the copy's end. A save or the window's end during a
// copy cancels it and leaves no file.
TEST_F(RecoveryTest, SnapshotGoesOnWhileTheUserTypesAndIsCancelledBySaveOrExit) {
    auto w = Start();
    TRecoveryController& journal = *w->Recovery();
    const std::string path = FileNameBytes(journal.JournalPath());
    for (int i = 0; i < 200; ++i) {
        Type(w->snEditor, QStringLiteral("строка %1").arg(i));
        QTest::keyClick(w->snEditor, Qt::Key_Return);
    }
    journal.SetSlicing(1, 10);  // every text is sliced, a line or so a slice
    journal.WriteNow();
    ASSERT_TRUE(journal.Taking());
    QCoreApplication::processEvents();
    ASSERT_TRUE(journal.Taking());
    for (int i = 0; i < 5; ++i) {
        Type(w->snEditor, QStringLiteral("Z"));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(journal.Taking());
    w->snEditor->Model().SetCaretPos({3, 7});
    QTRY_VERIFY(!journal.Taking());
    journal.Flush();
    EXPECT_EQ(Recovered(path), EditorLines(*w));
    const TRecoveredText r = RecoverJournal(path, 1ull << 32);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.caretLine, 7);
    EXPECT_EQ(r.caretColumn, 3);

    // A save during a copy (of a new document's text): the file goes and
    // nothing comes back.
    prompts_.answers = {PromptAnswer::No};
    w->pnkFileNewHTMLClick();
    journal.Flush();
    EXPECT_TRUE(Journals(Folder()).isEmpty());
    Type(w->snEditor, QStringLiteral("Q"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(journal.Taking());
    prompts_.saveNames = {Path("page.html")};
    w->pnkFileSaveClick();
    EXPECT_FALSE(journal.Taking());
    QTest::qWait(50);
    journal.Flush();
    EXPECT_TRUE(Journals(Folder()).isEmpty());

    // The window's end during a copy leaves nothing either.
    w->pnkFileNewHTMLClick();
    Type(w->snEditor, QStringLiteral("E"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(journal.Taking());
    prompts_.answers = {PromptAnswer::No};
    w.reset();
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty()) << QDir(Folder()).entryList(QDir::Files).join(' ').toStdString();
}

// The real program, killed with SIGKILL a few seconds after typing into a new
// and into an opened document, gets each text back when started again: the
// same lines, caret and modified state; Save then writes the file and the
// recovery file goes. While the killed programs ran, another one started
// beside them offered nothing.
class RecoveryCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The program with its data, in a folder of the test's own (its
        // settings file lives beside it).
        const QString from = QFileInfo(QStringLiteral(PELM_PROGRAM)).absolutePath();
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from + QStringLiteral("/pelm"),
                                                           from + QStringLiteral("/Library"), from + QStringLiteral("/Help"),
                                                           dir_.path()}),
                  0);
    }

    QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QString Folder() const { return Path(QStringLiteral("state/pelm/recovery")); }

    std::unique_ptr<QProcess> Run(const QString& name, const QString& script, const QStringList& args = {}) {
        QFile f(Path(name + QStringLiteral(".script")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), Path(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PELM_TEST_DRIVE"), f.fileName());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir_.path());
        p->start(Path(QStringLiteral("pelm")), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // What the program's "state" command wrote: the fields, and the lines as bytes.
    struct State {
        QMap<QString, QString> fields;
        std::vector<std::string> lines;
    };
    State Read(const QString& name) {
        State s;
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QList<QByteArray> rows = f.readAll().split('\n');
        int lines = -1;
        for (const QByteArray& row : rows) {
            if (lines >= 0 && static_cast<int>(s.lines.size()) < lines) {
                s.lines.push_back(QByteArray::fromHex(row).toStdString());
                continue;
            }
            const qsizetype eq = row.indexOf('=');
            if (eq < 0) continue;
            s.fields[QString::fromUtf8(row.left(eq))] = QString::fromUtf8(row.mid(eq + 1));
            if (row.startsWith("lines=")) lines = row.mid(6).toInt();
        }
        return s;
    }

    QTemporaryDir dir_;
};

TEST_F(RecoveryCrashTest, KilledProgramGetsItsTextBack) {
    // An opened file in UTF-8 with LF breaks, and a new document.
    const QString page = Path(QStringLiteral("page.html"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>Привет</p>\n<p>мир</p>\n");
    }
    auto opened = Run(QStringLiteral("opened"), QStringLiteral("type Ещё \n"), {page});
    auto fresh = Run(QStringLiteral("fresh"), QStringLiteral("type Новый текст\\nвторая строка\n"));

    // Both texts reach their recovery files.
    std::map<std::string, Written> written;  // by file name ("" for the new document)
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        written.clear();
        for (const QString& name : Journals(Folder())) {
            const TRecoveredText r = RecoverJournal(FileNameBytes(Folder() + QLatin1Char('/') + name), 1ull << 32);
            if (r.Ok()) written[r.fileName] = Written(r);
        }
        const auto a = written.find(FileNameBytes(page));
        const auto b = written.find("");
        if (a != written.end() && b != written.end() && a->second.Text().find("Ещё <p>") == 0 &&
            b->second.Text().find("вторая строка") != std::string::npos)
            break;
        QTest::qWait(100);
    }
    ASSERT_EQ(written.size(), 2u) << "the recovery files were not written in time";

    // A program started beside the running ones offers nothing of theirs.
    auto beside = Run(QStringLiteral("beside"), QStringLiteral("quit\n"));
    ASSERT_TRUE(beside->waitForFinished(20000));
    EXPECT_FALSE(beside->readAllStandardError().contains("pelm-test-question"));

    for (auto* p : {opened.get(), fresh.get()}) {
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
    }

    // Started again, twice: each start offers one text; Yes, then Save.
    std::set<std::string> restored;
    for (int run = 0; run < 2; ++run) {
        const QString n = QString::number(run);
        auto again = Run(QStringLiteral("again") + n,
                         QStringLiteral("answer yes\nfile %1\nstate before%2\nsave\nstate after%2\nquit\n")
                             .arg(Path(QStringLiteral("new.html")), n));
        ASSERT_TRUE(again->waitForFinished(20000));
        const QByteArray log = again->readAllStandardError();
        EXPECT_EQ(again->exitCode(), 0) << log.toStdString();
        EXPECT_TRUE(log.contains("pelm-test-question: Вопрос | Восстановить несохранённый текст?")) << log.toStdString();
        EXPECT_FALSE(log.contains("pelm-test-error")) << log.toStdString();
        EXPECT_FALSE(log.contains("pelm-test-unanswered")) << log.toStdString();

        const State before = Read(QStringLiteral("before") + n);
        const State after = Read(QStringLiteral("after") + n);
        const bool isPage = before.fields[QStringLiteral("file")] == page;
        const Written& expected = written[isPage ? FileNameBytes(page) : std::string()];
        restored.insert(expected.fileName);
        EXPECT_EQ(before.lines, expected.lines);
        EXPECT_EQ(before.fields[QStringLiteral("modified")], QStringLiteral("1"));
        EXPECT_EQ(before.fields[QStringLiteral("caret")],
                  QStringLiteral("%1:%2").arg(expected.caretLine).arg(expected.caretColumn));
        EXPECT_EQ(after.fields[QStringLiteral("modified")], QStringLiteral("0"));
        if (isPage) {
            // UTF-8 documents hold their UTF-8 bytes: "Ещё " is 7 bytes.
            EXPECT_EQ(before.fields[QStringLiteral("caret")], QStringLiteral("1:8"));
            EXPECT_EQ(before.fields[QStringLiteral("encoding")], QStringLiteral("UTF-8"));
            EXPECT_EQ(Bytes(page), "Ещё <p>Привет</p>\n<p>мир</p>\n");
        } else {
            EXPECT_EQ(before.fields[QStringLiteral("file")], NewDocumentName);
            const std::string line = before.lines[static_cast<size_t>(expected.caretLine - 1)];
            EXPECT_EQ(line.substr(0, static_cast<size_t>(expected.caretColumn - 1)), "вторая строка");
            std::string file;
            const char* brk = expected.lineBreaks == lbLf ? "\n" : expected.lineBreaks == lbCr ? "\r" : "\r\n";
            // The shipped template is a UTF-8 page: so is the new document, its text UTF-8.
            for (const std::string& l : expected.lines) file += l + brk;
            EXPECT_EQ(Bytes(Path(QStringLiteral("new.html"))), file);
        }
    }
    EXPECT_EQ(restored.size(), 2u);
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty()) << QDir(Folder()).entryList(QDir::Files).join(' ').toStdString();
}

namespace {

// What a paced "type" of the test drive logged: each key's count and time.
struct Keys {
    std::vector<std::pair<int, long long>> typed;  // (keys so far, monotonic ms)
    QByteArray pending;
    void Read(QProcess& p) {
        pending += p.readAllStandardError();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (!line.startsWith("pelm-test-typed: ")) continue;
            const QList<QByteArray> f = line.mid(17).split(' ');
            if (f.size() == 2) typed.emplace_back(f[0].toInt(), f[1].toLongLong());
        }
    }
    long long TypingMs() const { return typed.size() < 2 ? 0 : typed.back().second - typed.front().second; }
    // The keys typed at or before time t.
    int By(long long t) const {
        int n = 0;
        for (const auto& [keys, at] : typed)
            if (at <= t) n = keys;
        return n;
    }
};

long long MonotonicMs() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// How many of typed's characters stand at the end of text, in order: the
// longest prefix of typed that text ends with; -1 when text has no end the
// typing could have made.
int TypedPrefixAtEnd(const std::string& text, const std::string& original, const std::string& typed) {
    if (text.compare(0, original.size(), original) != 0) return -1;
    const std::string rest = text.substr(original.size());
    return typed.compare(0, rest.size(), rest) == 0 ? static_cast<int>(rest.size()) : -1;
}

}  // namespace

// Typing that never pauses, into a 50 MB document and into a new one, until
// the program is killed: started again, each text holds every key typed up to
// five seconds before the kill (and nothing that was not typed).
TEST_F(RecoveryCrashTest, ContinuousTypingIsRecoveredUpToFiveSecondsBeforeTheKill) {
    const QString big = Path(QStringLiteral("big.html"));
    const int bigLine = 300000;
    std::string original;  // the line typed into
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        std::string chunk;
        for (int i = 1; f.size() + static_cast<qint64>(chunk.size()) < (50 << 20); ++i) {
            std::string line = "<p class=\"row\">line " + std::to_string(i) + " of a big page, with some words to fill it</p>";
            if (i == bigLine) original = line;
            chunk += line + "\n";
            if (chunk.size() > (1 << 20)) {
                f.write(chunk.data(), static_cast<qint64>(chunk.size()));
                chunk.clear();
            }
        }
        f.write(chunk.data(), static_cast<qint64>(chunk.size()));
    }
    std::string typed;
    for (int i = 0; typed.size() < 2000; ++i) typed += "w" + std::to_string(i) + " ";
    const QString script = QStringLiteral("pace 25\ntype ") + QString::fromLatin1(typed.c_str()) + QLatin1Char('\n');
    auto opened = Run(QStringLiteral("big"), QStringLiteral("goto %1\n").arg(bigLine) + script, {big});
    auto fresh = Run(QStringLiteral("fresh"), script);

    // Both type for a good while, without a pause, then both are killed.
    Keys bigKeys, freshKeys;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000 && (bigKeys.TypingMs() < 9000 || freshKeys.TypingMs() < 9000)) {
        QTest::qWait(50);
        bigKeys.Read(*opened);
        freshKeys.Read(*fresh);
    }
    ASSERT_GE(bigKeys.TypingMs(), 9000) << "the big document was not typed into";
    ASSERT_GE(freshKeys.TypingMs(), 9000);
    ASSERT_LT(bigKeys.typed.back().first, static_cast<int>(typed.size())) << "typing ended before the kill";
    const long long killedAt = MonotonicMs();
    for (auto* p : {opened.get(), fresh.get()}) ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    for (auto* p : {opened.get(), fresh.get()}) ASSERT_TRUE(p->waitForFinished(10000));
    bigKeys.Read(*opened);
    freshKeys.Read(*fresh);
    const int bigSafe = bigKeys.By(killedAt - 5000);
    const int freshSafe = freshKeys.By(killedAt - 5000);
    ASSERT_GT(bigSafe, 0);
    ASSERT_GT(freshSafe, 0);

    // Started again, twice: each text comes back and is saved.
    const QString freshFile = Path(QStringLiteral("fresh.html"));
    for (int run = 0; run < 2; ++run) {
        auto again = Run(QStringLiteral("again%1").arg(run),
                         QStringLiteral("answer yes\nfile %1\nsave\nquit\n").arg(freshFile));
        ASSERT_TRUE(again->waitForFinished(120000));
        const QByteArray log = again->readAllStandardError();
        EXPECT_EQ(again->exitCode(), 0) << log.toStdString();
        EXPECT_TRUE(log.contains("pelm-test-question: Вопрос | Восстановить несохранённый текст?")) << log.toStdString();
        EXPECT_FALSE(log.contains("pelm-test-error")) << log.toStdString();
    }
    // The big document's line: its text, then a prefix of what was typed, at
    // least every key typed up to five seconds before the kill.
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::ReadOnly));
    std::string line;
    for (int i = 1; i <= bigLine; ++i) line = bigFile.readLine().chopped(1).toStdString();
    const int bigGot = TypedPrefixAtEnd(line, original, typed);
    EXPECT_GE(bigGot, bigSafe) << line;
    std::printf("big document: %d keys typed by 5 s before the kill, %d recovered\n", bigSafe, bigGot);
    // The new document: the typing stands where the template's caret was.
    const std::string page = Bytes(freshFile);
    const size_t at = page.find("w0 ");
    ASSERT_NE(at, std::string::npos) << page;
    const std::string freshTyped = page.substr(at, page.find_first_of("\r\n<", at) - at);
    const int freshGot = TypedPrefixAtEnd(freshTyped, "", typed);
    EXPECT_GE(freshGot, freshSafe) << freshTyped;
    std::printf("new document: %d keys typed by 5 s before the kill, %d recovered\n", freshSafe, freshGot);
    EXPECT_TRUE(Journals(Folder()).isEmpty());
}

}  // namespace pelm::test
