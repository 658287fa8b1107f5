// What the live preview and spell checking cost while the user types: one key press sent to the
// editor of the real main window (key table, edit, undo record, highlighter,
// status bar, the session's change listeners), with the live preview off and
// on, interleaved (off, on, off, on ...). With it on, the key only restarts the
// preview's half-second timer; the page is built once the typing stops, which
// BM_LiveRefresh measures on its own (the text gathered and handed to the web
// engine; the engine renders in its own process).
//
// The markup aids are measured the same way (BM_TypeKeyMarkup: every aid on
// and off, interleaved, over plain text and over markup typed key by key;
// BM_CompletionPopup: the key that opens the completion list and a key that
// filters it).
//
// BM_TypeKeyCaretPanel measures the same key press, and the painting it
// causes, with the status bar's caret panel ("Стр N, Кол M") following the
// caret and with it cut off from the caret, interleaved, so that the two
// differ by the panel alone.
//
// The document is a 2,000-line HTML page written for the run. Runs on Qt's
// offscreen platform; the web engine runs without its sandbox when root.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <time.h>

#include "core/markup/TMarkupAssist.h"
#include "gui/app/GuiText.h"
#include "gui/app/TCaretController.h"
#include "gui/app/TMarkupController.h"
#include "gui/app/TSpellController.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/ui/TStatusPanel.h"
#include "gui/preview/TLivePreview.h"

using namespace pelm;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// One main window over a program folder of its own, with the page open;
// library: the shipped tag library instead of a list of two tags.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TfrMain> main;

    explicit Window(bool library = false) {
        const QString root = dir.path() + QLatin1Char('/');
        Write(root + "Library/Tags/tags.pel", ">Text\r\nA\r\nB\r\n");
        if (library) {
            QDirIterator it(QStringLiteral(PELM_SOURCE_DIR "/data/Library/Tags"), QDir::Files);
            while (it.hasNext()) {
                it.next();
                QFile f(it.filePath());
                if (f.open(QIODevice::ReadOnly)) Write(root + "Library/Tags/" + it.fileName(), f.readAll());
            }
        }
        Write(root + "Library/Templates/HTML.pel", "<html>\r\n%cur\r\n</html>\r\n");
        QByteArray page = "<html><head><title>Typing</title></head><body>\r\n";
        for (int i = 0; i < 2000; ++i)
            page += "<p class=\"row\">Line " + QByteArray::number(i) + " of the page, <b>bold</b> and <i>italic</i>.</p>\r\n";
        page += "</body></html>\r\n";
        Write(root + "site/page.html", page);
        main = std::make_unique<TfrMain>(nullptr, root, QStringList{root + "site/page.html"});
        main->resize(1000, 700);
        main->show();
        QApplication::processEvents();
    }

    void SetLive(bool on) {
        TLivePreview& live = *main->LivePreview();
        if (live.Active() != on) live.pnkServiceLivePreviewClick(on);
        // Let the engine start and show the page before the keys are timed.
        QTest::qWait(on ? 1500 : 50);
    }
};

std::unique_ptr<Window> theWindow;

void Press(QWidget* editor, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(editor, &release);
}

// One key press on the editor: letters along a line, a new line every 60 keys.
void PressKey(QWidget* editor, int& column) {
    const bool newline = ++column == 60;
    if (newline) column = 0;
    Press(editor, newline ? Qt::Key_Return : Qt::Key_A, newline ? QStringLiteral("\r") : QStringLiteral("a"));
}

Window& TheWindow() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

void BM_TypeKey(benchmark::State& state) {
    Window& w = TheWindow();
    w.SetLive(state.range(0) == 1);
    QWidget* editor = w.main->snEditor;
    int column = 0;
    for (auto _ : state) PressKey(editor, column);
    state.SetLabel(state.range(0) == 1 ? "live preview on" : "live preview off");
    // The pending refresh (if any) is dropped, so the next run starts alike.
    w.SetLive(false);
}
BENCHMARK(BM_TypeKey)->ArgName("live")->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TypeKeyCaretPanel(benchmark::State& state) {
    Window& w = TheWindow();
    w.SetLive(false);
    TCodeEdit* editor = w.main->snEditor;
    TCaretController* caret = w.main->Caret();
    const bool on = state.range(0) == 1;
    QObject::disconnect(editor, &TCodeEdit::caretMoved, caret, nullptr);
    if (on) QObject::connect(editor, &TCodeEdit::caretMoved, caret, &TCaretController::ShowCaretPos);
    int column = 0;
    for (auto _ : state) {
        PressKey(editor, column);
        // What the key changed is painted, the panel with it, as between two
        // real key presses.
        QApplication::processEvents();
    }
    state.SetLabel(on ? "caret panel on" : "caret panel off");
    QObject::disconnect(editor, &TCodeEdit::caretMoved, caret, nullptr);
    QObject::connect(editor, &TCodeEdit::caretMoved, caret, &TCaretController::ShowCaretPos);
}
BENCHMARK(BM_TypeKeyCaretPanel)->ArgName("panel")->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_LiveRefresh(benchmark::State& state) {
    Window& w = TheWindow();
    w.SetLive(true);
    TLivePreview& live = *w.main->LivePreview();
    for (auto _ : state) live.Refresh();
    w.SetLive(false);
}
BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMillisecond);

// The markup aids while typing: the same keys with every aid of the editor
// on and off, interleaved. range(0): 1 on, 0 off; range(1): 0 plain text
// (words, blanks and line breaks), 1 markup ("<b>bold</b> " over and over,
// where "<" opens the list, "b" filters it, ">" closes it and the tag, "</"
// completes).
std::unique_ptr<Window> markupWindow;

Window& MarkupWindow() {
    if (!markupWindow) markupWindow = std::make_unique<Window>(true);
    return *markupWindow;
}

void SetMarkup(Window& w, bool on) {
    TMarkupSettings& s = w.main->Markup()->Assist().Settings();
    s.Completion = s.AutoCloseTags = s.AutoCloseQuotes = s.MatchingTags = s.PairedRename = s.Abbreviations = on;
}

void BM_TypeKeyMarkup(benchmark::State& state) {
    Window& w = MarkupWindow();
    const bool on = state.range(0) == 1;
    SetMarkup(w, on);
    QWidget* editor = w.main->snEditor;
    const QString keys = state.range(1) == 0 ? QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing.\r")
                                             : QStringLiteral("<b>bold</b> <i>it</i> <p>text</p>\r");
    int i = 0;
    for (auto _ : state) {
        const QChar c = keys[i++ % keys.size()];
        Press(editor, c == QLatin1Char('\r') ? Qt::Key_Return : 0, QString(c));
    }
    state.SetLabel(QStringLiteral("%1, %2").arg(on ? "on" : "off", state.range(1) == 0 ? "text" : "markup").toStdString());
    SetMarkup(w, true);
}
BENCHMARK(BM_TypeKeyMarkup)
    ->ArgNames({"aids", "markup"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 0})->Args({1, 0})
    ->Args({0, 1})->Args({1, 1})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// Opening the completion list ("<" typed in the text, the list of the whole
// library shown) and filtering it (a letter typed with the list open), timed
// key by key in the thread's CPU time (the machine's load does not count).
void BM_CompletionPopup(benchmark::State& state) {
    Window& w = MarkupWindow();
    SetMarkup(w, true);
    QWidget* editor = w.main->snEditor;
    const bool filter = state.range(0) == 1;
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    for (auto _ : state) {
        double start = 0;
        if (filter) {
            Press(editor, 0, QStringLiteral("<"));
            start = cpu();
            Press(editor, 0, QStringLiteral("t"));
        } else {
            start = cpu();
            Press(editor, 0, QStringLiteral("<"));
        }
        state.SetIterationTime(cpu() - start);
        if (!w.main->Markup()->PopupShown()) state.SkipWithError("the list did not open");
        Press(editor, Qt::Key_Escape, QString());
        Press(editor, Qt::Key_Return, QStringLiteral("\r"));
    }
    state.SetLabel(filter ? "filter" : "open");
}
BENCHMARK(BM_CompletionPopup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Spell checking off and on, interleaved, over a page of Russian prose with a
// misspelt word on every line: one Cyrillic key press, then the events it
// leaves behind (the repaint, which reads the underlines of the lines in view).
// Checking itself waits for a pause in the typing, so it never runs here;
// BM_TypeKeyThenCheck adds the check of the edited line each key would cost
// if the user paused after every one.
struct ProseWindow {
    QTemporaryDir dir;
    std::unique_ptr<TfrMain> main;

    ProseWindow() {
        const QString root = dir.path() + QLatin1Char('/');
        Write(root + "Library/Tags/tags.pel", ">Text\r\nA\r\nB\r\n");
        Write(root + "Library/Templates/HTML.pel", "<html>\r\n%cur\r\n</html>\r\n");
        QString page = QStringLiteral("<html><head><title>Проза</title></head><body>\r\n");
        for (int i = 0; i < 2000; ++i)
            page += QStringLiteral("<p>Строка %1: весной в старом парке распускаются первые листья, превед.</p>\r\n").arg(i);
        page += QStringLiteral("</body></html>\r\n");
        Write(root + "site/page.html", QByteArray::fromStdString(ToCp1251(page)));
        qputenv("XDG_CONFIG_HOME", (root + "config").toUtf8());
        main = std::make_unique<TfrMain>(nullptr, root, QStringList{root + "site/page.html"});
        main->resize(1000, 700);
        main->show();
        QApplication::processEvents();
        main->Spelling()->CheckVisibleNow();
    }

    void SetSpelling(bool on) {
        TSpellController& s = *main->Spelling();
        if (s.Enabled() != on) s.pnkServiceSpell->trigger();
        if (on) s.CheckVisibleNow();
        QApplication::processEvents();
    }
};

std::unique_ptr<ProseWindow> proseWindow;

void TypeCyrillic(QWidget* editor, int& column) {
    const bool newline = ++column == 60;
    if (newline) column = 0;
    Press(editor, newline ? Qt::Key_Return : 0, newline ? QStringLiteral("\r") : QStringLiteral("а"));
}

void BM_TypeKeySpelling(benchmark::State& state) {
    if (!proseWindow) proseWindow = std::make_unique<ProseWindow>();
    ProseWindow& w = *proseWindow;
    w.SetSpelling(state.range(0) == 1);
    QWidget* editor = w.main->snEditor;
    int column = 0;
    for (auto _ : state) {
        TypeCyrillic(editor, column);
        QApplication::processEvents();
    }
    state.SetLabel(state.range(0) == 1 ? "spelling on" : "spelling off");
}
BENCHMARK(BM_TypeKeySpelling)->ArgName("spell")->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TypeKeyThenCheck(benchmark::State& state) {
    if (!proseWindow) proseWindow = std::make_unique<ProseWindow>();
    ProseWindow& w = *proseWindow;
    w.SetSpelling(true);
    QWidget* editor = w.main->snEditor;
    int column = 0;
    for (auto _ : state) {
        TypeCyrillic(editor, column);
        QApplication::processEvents();
        w.main->Spelling()->CheckVisibleNow();
    }
}
BENCHMARK(BM_TypeKeyThenCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (theWindow) theWindow->main->ModFlag(false);
    theWindow.reset();
    if (markupWindow) markupWindow->main->ModFlag(false);
    markupWindow.reset();
    if (proseWindow) proseWindow->main->ModFlag(false);
    proseWindow.reset();
    return 0;
}
