#pragma once
// The HTML problem list: Service → "Проверить HTML" (Ctrl+F7) runs tidy over
// the document's text on a thread of its own, without changing the text, and
// lists the problems in the dock "Проблемы" (level, line, column, message),
// the focus on the first row. Enter or a double click on a row puts the caret
// there and the keyboard back in the editor. A change of the text clears the
// list. The dock's "Исправить форматирование" replaces the whole text with
// tidy's pretty print, after asking, as one undoable step.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/check/CheckOptions.h"
#include "core/check/TidyChecker.h"
#include "core/platform/ListenerList.h"

class QAction;
class QDockWidget;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelm {

class Prompts;
class TCodeEdit;
class TfrMain;

class THtmlCheckController : public QObject {
    Q_OBJECT
public:
    THtmlCheckController(TfrMain& main, TCodeEdit& editor, Prompts& prompts);
    ~THtmlCheckController() override;

    void CreateMenus();
    void ApplyOptions(const TCheckOptions& options) { options_ = options.tidy; }

    // "Проверить HTML".
    void pnkServiceCheckHtmlClick();
    // "Исправить форматирование".
    void btnTidyFormatClick();
    // The row's place in the text, caret there, the editor focused.
    void GoToProblem(QTreeWidgetItem* item);
    bool Running() const { return worker_.joinable() && !finished_; }

    // Level names as the list shows them.
    static QString LevelText(TTidyLevel level);

    QDockWidget* pnlProblems = nullptr;
    QTreeWidget* lstProblems = nullptr;
    QLabel* lblProblems = nullptr;
    QPushButton* btnTidyFormat = nullptr;
    QAction* pnkServiceCheckHtml = nullptr;

private:
    void createDock();
    void showReport(const TTidyReport& report, const QString& error);
    void textChanged();
    std::vector<std::string> snapshot() const;
    bool canCheck() const;

    TfrMain& main_;
    TCodeEdit& editor_;
    Prompts& prompts_;
    TTidyOptions options_;
    std::thread worker_;
    bool finished_ = true;
    bool listed_ = false;  // the list shows the text as it is
    TListenerToken changeToken_ = 0, kindToken_ = 0;
};

}  // namespace pelm
