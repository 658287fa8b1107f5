/*
 * Runs an HTML check of the document's text on a worker thread and lists what it finds in a dock
 * panel at the bottom of the main window, and reformats an HTML document's whole text on request.
 * A check copies the lines, hands them to the worker, and gets the report back on the GUI thread
 * through a queued call to showReport. The session's change listener clears a shown list, and the
 * listed_ flag tells a report that arrives after such a change not to fill the list. The kind
 * listener enables the menu command and the format button.
 */
#include "gui/app/THtmlCheckController.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/editor/TCodeEditStringList.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

// Column indexes in the order of the header labels that createDock sets.
enum Column { colLevel, colLine, colColumn, colMessage };
// Both roles are stored on the line column of a row, so GoToProblem reads both from that column.
constexpr int LineRole = Qt::UserRole;
constexpr int ColumnRole = Qt::UserRole + 1;

}  // namespace

THtmlCheckController::THtmlCheckController(TfrMain& main, TCodeEdit& editor, Prompts& prompts)
    : main_(main), editor_(editor), prompts_(prompts) {
    createDock();
    changeToken_ = main_.Session().OnChange.Subscribe([this] { textChanged(); });
    kindToken_ = main_.Session().OnKindChanged.Subscribe([this](DocumentKind) {
        // The action exists only after CreateMenus, and the constructor subscribes before that can
        // run.
        if (pnkServiceCheckHtml) pnkServiceCheckHtml->setEnabled(canCheck());
        btnTidyFormat->setEnabled(main_.Kind() == DocumentKind::HTML);
    });
}

THtmlCheckController::~THtmlCheckController() {
    main_.Session().OnChange.Unsubscribe(changeToken_);
    main_.Session().OnKindChanged.Unsubscribe(kindToken_);
    // The worker is joined so that it never outlives the controller whose editor it reads.
    if (worker_.joinable()) worker_.join();
}

QString THtmlCheckController::LevelText(TTidyLevel level) {
    switch (level) {
        case TTidyLevel::Error: return QStringLiteral("ошибка");
        case TTidyLevel::Warning: return QStringLiteral("предупреждение");
        case TTidyLevel::Access: return QStringLiteral("доступность");
    }
    // Reached only by a level value outside the three named ones; that row's level cell stays
    // empty.
    return {};
}

void THtmlCheckController::createDock() {
    pnlProblems = new QDockWidget(QStringLiteral("Проблемы"), &main_);
    pnlProblems->setObjectName(QStringLiteral("pnlProblems"));
    pnlProblems->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(pnlProblems);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    lblProblems = new QLabel(body);
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    btnTidyFormat = new QPushButton(QStringLiteral("Исправить форматирование"), body);
    btnTidyFormat->setObjectName(QStringLiteral("btnTidyFormat"));
    connect(btnTidyFormat, &QPushButton::clicked, this, &THtmlCheckController::btnTidyFormatClick);
    top->addWidget(lblProblems, 1);
    top->addWidget(btnTidyFormat);
    layout->addLayout(top);
    lstProblems = new QTreeWidget(body);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setRootIsDecorated(false);
    lstProblems->setUniformRowHeights(true);
    lstProblems->setHeaderLabels(
        {QStringLiteral("Уровень"), QStringLiteral("Строка"), QStringLiteral("Столбец"), QStringLiteral("Сообщение")});
    lstProblems->header()->setStretchLastSection(true);
    connect(lstProblems, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { GoToProblem(item); });
    layout->addWidget(lstProblems);
    pnlProblems->setWidget(body);
    main_.addDockWidget(Qt::BottomDockWidgetArea, pnlProblems);
    // The panel stays hidden until the first check shows it.
    pnlProblems->hide();
}

void THtmlCheckController::CreateMenus() {
    pnkServiceCheckHtml = new QAction(QStringLiteral("Проверить HTML"), &main_);
    pnkServiceCheckHtml->setObjectName(QStringLiteral("pnkServiceCheckHtml"));
    pnkServiceCheckHtml->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    pnkServiceCheckHtml->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well as to the menu, so Ctrl+F7 works wherever the focus is in the
    // main window.
    main_.addAction(pnkServiceCheckHtml);
    connect(pnkServiceCheckHtml, &QAction::triggered, this, &THtmlCheckController::pnkServiceCheckHtmlClick);
    QAction* before = main_.pnkServiceSetup;
    const QList<QAction*> items = main_.pnkService->actions();
    const int at = static_cast<int>(items.indexOf(before));
    // When a separator stands right before the setup item, the command goes above that separator,
    // keeping the setup item in its own group.
    if (at > 0 && items[at - 1]->isSeparator()) before = items[at - 1];
    main_.pnkService->insertAction(before, pnkServiceCheckHtml);
}

bool THtmlCheckController::canCheck() const {
    const auto kind = main_.Kind();
    // A document with no kind yet can be checked as well.
    return !kind || *kind == DocumentKind::HTML || *kind == DocumentKind::PHP;
}

std::vector<std::string> THtmlCheckController::snapshot() const {
    const TCodeEditStringList& lines = editor_.Model().Lines();
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) out.emplace_back(lines.Line(i));
    // An empty buffer still yields one empty line, so the checker always gets at least one line.
    if (out.empty()) out.emplace_back();
    return out;
}

void THtmlCheckController::pnkServiceCheckHtmlClick() {
    if (!canCheck() || Running()) return;
    // Joins a worker that has already delivered its report before a new thread is assigned;
    // assigning to a joinable std::thread would terminate the program.
    if (worker_.joinable()) worker_.join();
    lstProblems->clear();
    lblProblems->setText(QStringLiteral("Проверка…"));
    pnlProblems->show();
    finished_ = false;
    // From here on, a text change clears the panel, and showReport leaves the list empty if that
    // happens before the report arrives.
    listed_ = true;
    const bool php = main_.Kind() == DocumentKind::PHP;
    QPointer<THtmlCheckController> self(this);
    // The lines and options are copied into the thread, so edits made during the check do not
    // change the text being checked.
    worker_ = std::thread([self, lines = snapshot(), php, options = options_, this] {
        TTidyReport report;
        QString error;
        try {
            report = CheckHtml(lines, DocumentTextModel(editor_.Model()), php, options);
        } catch (const std::exception& e) {
            error = MessageText(e.what());
        }
        QMetaObject::invokeMethod(
            this, [self, report = std::move(report), error] {
                // The QPointer drops a report that arrives after the controller has been
                // destroyed.
                if (self) self->showReport(report, error);
            },
            Qt::QueuedConnection);
    });
}

void THtmlCheckController::showReport(const TTidyReport& report, const QString& error) {
    finished_ = true;
    if (!error.isEmpty()) {
        lblProblems->setText(QStringLiteral("Проверка не удалась"));
        prompts_.showError(&main_, error);
        return;
    }
    // This early return only skips the listing; finished_ is already set above.
    if (!listed_) return;  // the text changed meanwhile: the list stays cleared
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(report.problems.size()));
    for (const TTidyProblem& p : report.problems) {
        auto* item = new QTreeWidgetItem({LevelText(p.level), QString::number(p.line), QString::number(p.column),
                                          QString::fromStdString(p.message)});
        item->setData(colLine, LineRole, p.line);
        item->setData(colLine, ColumnRole, p.column);
        item->setToolTip(colMessage, QString::fromStdString(p.code));
        rows << item;
    }
    lstProblems->addTopLevelItems(rows);
    for (int c : {colLevel, colLine, colColumn}) lstProblems->resizeColumnToContents(c);
    // For example, 3 problems give "Найдено проблем: 3", and a truncated report gets the suffix "
    // (показаны первые)".
    QString summary = report.problems.empty() ? QStringLiteral("Проблем не найдено")
                                              : QStringLiteral("Найдено проблем: %1").arg(report.problems.size());
    if (report.truncated) summary += QStringLiteral(" (показаны первые)");
    lblProblems->setText(summary);
    pnlProblems->show();
    pnlProblems->raise();
    if (!rows.isEmpty()) {
        // Selecting the first row and focusing the list lets the user activate it straight away
        // with the keyboard.
        lstProblems->setCurrentItem(rows.first());
        lstProblems->setFocus();
    }
}

void THtmlCheckController::textChanged() {
    // Only the first edit after a listing clears it; later edits find listed_ false and do
    // nothing.
    if (!listed_) return;
    listed_ = false;
    lstProblems->clear();
    lblProblems->setText(QStringLiteral("Текст изменён: Ctrl+F7 проверит его снова"));
}

void THtmlCheckController::GoToProblem(QTreeWidgetItem* item) {
    if (!item) return;
    const int line = item->data(colLine, LineRole).toInt();
    const int column = item->data(colLine, ColumnRole).toInt();
    TCustomCodeEdit& m = editor_.Model();
    m.SetCaretPos({std::max(column, 1), std::clamp(line, 1, std::max(m.Lines().Count(), 1))});
    editor_.ScrollCaretToCentre();
    editor_.setFocus();
}

void THtmlCheckController::btnTidyFormatClick() {
    if (main_.Kind() != DocumentKind::HTML) return;
    RunCommand(&main_, prompts_, [&] {
        if (editor_.Model().ReadOnly()) return;
        const int answer = prompts_.askChoice(
            &main_, QStringLiteral("Исправить форматирование"),
            QStringLiteral("Заменить весь текст документа разметкой, отформатированной tidy? Это можно отменить."),
            {QStringLiteral("Заменить"), QStringLiteral("Отмена")});
        // Index 0 is the first button, "Заменить"; "Отмена" and a closed box both leave the text
        // alone.
        if (answer != 0) return;
        const std::string utf8 = FormatHtml(snapshot(), DocumentTextModel(editor_.Model()), options_);
        std::string text;
        // The formatter returns UTF-8, and the result must be converted back into the document's
        // own encoding before it can replace the text.
        if (!TextFromUtf8(utf8, DocumentTextModel(editor_.Model()), text))
            throw ETidyError("В отформатированном тексте есть символы, которых нет в кодировке документа");
        // Without the last line break, which would add an empty line.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        TCustomCodeEdit& m = editor_.Model();
        // Replacing through the selection makes the reformatting one ordinary edit that can be
        // undone, as the question promises.
        m.SelectAll();
        m.SetSelectedText(text);
        m.SetCaretPos({1, 1});
    });
}

}  // namespace pelm
