/*
 * Drives the main window from the script named by PELM_TEST_DRIVE. The answer, choice and file
 * lines fill queues that the scripted Prompts hand out in order. Every other line is a command,
 * run in order once the event loop runs. Paced typing and wait hand control back to the event loop
 * through timers, and run picks up again at next_. Everything the drive reports goes to stderr as
 * "pelm-test-<kind>: text" lines.
 */
#include "gui/app/TestDrive.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>

#include "core/encoding/TextEncoding.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

// Newlines are escaped so each message stays on one stderr line, and the flush makes it visible
// even if the process stops soon after.
void Log(const char* what, const QString& text) {
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    std::fprintf(stderr, "pelm-test-%s: %s\n", what, oneLine.toUtf8().constData());
    std::fflush(stderr);
}

}  // namespace

class TTestDrive::Answers : public Prompts {
public:
    std::deque<PromptAnswer> answers;
    std::deque<int> choices;
    std::deque<QString> files;

    PromptAnswer askYesNoCancel(QWidget*, const QString& caption, const QString& text) override {
        Log("question", caption + QStringLiteral(" | ") + text);
        // With no queued answer the question is logged as unanswered and gets Cancel.
        if (answers.empty()) {
            Log("unanswered", text);
            return PromptAnswer::Cancel;
        }
        const PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // A question with buttons of its own (the file changed on disk): the
    // queued button's index, else the last button (Cancel).
    int askChoice(QWidget*, const QString& caption, const QString& text, const QStringList& buttons) override {
        Log("question", caption + QStringLiteral(" | ") + text + QStringLiteral(" [") +
                            buttons.join(QStringLiteral(" / ")) + QLatin1Char(']'));
        if (choices.empty()) {
            Log("unanswered", text);
            // With three buttons and no queued choice this returns 2, the last button.
            return static_cast<int>(buttons.size()) - 1;
        }
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    // Both file dialogs draw from one queue, and an empty queue gives an empty name, as a
    // cancelled dialog would.
    QString openFileName(QWidget*, const FileDialogRequest&) override { return takeFile(); }
    QString saveFileName(QWidget*, const FileDialogRequest&) override { return takeFile(); }
    // Errors are only logged, so no message box stops the script.
    void showError(QWidget*, const QString& message) override { Log("error", message); }

private:
    QString takeFile() {
        if (files.empty()) return QString();
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

TTestDrive::TTestDrive() : answers_(std::make_unique<Answers>()) {}
TTestDrive::~TTestDrive() = default;

std::unique_ptr<TTestDrive> TTestDrive::FromEnvironment() {
    // Without the variable there is no drive at all. An unreadable script still gives a drive,
    // with no commands and empty queues.
    if (!qEnvironmentVariableIsSet("PELM_TEST_DRIVE")) return nullptr;
    std::unique_ptr<TTestDrive> drive(new TTestDrive);
    QFile script(qEnvironmentVariable("PELM_TEST_DRIVE"));
    if (!script.open(QIODevice::ReadOnly)) {
        Log("error", QStringLiteral("cannot read the script ") + script.fileName());
        return drive;
    }
    for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
        // Each line splits at its first space: "answer no" gives the word "answer" and the rest
        // "no".
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("answer"))
            drive->answers_->answers.push_back(rest == QLatin1String("yes")  ? PromptAnswer::Yes
                                               : rest == QLatin1String("no") ? PromptAnswer::No
                                                                             : PromptAnswer::Cancel);
        else if (word == QLatin1String("choice"))
            drive->answers_->choices.push_back(rest.toInt());
        else if (word == QLatin1String("file"))
            drive->answers_->files.push_back(rest);
        else if (!word.isEmpty())
            drive->commands_ << line;
    }
    return drive;
}

Prompts* TTestDrive::ScriptedPrompts() { return answers_.get(); }

void TTestDrive::Start(TfrMain& window) {
    // Deferred so the script starts only once control is back in the event loop.
    QTimer::singleShot(0, &window, [this, &window] { run(window); });
}

namespace {

// Sends one key of text at i (a "\n" is Enter, "\\" a backslash) and returns
// the index after it.
qsizetype SendKey(TfrMain& window, const QString& text, qsizetype i) {
    // A character beyond the first 64K (an emoji) is one key of two UTF-16 units.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    QString ch = text.mid(i, pair ? 2 : 1);
    // Stepping over the low surrogate here means the return of i + 1 skips both units.
    if (pair) ++i;
    int key = 0;
    // "\n" becomes the Enter key with no text. Any other character after a backslash is sent as
    // text, so "\\" types one backslash. A backslash at the very end is sent as itself.
    if (ch == QLatin1String("\\") && i + 1 < text.size()) {
        ch = text.mid(++i, 1);
        if (ch == QLatin1String("n")) key = Qt::Key_Return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key ? QString() : ch);
    // Press and release go straight to the editor and are handled before sendEvent returns.
    QCoreApplication::sendEvent(window.snEditor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key ? QString() : ch);
    QCoreApplication::sendEvent(window.snEditor, &release);
    return i + 1;
}

long long MonotonicMs() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // With tv_sec 12 and tv_nsec 345678901 this gives 12345 ms.
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void TTestDrive::typeNext(TfrMain& window) {
    if (typed_ >= typing_.size()) {
        // All keys are typed, so the script goes on with its next command.
        run(window);
        return;
    }
    typed_ = SendKey(window, typing_, typed_);
    ++keys_;
    // Each key is logged with its count and a monotonic time, so the pace can be measured from the
    // log.
    std::fprintf(stderr, "pelm-test-typed: %d %lld\n", keys_, MonotonicMs());
    std::fflush(stderr);
    QTimer::singleShot(paceMs_, &window, [this, &window] { typeNext(window); });
}

void TTestDrive::run(TfrMain& window) {
    while (next_ < commands_.size()) {
        // next_ moves past the command before it is handled, so a run resumed after type or wait
        // starts at the following one.
        const QString line = commands_[next_++];
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("type")) {
            // With a positive pace the keys go one per timer tick through typeNext, and this run
            // ends here. Otherwise the whole text is sent at once below.
            if (paceMs_ > 0) {
                typing_ = rest;
                typed_ = 0;
                keys_ = 0;
                QTimer::singleShot(paceMs_, &window, [this, &window] { typeNext(window); });
                return;
            }
            for (qsizetype i = 0; i < rest.size();) i = SendKey(window, rest, i);
        } else if (word == QLatin1String("pace")) {
            paceMs_ = rest.toInt();
        } else if (word == QLatin1String("wait")) {
            QTimer::singleShot(rest.toInt(), &window, [this, &window] { run(window); });
            return;
        } else if (word == QLatin1String("goto")) {
            const int line = std::clamp(rest.toInt(), 1, std::max(1, window.snEditor->Lines().Count()));
            window.snEditor->Model().SetCaretPos({window.snEditor->Lines().LineLength(line - 1) + 1, line});
        } else if (word == QLatin1String("shot")) {
            window.grab().save(rest);
        } else if (word == QLatin1String("save")) {
            window.pnkFileSaveClick();
        } else if (word == QLatin1String("state")) {
            QFile out(rest);
            // A state file that cannot be opened is skipped without a log line.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) continue;
            const TCodeEditStringList& lines = window.snEditor->Lines();
            const TBufferCoord caret = window.snEditor->Model().CaretPos();
            QString s = QStringLiteral("file=%1\nmodified=%2\ncaret=%3:%4\nencoding=%5\nlines=%6\n")
                            .arg(window.DocFileName())
                            .arg(window.snEditor->Modified() ? 1 : 0)
                            .arg(caret.Line)
                            .arg(caret.Column)
                            .arg(QString::fromStdString(encoding::DisplayName(window.Encoding()->Encoding())))
                            .arg(lines.Count());
            for (int i = 0; i < lines.Count(); ++i)
                s += QString::fromLatin1(QByteArray(lines.Line(i).data(), static_cast<qsizetype>(lines.Line(i).size())).toHex()) +
                     QLatin1Char('\n');
            out.write(s.toUtf8());
        } else if (word == QLatin1String("quit")) {
            // Closing the window does not stop the loop, so commands after quit still run.
            window.close();
        } else {
            // An unknown command is logged and the script goes on.
            Log("error", QStringLiteral("unknown command: ") + line);
        }
    }
}

}  // namespace pelm
