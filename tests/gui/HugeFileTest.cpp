// A 200 MB HTML file in the real main window: open (with the progress bar),
// jump to the end, type, search and save, while a 10 ms timer records the
// longest gap between its ticks, i.e. the longest time the window did not
// answer. Too slow for every test run, so it is disabled; run it with
//   PELM_BIG_HTML=build/corpus/big.html build/bin/gui_tests \
//     --gtest_also_run_disabled_tests --gtest_filter='*HugeFile*'
// It prints the figures; it fails only when something does not work (the text,
// the file on disk), never on a time.
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "MainWindowFixture.h"
#include "core/search/TCodeEditSearch.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/TRecoveryController.h"
#include "core/platform/FileCheck.h"
#include "core/recovery/RecoveryFiles.h"

namespace pelm::test {
namespace {

// The longest gap between ticks of a 10 ms timer, per phase.
class StallMeter {
public:
    StallMeter() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0) worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
        timer_.start(10);
        clock_.start();
    }
    // Starts a phase: the gaps counted from now on.
    void Begin() {
        QCoreApplication::processEvents();
        worst_ = 0;
        last_ = clock_.nsecsElapsed();
        phaseStart_ = last_;
    }
    // Ends a phase: runs the event loop a little (idle work is measured too)
    // and prints the phase's longest stall and its duration.
    void End(const char* phase, int settleMs = 300) {
        QTest::qWait(settleMs);
        const qint64 now = clock_.nsecsElapsed();
        worst_ = std::max(worst_, now - last_ > 20'000'000 ? now - last_ : 0);
        std::printf("%-44s longest stall %7.1f ms   phase %8.1f ms\n", phase, static_cast<double>(worst_) / 1e6,
                    static_cast<double>(now - phaseStart_ - settleMs * 1'000'000LL) / 1e6);
        std::fflush(stdout);
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 worst_ = 0;
    qint64 phaseStart_ = 0;
};

class HugeFile : public MainWindowFixture {};

// Opening a file of more than 20 MB shows the progress bar; Esc or the cancel
// button stops the load, and the open document stays as it was.
TEST_F(HugeFile, LoadCancelledByEscOrTheButtonKeepsTheDocument) {
    const QString small = WriteFile(QStringLiteral("small.html"), "<p>old</p>\r\n");
    QByteArray big;
    big.reserve(22 << 20);
    while (big.size() < (21 << 20)) big += "<p class=\"x\">a line of the big file</p>\n";
    const QString bigFile = WriteFile(QStringLiteral("big.html"), big);
    auto w = Start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->OpenFrom(small, true, ".html");
    for (const bool byKey : {true, false}) {
        QTimer::singleShot(0, w.get(), [&] {
            if (byKey) {
                QTest::keyClick(w->snEditor, Qt::Key_A);  // held back, not typed
                QTest::keyClick(w->snEditor, Qt::Key_Escape);
            } else if (auto* button = w->statusBar()->findChild<QPushButton*>(QStringLiteral("btnLoadCancel"))) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        EXPECT_THROW(w->OpenFrom(bigFile, true, ".html"), EAbort) << byKey;
        EXPECT_EQ(Text(*w), QStringLiteral("<p>old</p>"));
        EXPECT_EQ(w->DocFileName(), small);
        EXPECT_FALSE(w->snEditor->Modified());
        EXPECT_EQ(w->statusBar()->findChild<QProgressBar*>(QStringLiteral("barLoad")), nullptr);
    }
    // Not cancelled, the file opens.
    w->OpenFrom(bigFile, true, ".html");
    EXPECT_EQ(w->DocFileName(), bigFile);
    EXPECT_EQ(w->snEditor->Lines().Strings(0), "<p class=\"x\">a line of the big file</p>");
}

TEST_F(HugeFile, DISABLED_OpensScrollsTypesSearchesAndSavesWithoutLongStalls) {
    const QByteArray source = qgetenv("PELM_BIG_HTML");
    QFile in(source.isEmpty() ? QStringLiteral("corpus/big.html") : QString::fromLocal8Bit(source));
    if (!in.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no corpus file; set PELM_BIG_HTML";
    QByteArray one = in.readAll();
    // ASCII only, so that the document is editable in any encoding.
    for (char& c : one)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/huge.html");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4; ++i) out.write(one);
        out.write("<p>THE-LAST-LINE</p>\n");
    }
    one.clear();
    std::printf("file: %lld bytes\n", static_cast<long long>(QFileInfo(path).size()));

    auto w = Start();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    StallMeter meter;

    meter.Begin();
    bool barSeen = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (w->statusBar()->findChild<QProgressBar*>(QStringLiteral("barLoad"))) barSeen = true;
    });
    probe.start(5);
    w->OpenFrom(path, true, ".html");
    probe.stop();
    meter.End("open (load itself, pumped by the progress bar)");
    EXPECT_TRUE(barSeen);
    TCustomCodeEdit& model = w->snEditor->Model();
    const int lines = model.Lines().Count();
    std::printf("lines: %d, states scanned after open: %d\n", lines, model.Lines().StatesValidTo());

    meter.Begin();
    QTest::keyClick(w->snEditor, Qt::Key_End, Qt::ControlModifier);
    meter.End("Ctrl+End to the last line, painted");
    EXPECT_EQ(model.CaretPos().Line, lines);

    meter.Begin();
    QTest::keyClicks(w->snEditor, "<!-- typed at the end -->");
    meter.End("typing 25 characters at the end");
    EXPECT_EQ(model.Lines().Strings(lines - 1), "<p>THE-LAST-LINE</p><!-- typed at the end -->");

    meter.Begin();
    model.SetCaretPos({1, 1});
    QTest::keyClicks(w->snEditor, "<!--");
    meter.End("typing a comment opener on line 1");

    meter.Begin();
    QTest::qWait(3000);
    meter.End("3 s idle (states scanned in slices)", 0);
    std::printf("states scanned after idle: %d of %d\n", model.Lines().StatesValidTo(), lines);
    // The pause has had the edits written to the recovery file, whose base is
    // the file itself: rebuilt from it, the text is the editor's.
    TRecoveryController& journal = *w->Recovery();
    EXPECT_FALSE(journal.Taking());
    journal.Flush();
    {
        const TRecoveredText read = RecoverJournal(FileNameBytes(journal.JournalPath()), SpareMemory());
        ASSERT_TRUE(read.Ok());
        ASSERT_EQ(read.lines->Count(), lines);
        int differ = 0;
        for (int i = 0; i < lines; ++i)
            if (read.lines->Line(i) != model.Lines().Line(i)) ++differ;
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(read.caretLine, model.CaretPos().Line);
        std::printf("recovery file: %lld bytes\n", static_cast<long long>(QFileInfo(journal.JournalPath()).size()));
    }

    meter.Begin();
    TCodeEditSearch plain;
    TCodeEditSearchCustom* engine = model.SearchEngine();
    model.SetSearchEngine(&plain);
    model.SetCaretPos({1, 1});
    EXPECT_EQ(model.FindAndReplace("THE-LAST-LINE", "", 0), 1);
    model.SetSearchEngine(engine);
    meter.End("search from the top to the last line");
    EXPECT_EQ(model.CaretPos().Line, lines);

    meter.Begin();
    model.SetWordWrap(true);
    meter.End("turning word wrap on (the map is built)");
    meter.Begin();
    model.SetCaretPos({1, 1});
    QTest::keyClicks(w->snEditor, "wrapped typing at the top of the file, long enough to need another row or two");
    meter.End("typing 77 characters with word wrap on");
    model.SetWordWrap(false);

    meter.Begin();
    bool saveBarSeen = false;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (w->statusBar()->findChild<QProgressBar*>(QStringLiteral("barLoad"))) saveBarSeen = true;
    });
    probe.start(5);
    w->pnkFileSave->trigger();
    probe.stop();
    meter.End("save (pumped by the progress bar)");
    EXPECT_TRUE(saveBarSeen);
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(4) * in.size() + 21 + 4 + 25 + 77);
}

}  // namespace
}  // namespace pelm::test
