// The document's file changed or deleted by another program: the question at
// window activation and before Save, and what each answer does.
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "core/platform/SafeWrite.h"
#include "gui/app/TDiskChangeController.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

enum Choice { Reload = 0, KeepOurs = 1, SaveAs = 2, Cancel = 3 };

class DiskChangeTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        file_ = WriteFile(QStringLiteral("site/page.html"), "<p>on disk</p>\r\n");
        w_ = Start({file_});
        ASSERT_EQ(w_->DocFileName(), file_);
        w_->show();
        other_.show();
    }

    // Another program writes the file, through the shell as any tool would.
    void Rewrite(const QByteArray& bytes) {
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""),
                                              QStringLiteral("sh"), QString::fromUtf8(bytes), file_});
        ASSERT_TRUE(sh.waitForFinished(10000));
        ASSERT_EQ(sh.exitCode(), 0);
    }

    // The user comes back to the window from another one.
    void Activate() {
        other_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other_));
        w_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
        // The question comes once the activation has been handled.
        QTest::qWait(20);
    }

    void Type(const QString& text) {
        w_->snEditor->Model().SetSelOffset(0);
        QTest::keyClicks(w_->snEditor, text);
    }

    QString file_;
    std::unique_ptr<TfrMain> w_;
    QWidget other_;
};

TEST_F(DiskChangeTest, ActivationAsksOnceAndKeepOursLetsSaveOverwrite) {
    Activate();
    EXPECT_TRUE(prompts_.questions.empty()) << "nothing changed yet";
    Type(QStringLiteral("ours "));
    Rewrite("<p>theirs, longer</p>\n");
    prompts_.choices = {KeepOurs};
    Activate();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.startsWith(QStringLiteral("Файл \"page.html\" изменён другой программой.")))
        << prompts_.questions[0].text.toStdString();
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("несохранённые изменения")));
    EXPECT_EQ(prompts_.choiceButtons[0], (QStringList{QStringLiteral("Перечитать"), QStringLiteral("Оставить мой текст"),
                                                      QStringLiteral("Сохранить как…"), QStringLiteral("Отмена")}));
    EXPECT_EQ(Text(*w_), QStringLiteral("ours <p>on disk</p>"));
    EXPECT_TRUE(w_->Session().Modified());
    // The same change is not asked about again, nor before the save.
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    EXPECT_EQ(ReadFile(file_), "ours <p>on disk</p>\r\n");
    EXPECT_FALSE(w_->Session().Modified());
    // Our own save is no change.
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    // A new change after it is asked about again.
    Rewrite("third\n");
    prompts_.choices = {Cancel};
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 2u);
}

// The file swapped for a symbolic link by another program: the question says
// so, and keeping the editor's text replaces the link with a file only after
// a second, explicit question; nothing is ever written through the link.
TEST_F(DiskChangeTest, FileTurnedIntoALinkIsReplacedOnlyAfterASecondQuestion) {
    const QString other = WriteFile(QStringLiteral("elsewhere/secret.html"), "someone else's\n");
    Type(QStringLiteral("ours "));
    ASSERT_TRUE(QFile::remove(file_));
    ASSERT_TRUE(QFile::link(other, file_));
    // «Оставить мой текст», then "No" to the second question: nothing decided.
    prompts_.choices = {KeepOurs};
    prompts_.answers = {PromptAnswer::No};
    Activate();
    ASSERT_EQ(prompts_.questions.size(), 2u);
    EXPECT_TRUE(prompts_.questions[0].text.startsWith(QStringLiteral("Файл \"page.html\" заменён другой программой "
                                                                     "символической ссылкой на \"") + other + QStringLiteral("\".")))
        << prompts_.questions[0].text.toStdString();
    EXPECT_TRUE(prompts_.questions[1].text.endsWith(QStringLiteral("Заменить ссылку файлом?")))
        << prompts_.questions[1].text.toStdString();
    // So the save asks again; this time the link goes.
    prompts_.choices = {KeepOurs};
    prompts_.answers = {PromptAnswer::Yes};
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 4u);
    EXPECT_FALSE(QFileInfo(file_).isSymLink());
    EXPECT_EQ(ReadFile(file_), "ours <p>on disk</p>\r\n");
    EXPECT_EQ(ReadFile(other), "someone else's\n");
    EXPECT_FALSE(w_->Session().Modified());

    // Decided at activation: the save that follows replaces the link unasked.
    Type(QStringLiteral("again "));
    ASSERT_TRUE(QFile::remove(file_));
    ASSERT_TRUE(QFile::link(other, file_));
    prompts_.choices = {KeepOurs};
    prompts_.answers = {PromptAnswer::Yes};
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 6u);
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 6u);
    EXPECT_FALSE(QFileInfo(file_).isSymLink());
    EXPECT_EQ(ReadFile(file_), "again ours <p>on disk</p>\r\n");
    EXPECT_EQ(ReadFile(other), "someone else's\n");
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
}

TEST_F(DiskChangeTest, ReloadGivesTheNewTextKeepingEncodingAndCaret) {
    const QString encoding = w_->Encoding()->barEncoding->text();
    w_->snEditor->Model().SetSelOffset(3);
    Rewrite("<p>new text from the other program</p>\n");
    prompts_.choices = {Reload};
    Activate();
    ASSERT_EQ(prompts_.questions.size(), 1u) << "an unmodified document needs no second question";
    EXPECT_EQ(Text(*w_), QStringLiteral("<p>new text from the other program</p>"));
    EXPECT_FALSE(w_->Session().Modified());
    EXPECT_EQ(w_->DocFileName(), file_);
    EXPECT_EQ(w_->Encoding()->barEncoding->text(), encoding);
    EXPECT_EQ(w_->snEditor->Model().SelOffset(), 3);
    // The reloaded state is the one remembered.
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 1u);
}

TEST_F(DiskChangeTest, ReloadLosesUnsavedChangesOnlyAfterConfirmation) {
    Type(QStringLiteral("mine "));
    Rewrite("<p>theirs</p>\n");
    // Reload, then "No" to losing the changes: nothing happens.
    prompts_.choices = {Reload};
    prompts_.answers = {PromptAnswer::No};
    Activate();
    ASSERT_EQ(prompts_.questions.size(), 2u);
    EXPECT_TRUE(prompts_.questions[1].text.contains(QStringLiteral("Несохранённые изменения в редакторе будут потеряны")));
    EXPECT_EQ(Text(*w_), QStringLiteral("mine <p>on disk</p>"));
    EXPECT_TRUE(w_->Session().Modified());
    // Save still asks, since the user did not choose to keep the text; a
    // reload confirmed there replaces the text and saves nothing.
    prompts_.choices = {Reload};
    prompts_.answers = {PromptAnswer::Yes};
    w_->pnkFileSaveClick();
    ASSERT_EQ(prompts_.questions.size(), 4u);
    EXPECT_TRUE(prompts_.questions[2].text.contains(QStringLiteral("Сохранение записало бы текст")));
    EXPECT_EQ(Text(*w_), QStringLiteral("<p>theirs</p>"));
    EXPECT_FALSE(w_->Session().Modified());
    EXPECT_EQ(ReadFile(file_), "<p>theirs</p>\n");
}

TEST_F(DiskChangeTest, SaveNeverOverwritesAChangeSilently) {
    Type(QStringLiteral("mine "));
    Rewrite("<p>theirs</p>\n");
    // Saved before the window ever lost the focus: asked; Cancel writes nothing.
    prompts_.choices = {Cancel};
    w_->pnkFileSaveClick();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(ReadFile(file_), "<p>theirs</p>\n");
    EXPECT_TRUE(w_->Session().Modified());
    // Save As instead: the text goes to the other name, the changed file stays.
    const QString copy = Path(QStringLiteral("site/copy.html"));
    prompts_.choices = {SaveAs};
    prompts_.saveNames = {copy};
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.saveRequests.size(), 1u);
    EXPECT_EQ(ReadFile(copy), "mine <p>on disk</p>\r\n");
    EXPECT_EQ(ReadFile(file_), "<p>theirs</p>\n");
    EXPECT_EQ(w_->DocFileName(), copy);
    EXPECT_FALSE(w_->Session().Modified());
    // The changed file is no longer the document's: nothing more is asked.
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 2u);
}

TEST_F(DiskChangeTest, VanishedFileKeptIsCreatedAgainBySave) {
    ASSERT_EQ(::unlink(file_.toLocal8Bit().constData()), 0);
    prompts_.answers = {PromptAnswer::Yes};
    Activate();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.startsWith(
        QStringLiteral("Файл \"page.html\" удалён или переименован другой программой.")));
    EXPECT_TRUE(w_->Session().Modified()) << "the text exists nowhere else";
    EXPECT_EQ(Text(*w_), QStringLiteral("<p>on disk</p>"));
    Activate();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(ReadFile(file_), "<p>on disk</p>\r\n");
    EXPECT_FALSE(w_->Session().Modified());
}

TEST_F(DiskChangeTest, SaveAsksBeforeCreatingAVanishedFileAgain) {
    Type(QStringLiteral("mine "));
    ASSERT_EQ(::unlink(file_.toLocal8Bit().constData()), 0);
    prompts_.answers = {PromptAnswer::Cancel};
    w_->pnkFileSaveClick();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("Создать его заново")));
    EXPECT_EQ(ReadFile(file_), "<missing>");
    EXPECT_TRUE(w_->Session().Modified());
    prompts_.answers = {PromptAnswer::Yes};
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 2u);
    EXPECT_EQ(ReadFile(file_), "mine <p>on disk</p>\r\n");
    EXPECT_FALSE(w_->Session().Modified());
    // Gone with its folder: nothing to ask, the write's error says it all.
    Type(QStringLiteral("more "));
    ASSERT_TRUE(QDir(Path(QStringLiteral("site"))).removeRecursively());
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 2u);
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].startsWith(QStringLiteral("Cannot create file"))) << prompts_.errors[0].toStdString();
    EXPECT_TRUE(w_->Session().Modified());
}

TEST_F(DiskChangeTest, VanishedFileClosedOnlyAfterConfirmation) {
    ASSERT_EQ(::unlink(file_.toLocal8Bit().constData()), 0);
    // "No" (close), then "No" to losing the text: the text is kept.
    prompts_.answers = {PromptAnswer::No, PromptAnswer::No};
    Activate();
    ASSERT_EQ(prompts_.questions.size(), 2u);
    EXPECT_TRUE(prompts_.questions[1].text.contains(QStringLiteral("больше нигде не сохранён")));
    EXPECT_EQ(w_->DocFileName(), file_);
    EXPECT_TRUE(w_->Session().Modified());
    // Saved (the file is there again), deleted again: closed this time.
    w_->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 2u);
    ASSERT_EQ(::unlink(file_.toLocal8Bit().constData()), 0);
    prompts_.answers = {PromptAnswer::No, PromptAnswer::Yes};
    Activate();
    EXPECT_EQ(w_->DocFileName(), NewDocumentName);
    EXPECT_FALSE(w_->Session().Modified());
    EXPECT_TRUE(Text(*w_).startsWith(QStringLiteral("<html>")));
}

// A disk that fills up during Save: the message says so, the file keeps its
// bytes, and the document keeps its text and stays modified; the same for a
// hard-linked file, which is written in place.
TEST_F(DiskChangeTest, FullDiskDuringSaveLosesNothing) {
    struct FullDisk : TFileSystem {
        ssize_t Write(int, const void*, size_t) override {
            errno = ENOSPC;
            return -1;
        }
    } full;
    const QString link = Path(QStringLiteral("site/link.html"));
    // Where an in-place save would put its copy when none fits beside the file.
    QDir().mkpath(Path(QStringLiteral("state")));
    QDir().mkpath(Path(QStringLiteral("tmp")));
    qputenv("XDG_STATE_HOME", Path(QStringLiteral("state")).toLocal8Bit());
    qputenv("TMPDIR", Path(QStringLiteral("tmp")).toLocal8Bit());
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "hard-linked" : "single");
        if (linked) { ASSERT_EQ(::link(file_.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0); }
        Type(QStringLiteral("typed "));
        const QString text = Text(*w_);
        prompts_.errors.clear();
        SetFileSystem(&full);
        w_->pnkFileSaveClick();
        SetFileSystem(nullptr);
        ASSERT_EQ(prompts_.errors.size(), 1);
        EXPECT_TRUE(prompts_.errors[0].contains(QStringLiteral("No space left on device"))) << prompts_.errors[0].toStdString();
        EXPECT_EQ(ReadFile(file_), "<p>on disk</p>\r\n");
        EXPECT_EQ(Text(*w_), text);
        EXPECT_TRUE(w_->Session().Modified());
        EXPECT_EQ(QDir(Path(QStringLiteral("site"))).entryList(QDir::Files | QDir::Hidden).size(), linked ? 2 : 1);
    }
    EXPECT_TRUE(prompts_.questions.empty());
    EXPECT_TRUE(QDir(Path(QStringLiteral("tmp"))).isEmpty());
    EXPECT_TRUE(QDir(Path(QStringLiteral("state/pelm/backup"))).isEmpty());
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("TMPDIR");
}

}  // namespace
}  // namespace pelm::test
