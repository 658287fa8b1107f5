// The program's entry: the application object, its title "Pelm2", the main
// window (whose creation runs the start-up sequence) and the message loop.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/AppTitle.h"
#include "gui/app/CommandLine.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/TestDrive.h"
#include "gui/app/TfrMain.h"
#include "gui/dialogs/TfrAbout.h"
#include "gui/preview/TfrPreview.h"

namespace {

// For measuring the built-in preview from outside: runs the F9 command `runs`
// times once the window waits for input, each time from the command to the
// preview window's page loaded and shown, prints the times and leaves. The
// first run includes the web engine's start.
void TimePreviews(pelm::TfrMain& w, int runs) {
    auto clock = std::make_shared<QElapsedTimer>();
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [&w, runs, clock, next](int i) {
        if (i == runs) {
            QApplication::quit();
            return;
        }
        // The preview window is modal: watch for it from inside its loop.
        auto* watch = new QTimer(&w);
        watch->setInterval(1);
        QObject::connect(watch, &QTimer::timeout, &w, [watch, clock, i] {
            // The window is the preview module's TfrPreview, known here by its
            // declaration only: its load hook needs no web engine headers.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            watch->stop();
            watch->deleteLater();
            if (!modal->inherits("pelm::TfrPreview")) {
                // The error box of a preview module that did not load.
                std::fprintf(stderr, "F9 %d: no preview window\n", i + 1);
                modal->close();
                QApplication::quit();
                return;
            }
            static_cast<pelm::TfrPreview*>(modal)->OnLoaded = [modal, clock, i](bool ok) {
                std::fprintf(stderr, "F9 %d: page shown after %lld ms%s\n", i + 1,
                             static_cast<long long>(clock->elapsed()), ok ? "" : " (the load failed)");
                QTimer::singleShot(0, modal, &QWidget::close);
            };
        });
        watch->start();
        clock->start();
        if (QAction* f9 = w.findChild<QAction*>(QStringLiteral("pnkFilePreviewPelm"))) f9->trigger();
        QTimer::singleShot(0, &w, [next, i] { (*next)(i + 1); });
    };
    QTimer::singleShot(0, &w, [next] { (*next)(0); });
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer without a display or a window.
    const pelm::CommandLine early = pelm::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!early.printAndExit.empty()) {
        std::fputs(early.printAndExit.c_str(), stdout);
        return 0;
    }
    // The page preview's web engine is a module loaded with the first preview,
    // which settles its environment then (PrepareWebEngine); an engine loaded
    // late needs GL contexts shared, asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelm2"));
    pelm::SetApplicationTitle(QStringLiteral("Pelm2"));
    QApplication::setWindowIcon(pelm::ApplicationIcon());
    pelm::InstallQtTranslations();

    // The file on the command line is kept by its full name, so that the recent
    // files and the caret memory still find it when the program starts elsewhere.
    // Qt has taken its own options (-platform...) out of the arguments by now.
    const QStringList all = QApplication::arguments().mid(1);
    std::vector<std::string> args;
    for (const QString& a : all) args.push_back(a.toStdString());
    const int fileIndex = pelm::ParseCommandLine(args).fileIndex;
    QStringList arguments;
    if (fileIndex >= 0) arguments.append(QFileInfo(all[fileIndex]).absoluteFilePath());
    // Tests drive the program through a script (TestDrive.h); never set otherwise.
    const std::unique_ptr<pelm::TTestDrive> drive = pelm::TTestDrive::FromEnvironment();
    pelm::TfrMain frMain(drive ? drive->ScriptedPrompts() : nullptr, QString(), arguments);
    frMain.show();
    // Unsaved texts of programs that did not exit cleanly, once the window shows.
    frMain.OfferRecovery();
    if (drive) drive->Start(frMain);
    // For measuring open-to-ready from outside (benchmarks): leave as soon as
    // the message loop has painted the window and waits for input.
    if (qEnvironmentVariableIsSet("PELM_QUIT_WHEN_READY")) QTimer::singleShot(0, &app, &QApplication::quit);
    // PELM_TIME_PREVIEW=N: time N presses of F9 (see TimePreviews) and leave.
    if (const int runs = qEnvironmentVariableIntValue("PELM_TIME_PREVIEW"); runs > 0) TimePreviews(frMain, runs);
    return app.exec();
}
