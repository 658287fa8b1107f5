// The encoding the text declares follows the encoding the file is written in:
// choosing another save encoding offers to rewrite the declarations as one
// undoable step, and a save names a declaration that disagrees.
#include <QAction>
#include <QMenu>
#include <QStringDecoder>

#include "MainWindowFixture.h"
#include "core/editor/TCustomCodeEdit.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

class DeclarationFollowsEncodingTest : public MainWindowFixture {
protected:
    // "Сохранять в кодировке…" → the item of that name.
    static void SaveIn(TfrMain& w, const QString& name) {
        for (QAction* a : w.Encoding()->pnkServiceEncodingSave->actions())
            if (a->text() == name) return a->trigger();
        ADD_FAILURE() << "no encoding " << name.toStdString();
    }
};

const QByteArray kHtml4 =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\n"
    "  <meta charset=\"WINDOWS-1251\">\n</head>\n<body>\n\xCF\xF0\xE8\xE2\xE5\xF2\n</body>\n</html>\n";

TEST_F(DeclarationFollowsEncodingTest, ChoosingUtf8OffersToRewriteTheDeclarationsAsOneStep) {
    const QString file = WriteFile("old.html", kHtml4);
    auto w = Start({file});
    TCustomCodeEdit& e = w->snEditor->Model();
    e.SetCaretPos(TBufferCoord{76, 4});  // after the first declaration's label and its quote
    const QString before = Text(*w);

    // "Нет" leaves the text as it is.
    prompts_.choices = {1};
    SaveIn(*w, QStringLiteral("UTF-8"));
    ASSERT_EQ(prompts_.questions.size(), 1u);
    const QString& asked = prompts_.questions[0].text;
    EXPECT_TRUE(asked.contains(QStringLiteral("строка 4, <meta http-equiv>: windows-1251"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("строка 5, <meta charset>: WINDOWS-1251"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("«utf-8»")));
    EXPECT_EQ(prompts_.choiceButtons[0], (QStringList{"Да", "Нет"}));
    EXPECT_EQ(Text(*w), before);

    // Choosing it again (another encoding first) and "Да": both declarations
    // name UTF-8, each in its own spelling; the caret stays after the label.
    prompts_.choices = {1, 0};
    SaveIn(*w, QStringLiteral("KOI8-R"));
    SaveIn(*w, QStringLiteral("UTF-8"));
    QString expected = before;
    expected.replace(QStringLiteral("charset=windows-1251"), QStringLiteral("charset=utf-8"));
    expected.replace(QStringLiteral("charset=\"WINDOWS-1251\""), QStringLiteral("charset=\"UTF-8\""));
    EXPECT_EQ(Text(*w), expected);
    EXPECT_EQ(e.CaretPos(), (TBufferCoord{69, 4}));
    EXPECT_TRUE(w->snEditor->Modified());

    // One undo takes both back.
    e.Undo();
    EXPECT_EQ(Text(*w), before);
    e.Redo();
    EXPECT_EQ(Text(*w), expected);

    // Saved: UTF-8 bytes, no further question.
    const size_t asks = prompts_.questions.size();
    w->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), asks);
    const QByteArray saved = ReadFile(file);
    EXPECT_TRUE(saved.contains("charset=utf-8\">"));
    EXPECT_TRUE(saved.contains("Привет"));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
}

TEST_F(DeclarationFollowsEncodingTest, SaveNamesADisagreeingDeclaration) {
    // A UTF-8 file (its byte-order mark says so) whose XML declaration says otherwise.
    const QByteArray xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n<root>Ёж</root>\n";
    const QString file = WriteFile("data.xml", xml);
    auto w = Start({file});
    ASSERT_EQ(w->Encoding()->barEncoding->text(), QStringLiteral("UTF-8 BOM"));
    auto edit = [&] {
        w->snEditor->Model().SetCaretPos(TBufferCoord{1, 2});
        TypeText(*w, QStringLiteral(" "));
    };
    edit();

    // Cancel: nothing is written.
    prompts_.answers = {PromptAnswer::Cancel};
    w->pnkFileSaveClick();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("строка 1, <?xml encoding?>: koi8-r")))
        << prompts_.questions[0].text.toStdString();
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("(UTF-8 BOM)")));
    EXPECT_EQ(ReadFile(file), xml);
    EXPECT_TRUE(w->snEditor->Modified());

    // No: saved as it is, and not asked again about the same declaration.
    prompts_.answers = {PromptAnswer::No};
    w->pnkFileSaveClick();
    EXPECT_TRUE(ReadFile(file).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"koi8-r\"?>"));
    EXPECT_FALSE(w->snEditor->Modified());
    edit();
    w->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 2u);

    // Yes: the declaration is rewritten, then saved.
    w->OpenFrom(file, true, ".xml");
    edit();
    prompts_.answers = {PromptAnswer::Yes};
    w->pnkFileSaveClick();
    EXPECT_EQ(prompts_.questions.size(), 3u);
    EXPECT_TRUE(ReadFile(file).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
}

TEST_F(DeclarationFollowsEncodingTest, TheOfferToSaveAsUtf8AlsoMendsTheCharset) {
    // A KOI8-R style sheet that gets a character KOI8-R lacks.
    const QByteArray css = "@charset \"koi8-r\";\nbody { color: red; }\n";
    const QString file = WriteFile("style.css", css);
    auto w = Start({file});
    w->Encoding()->ReopenIn(encoding::Koi8R());
    TCustomCodeEdit& e = w->snEditor->Model();
    e.SetCaretPos(TBufferCoord{1, 2});
    TypeText(*w, QStringLiteral("/* № */"));  // "№" has no KOI8-R byte
    prompts_.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    w->pnkFileSaveClick();
    ASSERT_EQ(prompts_.questions.size(), 2u);
    EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral("UTF-8?")));
    EXPECT_TRUE(prompts_.questions[1].text.contains(QStringLiteral("строка 1, @charset: koi8-r")));
    const QByteArray saved = ReadFile(file);
    EXPECT_TRUE(saved.startsWith("@charset \"utf-8\";\n/* № */body { color: red; }")) << saved.toStdString();
}

}  // namespace
}  // namespace pelm::test
