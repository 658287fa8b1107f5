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
    void run(TfrMain& window);

    class Answers;
    std::unique_ptr<Answers> answers_;
    QStringList commands_;
};

}  // namespace pelm
