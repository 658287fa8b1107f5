// What a new user gets from the shipped data: Ctrl+N makes an HTML5 page in
// UTF-8, typed Russian text is saved as UTF-8, tags are written in lower
// case; the old HTML 4.01 page stays selectable; a user's own pelm.ini is
// read as it is.
#include <QComboBox>
#include <QStringDecoder>
#include <QTest>

#include "MainWindowFixture.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/dialogs/TfrSetup.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

QByteArray Shipped(const QString& relative) {
    QFile f(QStringLiteral(PELM_TEST_DATA "/../data/") + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return f.readAll();
}

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

class ModernDefaultsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        for (const char* name : {"HTML.pel", "HTML4.pel", "CSS.pel"})
            WriteFile(QStringLiteral("Library/Templates/") + QLatin1String(name),
                      Shipped(QStringLiteral("Library/Templates/") + QLatin1String(name)));
    }

    // The window shown and active, so that its keys reach it.
    std::unique_ptr<TfrMain> StartShown() {
        auto w = Start();
        w->show();
        QApplication::setActiveWindow(w.get());
        w->snEditor->setFocus();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(ModernDefaultsTest, CtrlNMakesAnHtml5PageThatSavesTypedRussianAsUtf8) {
    WriteFile("pelm.ini", Shipped(QStringLiteral("pelm.ini")));
    auto w = StartShown();
    TypeText(*w, QStringLiteral("черновик"));
    prompts_.answers = {PromptAnswer::No};  // the save question for the start-up page
    QTest::keyClick(w->snEditor, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(prompts_.questions.size(), 1u);
    const QString text = Text(*w);
    for (const char* part : {"<!DOCTYPE html>", "<html lang=\"ru\">", "<meta charset=\"utf-8\">",
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    EXPECT_EQ(w->Encoding()->barEncoding->text(), QStringLiteral("UTF-8"));
    EXPECT_EQ(w->DocFileName(), QStringLiteral("Новый"));

    TypeText(*w, QStringLiteral("Привет, мир"));
    // Ctrl+S on a new document is Save As.
    const QString file = Path("page.html");
    prompts_.saveNames = {file};
    QTest::keyClick(w->snEditor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompts_.saveRequests.size(), 1u);
    EXPECT_EQ(prompts_.saveRequests[0].fileName, QStringLiteral("Новый"));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    const QByteArray saved = ReadFile(file);
    EXPECT_TRUE(ValidUtf8(saved));
    EXPECT_TRUE(saved.contains("<body>\nПривет, мир\n</body>")) << saved.toStdString();
    EXPECT_FALSE(w->snEditor->Modified());
    // No question about the declaration: it names what was written.
    EXPECT_EQ(prompts_.questions.size(), 1u);
}

TEST_F(ModernDefaultsTest, ShippedSettingsWriteTagsInLowerCaseAUsersOwnAreReadAsTheyAre) {
    WriteFile("pelm.ini", Shipped(QStringLiteral("pelm.ini")));
    {
        auto w = Start();
        EXPECT_GE(w->cmbTagName->findText(QStringLiteral("a"), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
        EXPECT_LT(w->cmbTagName->findText(QStringLiteral("A"), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    }
    // A settings file of a user from before: no tag case in it. Its tags stay
    // in upper case, and nothing adds the key to it.
    WriteFile("pelm.ini", "[Editor]\r\nTabWidth=4\r\n");
    {
        auto w = Start();
        EXPECT_GE(w->cmbTagName->findText(QStringLiteral("A"), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    }
    EXPECT_FALSE(ReadFile(Path("pelm.ini")).contains("Case"));
}

TEST_F(ModernDefaultsTest, TheOldHtml4TemplateStaysSelectable) {
    auto w = Start();
    w->OnSetupShown = [](TfrSetup& d) {
        QComboBox* html = d.edtTemplate[0];
        EXPECT_EQ(html->currentText(), QStringLiteral("HTML.pel"));
        const int old = html->findText(QStringLiteral("HTML4.pel"));
        ASSERT_GE(old, 0);
        html->setCurrentIndex(old);
        d.btnOKClick();
    };
    w->pnkServiceSetupClick();
    w->pnkFileNewHTMLClick();
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    EXPECT_TRUE(Text(*w).startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01")));
    EXPECT_EQ(w->Encoding()->barEncoding->text(), QStringLiteral("Windows-1251"));
}

}  // namespace
}  // namespace pelm::test
