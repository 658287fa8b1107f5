// UTF-8 documents in the main window: characters Windows-1251 lacks typed
// through the keyboard's path, stepped over with the arrows, deleted, pasted
// and saved as the exact bytes; a character a Windows-1251 document cannot
// hold asks to make the document a UTF-8 one.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include "MainWindowFixture.h"
#include "gui/app/TCaretController.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TQtClipboard.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

using Utf8WindowTest = MainWindowFixture;

// Each character as the text of one key press, as a keyboard or an input
// method delivers it (an emoji is two UTF-16 units in one press).
void TypeCharacters(TfrMain& w, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w.snEditor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w.snEditor, &release);
    }
}

void Key(TfrMain& w, Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(w.snEditor, key);
}

TEST_F(Utf8WindowTest, TypedArrowsBackspacePasteAndSaveGiveTheExactBytes) {
    const QString file = WriteFile("page.html", "<meta charset=\"utf-8\">\n<p></p>\n");
    auto w = Start({file});
    EXPECT_EQ(w->Encoding()->barEncoding->text(), "UTF-8");
    EXPECT_FALSE(w->Encoding()->ReadOnly());
    TCustomCodeEdit& e = w->snEditor->Model();
    e.SetCaretPos(TBufferCoord{4, 2});
    TypeCharacters(*w, QStringLiteral("→ é ✓ 😀 привет"));
    EXPECT_TRUE(prompts_.questions.empty());
    EXPECT_EQ(e.Lines().Line(1), "<p>→ é ✓ 😀 привет</p>");
    // Left over "привет", the blank and the emoji: the caret stands before 😀
    // (byte column 4 + 3+1 + 2+1 + 3+1 = 15).
    Key(*w, Qt::Key_Left, 8);
    EXPECT_EQ(e.CaretPos(), (TBufferCoord{15, 2}));
    // The character panel counts characters: before the seventh one.
    PELM_TRY_EQ(w->Caret()->barCaret->text(), QStringLiteral("Стр 2, Кол 10"), 2000);
    // Backspace takes the blank, then the check mark, whole.
    Key(*w, Qt::Key_Backspace, 2);
    EXPECT_EQ(e.Lines().Line(1), "<p>→ é 😀 привет</p>");
    // Right over the emoji, Delete takes the blank after it.
    Key(*w, Qt::Key_Right);
    Key(*w, Qt::Key_Delete);
    EXPECT_EQ(e.Lines().Line(1), "<p>→ é 😀привет</p>");
    // A paste of "×" from another program.
    QGuiApplication::clipboard()->setText(QStringLiteral("×"));
    QTest::keyClick(w->snEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.Lines().Line(1), "<p>→ é 😀×привет</p>");
    w->pnkFileSaveClick();
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    EXPECT_EQ(ReadFile(file), QByteArray("<meta charset=\"utf-8\">\n<p>→ é 😀×привет</p>\n"));
    // Copied out, the text is Unicode; a column block keeps the UTF-8 form too.
    e.SetCaretPos(TBufferCoord{4, 2});
    e.SetSelectionMode(smColumn);
    e.SelectChars(3);
    w->pnkEditCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("→"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(CodeEditUtf8BlockMimeType));
}

TEST_F(Utf8WindowTest, CharacterA1251DocumentLacksAsksToMakeItUtf8) {
    const QByteArray original = "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>\n";  // "Привет" in 1251
    const QString file = WriteFile("old.html", original);
    auto w = Start({file});
    EXPECT_EQ(w->Encoding()->barEncoding->text(), "Windows-1251");
    TCustomCodeEdit& e = w->snEditor->Model();
    e.SetCaretPos(TBufferCoord{10, 1});
    // Refused: nothing is inserted, the document stays as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("→"));
    prompts_.choices = {1};
    QTest::keyClick(w->snEditor, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("«→» (U+2192)"))) << prompts_.questions[0].text.toStdString();
    EXPECT_EQ(e.Lines().Line(0), "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>");
    EXPECT_TRUE(e.CharModel().SingleByte());
    // Accepted: the document is UTF-8, its text the same, the arrow in.
    prompts_.choices = {0};
    QTest::keyClick(w->snEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompts_.questions.size(), 2u);
    EXPECT_FALSE(e.CharModel().SingleByte());
    EXPECT_EQ(e.Lines().Line(0), "<p>Привет→</p>");
    EXPECT_EQ(w->Encoding()->barEncoding->text(), "UTF-8");
    // Typed the same way afterwards, without a question.
    TypeCharacters(*w, QStringLiteral("✓"));
    EXPECT_EQ(prompts_.questions.size(), 2u);
    w->pnkFileSaveClick();
    EXPECT_EQ(ReadFile(file), QByteArray("<p>Привет→✓</p>\n"));
}

TEST_F(Utf8WindowTest, Utf8FileWithCharactersOutside1251AndAStrayByteIsEditable) {
    const QByteArray original = "<meta charset=\"utf-8\">\n<p>caf\xC3\xA9 \xC3\x97 \xE2\x86\x92 \xFF</p>\n";
    const QString file = WriteFile("page.html", original);
    auto w = Start({file});
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    EXPECT_FALSE(w->Encoding()->ReadOnly());
    TypeCharacters(*w, QStringLiteral("x"));
    EXPECT_TRUE(w->snEditor->Modified());
    w->snEditor->Model().PerformCommand(ecUndo);
    w->pnkFileSaveClick();
    EXPECT_EQ(ReadFile(file), original);
}

}  // namespace
}  // namespace pelm::test
