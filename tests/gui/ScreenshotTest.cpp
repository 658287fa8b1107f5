// Pictures of the settings dialog's pages, the about box, the main window
// and the search and go-to dialogs, for a person to look at: written only when PELM_SCREENSHOTS names a
// folder (run once as is and once with QT_SCALE_FACTOR=2).
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "MainWindowFixture.h"
#include "gui/app/THtmlCheckController.h"
#include "gui/app/TPreviewController.h"
#include "gui/app/TSpellController.h"
#include "gui/dialogs/TGoToLineDialog.h"
#include "gui/dialogs/TTextReplaceDialog.h"
#include "gui/dialogs/TfrAbout.h"
#include "gui/dialogs/TfrCharInsert.h"
#include "gui/preview/TfrPreview.h"
#include "gui/dialogs/TfrSetup.h"

namespace pelm::test {
namespace {

using ScreenshotTest = MainWindowFixture;

TEST_F(ScreenshotTest, SettingsPagesAndAboutBox) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    WriteFile("Library/Templates/CSS.pel", "");
    WriteFile("pelm.ini", "[Autocorrect]\r\nteh=the\r\nadn=and\r\n[Chars]\r\nCopyright=&copy;\r\nNbsp=&nbsp;\r\n"
                          "[Browsers]\r\n1_exe=/usr/bin/firefox\r\n1_name=&Firefox\r\n");
    auto w = Start();
    w->OnSetupShown = [&](TfrSetup& d) {
        d.show();
        for (int i = 0; i < d.pcSetup->count(); ++i) {
            d.pcSetup->setCurrentIndex(i);
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().save(QStringLiteral("%1/setup-%2-x%3.png").arg(folder).arg(i + 1).arg(scale)));
        }
        d.reject();
    };
    w->pnkServiceSetupClick();
    TfrAbout about;
    about.show();
    QApplication::processEvents();
    EXPECT_TRUE(about.grab().save(QStringLiteral("%1/about-x%2.png").arg(folder).arg(scale)));
}

// The main window on a highlighted page, for judging how crisp the text,
// gutter and icons are at 100 % and 200 %.
TEST_F(ScreenshotTest, MainWindowOnAPage) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    const QString page = WriteFile("page.html",
                                   "<html>\r\n<head><title>Page</title></head>\r\n<body>\r\n"
                                   "<p class=\"x\">Text &amp; more</p>\r\n<!-- note -->\r\n</body>\r\n</html>\r\n");
    auto w = Start({page});
    w->resize(800, 500);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QStringLiteral("%1/main-x%2.png").arg(folder).arg(scale)));
}

// A page with misspelt words in its text, comment and script, and the HTML
// problem list below it, for judging the wavy underline and the dock.
TEST_F(ScreenshotTest, SpellingAndProblems) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    const QString page = WriteFile(
        "page.html", QByteArray::fromStdString(ToCp1251(QStringLiteral(
                         "<!DOCTYPE html>\r\n<html><head><title>Проба</title></head><body>\r\n"
                         "<p>Превед мир, это праверка арфографии.</p>\r\n<!-- коментарий с ошибкой -->\r\n"
                         "<script>var wrng = \"ошибко в скрипте\";</script>\r\n"
                         "<p class=\"intro\">Hello wrold, English tekst.</p>\r\n  <div>незакрытый\r\n</body></html>\r\n"))));
    auto w = Start({page});
    w->resize(800, 560);
    w->show();
    QApplication::processEvents();
    w->Spelling()->CheckVisibleNow();
    w->HtmlCheck()->pnkServiceCheckHtmlClick();
    (void)QTest::qWaitFor([&] { return !w->HtmlCheck()->Running(); }, 20000);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QStringLiteral("%1/spelling-x%2.png").arg(folder).arg(scale)));
}

// The character dialog with long descriptions and the characters beside their
// codes, and the preview window at its design size.
TEST_F(ScreenshotTest, CharacterDialogAndPreviewWindow) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    WriteFile("pelm.ini", ToCp1251(QStringLiteral("[Chars]\r\nНеразрывный пробел=&nbsp;\r\nКавычка-ёлочка открывающая=&laquo;\r\n"
                                                  "Кавычка-ёлочка закрывающая=&raquo;\r\nНе равно=&ne;\r\nТире=&#8212;\r\n"))
                              .c_str());
    const QString page = WriteFile("site/page.html", "<html><head><title>Page</title></head><body><p>Text</p></body></html>\r\n");
    auto w = Start({page});
    TfrCharInsert chars(w->SettingsFile(), &w->snEditor->Model(), w.get());
    chars.show();
    QApplication::processEvents();
    EXPECT_TRUE(chars.grab().save(folder + QStringLiteral("/chars.png")));
    w->Preview()->OnPreviewShown = [&](TfrPreview& p) {
        p.show();
        QTest::qWait(3000);
        EXPECT_TRUE(p.grab().save(folder + QStringLiteral("/preview.png")));
    };
    w->Preview()->pnkFilePreviewPelmClick();
}

// The replace dialog with its help button, and "Перейти к строке".
TEST_F(ScreenshotTest, ReplaceAndGoToDialogs) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    TTextReplaceDialog replace;
    replace.show();
    TGoToLineDialog goTo(1500, 120);
    goTo.show();
    QApplication::processEvents();
    EXPECT_TRUE(replace.grab().save(QStringLiteral("%1/replace-x%2.png").arg(folder).arg(scale)));
    EXPECT_TRUE(goTo.grab().save(QStringLiteral("%1/goto-x%2.png").arg(folder).arg(scale)));
}

}  // namespace
}  // namespace pelm::test
