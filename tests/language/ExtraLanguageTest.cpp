// A language added by its highlighter, its golden files and one registry entry
// reaches every place the program lists languages: File → New, the
// highlighter menu, the open and save dialogs' filters and presets, the
// settings' template rows and colour page, the command line's help and the
// desktop entry's MIME types; the six languages before it stay as they were.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "TIniHighlighter.h"
#include "core/highlight/LanguageRegistry.h"
#include "gui/app/CommandLine.h"
#include "gui/dialogs/TFontColorsPage.h"
#include "gui/dialogs/TfrSetup.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

constexpr auto kIni = static_cast<DocumentKind>(kDocumentKindCount);

QStringList Captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

class ExtraLanguageTest : public MainWindowFixture {};

TEST_F(ExtraLanguageTest, MenusListItAfterTheSixAndItsCommandsWork) {
    ASSERT_EQ(KindCount(), kDocumentKindCount + 1);
    WriteFile("Library/Templates/INI.pel", "[Main]\r\n%cur\r\n");
    auto w = Start();
    const QStringList six = {"&HTML", "&CSS", "&XML", "-", "&JavaScript", "&PHP", "Per&l"};
    EXPECT_EQ(Captions(w->pnkFileNew), six + QStringList({"-", "&INI"}));
    EXPECT_EQ(Captions(w->pnkServiceHl), six + QStringList({"-", "&INI"}));
    QAction* newIni = w->findChild<QAction*>(QStringLiteral("pnkFileNewIni"));
    ASSERT_NE(newIni, nullptr);
    EXPECT_EQ(newIni, w->pnkFileNewItems.back());
    // The named members still point at the six languages' items and highlighters.
    EXPECT_EQ(w->pnkFileNewPerl->objectName(), QStringLiteral("pnkFileNewPerl"));
    EXPECT_EQ(w->HighlighterOf(DocumentKind::Perl), w->PerlHighlighter1);

    newIni->trigger();
    EXPECT_EQ(w->Kind(), kIni);
    EXPECT_EQ(Text(*w), QStringLiteral("[Main]\n"));
    EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("INI"));
    EXPECT_NE(dynamic_cast<TIniHighlighter*>(w->HighlighterOf(kIni)), nullptr);
    EXPECT_EQ(w->snEditor->Highlighter(), w->HighlighterOf(kIni));
    EXPECT_TRUE(w->pnkServiceHlItems.back()->isChecked());

    // Save As: its filter after the six, text files and all files after it.
    prompts_.saveNames = {QString()};
    w->pnkFileSaveAs->trigger();
    ASSERT_EQ(prompts_.saveRequests.size(), 1u);
    const FileDialogRequest& r = prompts_.saveRequests[0];
    ASSERT_EQ(r.filters.size(), 9);
    EXPECT_EQ(r.filters[5].description, QStringLiteral("Perl (*.pl; *.pm; *.cgi)"));
    EXPECT_EQ(r.filters[6].description, QStringLiteral("INI (*.ini)"));
    EXPECT_EQ(r.filters[7].description, QStringLiteral("Текст (*.txt)"));
    EXPECT_EQ(r.filterIndex, 7);
    EXPECT_EQ(r.defaultExt, QStringLiteral("ini"));

    // The highlighter menu switches back and forth.
    w->pnkServiceHlItems[static_cast<size_t>(DocumentKind::CSS)]->trigger();
    EXPECT_EQ(w->Kind(), DocumentKind::CSS);
    w->pnkServiceHlItems.back()->trigger();
    EXPECT_EQ(w->Kind(), kIni);
}

TEST_F(ExtraLanguageTest, AFileOfItsExtensionOpensAsIt) {
    const QString file = WriteFile("site/main.ini", "; c\r\nkey=value\r\n");
    auto w = Start({file});
    EXPECT_EQ(w->Kind(), kIni);
    EXPECT_EQ(w->barStatus[2]->text(), QStringLiteral("INI"));
}

TEST_F(ExtraLanguageTest, SettingsDialogHasItsTemplateRowAndColours) {
    WriteFile("Library/Templates/INI.pel", "[Main]\r\n");
    WriteFile("Library/Templates/Other.pel", "x\r\n");
    auto w = Start();
    bool shown = false;
    w->OnSetupShown = [&](TfrSetup& d) {
        shown = true;
        ASSERT_EQ(d.edtTemplate.size(), 7u);
        EXPECT_EQ(d.edtTemplate[6]->objectName(), QStringLiteral("edtIni"));
        EXPECT_EQ(d.edtTemplate[6]->currentText(), QStringLiteral("INI.pel"));
        EXPECT_EQ(d.btnTemplate[6]->objectName(), QStringLiteral("btnIni"));
        QComboBox* languages = d.pgFontColors->cmbHighlighter;
        ASSERT_EQ(languages->count(), 7);
        EXPECT_EQ(languages->itemText(3), QStringLiteral("JavaScript"));
        EXPECT_EQ(languages->itemText(6), QStringLiteral("INI"));
        d.edtTemplate[6]->setCurrentIndex(d.edtTemplate[6]->findText(QStringLiteral("Other.pel")));
        d.btnOKClick();
    };
    w->pnkServiceSetupClick();
    w->OnSetupShown = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_EQ(w->TemplatePath(kIni), QStringLiteral("Library/Templates/Other.pel"));
}

// Pictures for a person to look at, written only when PELM_SCREENSHOTS names a
// folder: the window on a settings file, its two language menus and the
// settings' template page.
TEST_F(ExtraLanguageTest, Pictures) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    auto w = Start({WriteFile("site/main.ini", "; comment\r\n[Main]\r\nname = value\r\nkey=1\r\n")});
    w->resize(800, 500);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/extra-window.png")));
    for (QMenu* menu : {w->pnkFileNew, w->pnkServiceHl}) {
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(folder + QStringLiteral("/extra-") + menu->objectName() + QStringLiteral(".png")));
        menu->hide();
    }
    w->OnSetupShown = [&](TfrSetup& d) {
        d.show();
        d.pcSetup->setCurrentWidget(d.findChild<QWidget*>(QStringLiteral("tabTemplates")));
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(folder + QStringLiteral("/extra-templates.png")));
        d.reject();
    };
    w->pnkServiceSetupClick();
    w->OnSetupShown = nullptr;
}

TEST(ExtraLanguageTexts, HelpAndDesktopEntryNameIt) {
    EXPECT_NE(ParseCommandLine({"--help"}).printAndExit.find("HTML, CSS, XML, JavaScript, PHP, Perl, INI."),
              std::string::npos);
    EXPECT_TRUE(LanguageMimeTypes().ends_with(";text/x-perl;text/x-ini-file;"));
}

}  // namespace
}  // namespace pelm::test
