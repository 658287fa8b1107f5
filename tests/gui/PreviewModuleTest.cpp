// The preview module: the program does not link the web engine but loads it
// with the first preview; a module that is missing or broken gives an error
// and the program goes on without the preview.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QLibraryInfo>

#include "MainWindowFixture.h"
#include "core/config/TIniFile.h"
#include "gui/app/TPreviewController.h"
#include "gui/preview/PreviewModule.h"
#include "gui/preview/TLivePreview.h"
#include "gui/preview/TfrPreview.h"

namespace pelm::test {
namespace {

using PreviewModuleTest = MainWindowFixture;

// Points PELM_PREVIEW_MODULE at a file for one test.
class ModuleFile {
public:
    explicit ModuleFile(const QString& file) { qputenv("PELM_PREVIEW_MODULE", file.toLocal8Bit()); }
    ~ModuleFile() { qunsetenv("PELM_PREVIEW_MODULE"); }
};

TEST_F(PreviewModuleTest, MissingOrBrokenModuleGivesAnErrorAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        QString file;
        QString reason;  // part of the message
    };
    const QString notALibrary = WriteFile("broken/libpelm_preview.so", "not a library\n");
    // A real library without the module's entry.
    const QString qtCore = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    const std::vector<Case> cases = {
        {"missing", Path("nowhere/libpelm_preview.so"), QStringLiteral("nowhere/libpelm_preview.so")},
        {"not a library", notALibrary, notALibrary},
        {"no entry", qtCore, QStringLiteral("pelm_preview_module")},
    };
    const QString doc = WriteFile("site/index.html", "<title>Page</title>\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == qtCore && !QFileInfo::exists(qtCore)) continue;
        const ModuleFile module(c.file);
        prompts_.errors.clear();
        auto w = Start({doc});

        // F9: the page is written and deleted again, no window, one error.
        bool shown = false;
        w->Preview()->OnPreviewShown = [&](TfrPreview&) { shown = true; };
        w->Preview()->pnkFilePreviewPelmClick();
        EXPECT_FALSE(shown);
        ASSERT_EQ(prompts_.errors.size(), 1);
        EXPECT_TRUE(prompts_.errors[0].startsWith(QStringLiteral("Не удалось загрузить модуль просмотра: ")))
            << prompts_.errors[0].toStdString();
        EXPECT_TRUE(prompts_.errors[0].contains(c.reason)) << prompts_.errors[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(doc + QStringLiteral("-preview.htm")));

        // The live preview: the switch stays off and is remembered off.
        TLivePreview& live = *w->LivePreview();
        live.pnkServiceLivePreview->trigger();
        EXPECT_FALSE(live.Active());
        EXPECT_EQ(live.brsLivePreview, nullptr);
        EXPECT_TRUE(live.pnlLivePreview->isHidden());
        // (This window is not shown: the message comes from its event loop.)
        PELM_TRY_EQ(prompts_.errors.size(), 2, 5000);
        EXPECT_EQ(prompts_.errors.value(1), prompts_.errors[0]);
        EXPECT_EQ(w->SettingsFile()->IniReadNumber("Preview", "Live", 1), 0);

        // The editor still works.
        w->snEditor->Model().PerformCommand(ecChar, 'x');
        EXPECT_TRUE(w->Session().Modified());
        w->ModFlag(false);
    }
}

TEST_F(PreviewModuleTest, LivePreviewSwitchedOnInSettingsWithoutTheModuleStartsOff) {
    auto first = Start();
    first->SettingsFile()->IniWriteNumber("Preview", "Live", 1);
    first.reset();
    const ModuleFile module(Path("nowhere/libpelm_preview.so"));
    prompts_.errors.clear();
    auto w = Start();
    EXPECT_FALSE(w->LivePreview()->Active());
    // The message waits for the window's event loop.
    EXPECT_TRUE(prompts_.errors.isEmpty());
    PELM_TRY_EQ(prompts_.errors.size(), 1, 5000);
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors[0].startsWith(QStringLiteral("Не удалось загрузить модуль просмотра: ")));
}

TEST_F(PreviewModuleTest, ModuleIsFoundBesideTheProgramOrInTheLibraryFolder) {
    const QStringList files = PreviewModuleCandidates();
    ASSERT_GE(files.size(), 2);
    const QString bin = QCoreApplication::applicationDirPath();
    EXPECT_EQ(files[0], bin + QStringLiteral("/libpelm_preview.so"));
    EXPECT_TRUE(files.contains(QDir::cleanPath(bin + QStringLiteral("/../lib/pelm/libpelm_preview.so"))));
    // The build's own module is the one a preview loads.
    QString error;
    EXPECT_NE(LoadPreviewModule(&error), nullptr) << error.toStdString();
}

}  // namespace
}  // namespace pelm::test
