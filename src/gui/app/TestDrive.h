#pragma once
// For tests only: drives the real program from outside. When the environment
// variable PELM_TEST_DRIVE names a script file, its questions are answered by
// the script instead of message boxes, every question and error is written to
// the standard error ("pelm-test-question: ...", "pelm-test-error: ..."), and
// the script's commands run once the window waits for input. The program has
// no such behaviour without the variable. One command a line:
//   answer yes|no|cancel   the answer to the next question (queued before start-up)
//   choice N               the button (0-based) for the next question with buttons of its own
//   file PATH              the name the next file dialog returns
//   type TEXT              typed into the editor key by key (UTF-8; "\n" is Enter, "\\" a backslash)
//   pace MS                later "type" commands type one key every MS milliseconds, from the
//                          event loop, and log each key ("pelm-test-typed: N T": N keys typed
//                          so far by this command, T the monotonic clock in ms); 0: at once
//   wait MS                waits MS milliseconds, the event loop running
//   goto LINE              puts the caret at the end of line LINE (1-based)
//   shot PATH              saves a picture of the window (PNG)
//   save                   File > Save
//   state PATH             writes the document's state: file, modified flag, caret, encoding, lines
//   quit                   closes the window as the user would
#include <QString>
#include <QStringList>
#include <memory>

namespace pelm {

class Prompts;
class TfrMain;

class TTestDrive {
public:
    // Nothing when PELM_TEST_DRIVE is not set; a script that cannot be read is
    // reported on the standard error and drives nothing.
    static std::unique_ptr<TTestDrive> FromEnvironment();
    ~TTestDrive();

    Prompts* ScriptedPrompts();
    // Runs the commands from the message loop.
    void Start(TfrMain& window);

private:
    TTestDrive();
    // Runs commands from the next one on, until one has to wait.
    void run(TfrMain& window);
    // Types the next key of the paced "type" command under way.
    void typeNext(TfrMain& window);

    class Answers;
    std::unique_ptr<Answers> answers_;
    QStringList commands_;
    int next_ = 0;
    int paceMs_ = 0;
    QString typing_;
    qsizetype typed_ = 0;
    int keys_ = 0;
};

}  // namespace pelm
