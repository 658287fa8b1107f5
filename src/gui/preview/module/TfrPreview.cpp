/*
 * Prepares the web engine's environment once and builds the modal preview window around one page
 * file. The constructor lays out a fixed toolbar, a QWebEngineView with TPreviewPage as its page,
 * and a two-panel status bar, then loads fileName_. The view's title and address signals fill the
 * window title and the status panels. The toolbar actions drive the view's history, loading and
 * printing, and refused moves go through report(). PrepareWebEngine must run before the first view
 * is made, so the constructor calls it first.
 */
#include "gui/preview/TfrPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <unistd.h>

#include "gui/preview/module/ModuleSupport.h"
#include "gui/preview/module/TPreviewPage.h"
#include "gui/ui/Icons.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm {

namespace {
// Also subtracted in FormResize: for the design width of 478 the address panel gets 478 - 150 - 20
// = 308.
constexpr int kTitlePanelWidth = 150;
constexpr int kAddressPanelWidth = 350;
}  // namespace

// Only sets environment variables, which the engine reads when it starts, so it must run before
// any view exists; the static flag makes each later call return at once.
void PrepareWebEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    // Chromium refuses to start its sandbox for root; other users keep it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // With no GPU device (a virtual X server, a container) or no screen at all
    // the GPU process only fails and retries: render in software from the start.
    const bool noGpu = !QDir(QStringLiteral("/dev/dri")).exists() ||
                       QGuiApplication::platformName() == QLatin1String("offscreen");
    if (noGpu) {
        // Appends to the user's flags instead of replacing them: "--foo" becomes "--foo
        // --disable-gpu", and an empty value becomes "--disable-gpu" with no leading space; flags
        // already holding "--disable-gpu" are left unwritten.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu")) {
            if (!flags.isEmpty()) flags += ' ';
            flags += "--disable-gpu";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        }
    }
}

QString TfrPreview::DefaultCaption() {
    return QStringLiteral("Предварительный просмотр");
}

TfrPreview::TfrPreview(const QString& fileName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      fileName_(fileName) {
    // Repeats the module factory's call, so a window made directly still sets the engine up before
    // the view below is created.
    PrepareWebEngine();
    setObjectName(QStringLiteral("frPreview"));
    setWindowTitle(DefaultCaption());
    setModal(true);
    resize(478, 384);
    // The desktop's own font for the window's texts (the toolbar's captions and
    // the status panels), where the Windows program named "MS Sans Serif" 8 pt.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toolbar stays docked at the top.
    tbxPreview = new QToolBar(QStringLiteral("Предварительный простомотр"), this);
    tbxPreview->setObjectName(QStringLiteral("tbxPreview"));
    tbxPreview->setMovable(false);
    tbxPreview->setFloatable(false);
    // Captions under the pictures: all seven items fit the window's design width.
    tbxPreview->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbxPreview->setIconSize(QSize(22, 22));
    // Every action goes on the toolbar and calls its handler when triggered; only one with a
    // shortcut is also added to the dialog with a window context, so its key works wherever the
    // focus is in the window.
    auto item = [this](const char* name, const QIcon& icon, const QString& caption, const QString& hint,
                       const QKeySequence& shortcut, void (TfrPreview::*handler)()) {
        auto* action = new QAction(icon, caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, handler);
        tbxPreview->addAction(action);
        return action;
    };
    pnkBack = item("pnkBack", PelmIcon(QStringLiteral("go-previous")), QStringLiteral("&Назад"),
                   QStringLiteral("Перейти на предыдущую страницу (Alt+Left)"), {}, &TfrPreview::pnkBackClick);
    pnkNext = item("pnkNext", PelmIcon(QStringLiteral("go-next")), QStringLiteral("&Вперёд"),
                   QStringLiteral("На следущую (Alt+Right)"), {}, &TfrPreview::pnkNextClick);
    tbxPreview->addSeparator();
    pnkHome = item("pnkHome", PelmIcon(QStringLiteral("go-home")), QStringLiteral("&Домой"),
                   QStringLiteral("Перейти на стартовую страницу (Alt+Home)"), QKeySequence(Qt::ALT | Qt::Key_Home),
                   &TfrPreview::pnkHomeClick);
    pnkStop = item("pnkStop", PelmIcon(QStringLiteral("process-stop")), QStringLiteral("&Стоп"),
                   QStringLiteral("Остановит загрузку страницы"), {}, &TfrPreview::pnkStopClick);
    pnkRefresh = item("pnkRefresh", PelmIcon(QStringLiteral("view-refresh")), QStringLiteral("&Обновить"),
                      QStringLiteral("Обновить текущую страницу (F5)"), {}, &TfrPreview::pnkRefreshClick);
    tbxPreview->addSeparator();
    pnkPrint = item("pnkPrint", PelmIcon(QStringLiteral("document-print")), QStringLiteral("&Печать"),
                    QStringLiteral("Распечатать страницу на принтере"), QKeySequence(Qt::CTRL | Qt::Key_P),
                    &TfrPreview::pnkPrintClick);
    tbxPreview->addSeparator();
    pnkExit = item("pnkExit", PelmIcon(QStringLiteral("application-exit")), QStringLiteral("&Выход"),
                   QStringLiteral("Выход из препросмотра"), {}, &TfrPreview::pnkExitClick);
    layout->addWidget(tbxPreview);

    brsPreview = new QWebEngineView(this);
    brsPreview->setObjectName(QStringLiteral("brsPreview"));
    // The page's scripts are kept from the user's files and the network (TPreviewPage.h).
    brsPreview->setPage(new TPreviewPage(brsPreview));
    layout->addWidget(brsPreview, 1);
    connect(brsPreview, &QWebEngineView::titleChanged, this, &TfrPreview::brsPreviewTitleChange);
    connect(brsPreview, &QWebEngineView::urlChanged, this, &TfrPreview::brsPreviewNavigateComplete2);
    // OnLoaded is tested at each finished load, so a handler set after the constructor returns
    // still hears of the first page, whose loading goes on after load() returns.
    connect(brsPreview, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (OnLoaded) OnLoaded(ok);
    });

    tbxStatus = new QStatusBar(this);
    tbxStatus->setObjectName(QStringLiteral("tbxStatus"));
    tbxStatus->setSizeGripEnabled(false);
    // The title panel keeps its fixed width and cuts long titles at the end; the address panel's
    // width is set by FormResize and it cuts long addresses in the middle, keeping the file name
    // visible.
    tbxStatusPanels[0] = new TStatusPanel(QStringLiteral("Заголовок страницы"), kTitlePanelWidth, Qt::ElideRight);
    tbxStatusPanels[1] = new TStatusPanel(QStringLiteral("Адрес"), kAddressPanelWidth, Qt::ElideMiddle);
    tbxStatusPanels[1]->setFrameShape(QFrame::NoFrame);
    for (TStatusPanel* panel : tbxStatusPanels) tbxStatus->addWidget(panel);
    layout->addWidget(tbxStatus);
    // The panels are laid out by the window's width (FormResize), never the
    // other way round: the status bar's own spacing would otherwise make the
    // window wider than its design width and each resize wider again.
    tbxStatus->setMinimumWidth(1);
    // Sizes the address panel from the design width before the window is shown, so the first
    // layout already fits it.
    FormResize();

    // Loading comes last, after the title, address and load signals are connected, so the first
    // page fills the panels.
    FormCreate();
}

TfrPreview::~TfrPreview() = default;

void TfrPreview::FormCreate() {
    brsPreview->load(QUrl::fromLocalFile(fileName_));
}

void TfrPreview::brsPreviewTitleChange(const QString& text) {
    // A page titled "Index" gives "Index - Предварительный просмотр".
    setWindowTitle(text + QStringLiteral(" - ") + DefaultCaption());
    tbxStatusPanels[0]->setText(text);
}

void TfrPreview::brsPreviewNavigateComplete2(const QUrl& url) {
    // A local page by its file name, anything else by its address.
    tbxStatusPanels[1]->setText(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                                  : url.toDisplayString());
}

void TfrPreview::FormResize() {
    // qMax keeps a narrow window from giving a negative width: a window 160 wide gives 160 - 150 -
    // 20 = -10, so the panel is set to 0.
    const int width = this->width() - kTitlePanelWidth - 20;
    tbxStatusPanels[1]->setFixedWidth(qMax(0, width));
}

void TfrPreview::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first, then the address panel follows the new width.
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrPreview::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter close the window; other keys, Escape among
    // them, go to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// With no OnError handler the message box sits on this window, which stays open.
void TfrPreview::report(const QString& message) {
    if (OnError) OnError(message);
    else QMessageBox::critical(this, QApplication::applicationName(), message);
}

void TfrPreview::pnkBackClick() {
    // History is checked first so that a refused move reaches report() rather than doing nothing.
    if (!brsPreview->history()->canGoBack()) {
        report(QStringLiteral("Нет предыдущей страницы: переход назад невозможен."));
        return;
    }
    brsPreview->back();
}

void TfrPreview::pnkNextClick() {
    if (!brsPreview->history()->canGoForward()) {
        report(QStringLiteral("Нет следующей страницы: переход вперёд невозможен."));
        return;
    }
    brsPreview->forward();
}

void TfrPreview::pnkHomeClick() {
    // Loads the first file anew as a fresh navigation, so Back then leads to the page left.
    brsPreview->load(QUrl::fromLocalFile(fileName_));
}

void TfrPreview::pnkStopClick() {
    brsPreview->stop();
}

void TfrPreview::pnkRefreshClick() {
    brsPreview->reload();
}

void TfrPreview::pnkPrintClick() {
    // The printer lives until the page reports the print finished.
    if (printer_) return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The printer is kept only after the dialog is accepted; a cancelled dialog frees it, leaving
    // printer_ empty, so the next click opens the dialog again.
    printer_ = std::move(printer);
    // A single-shot connection is made for each print, so it fires once and goes; otherwise
    // handlers from earlier prints would pile up and each would run again.
    connect(brsPreview, &QWebEngineView::printFinished, this,
            [this](bool ok) {
                printer_.reset();
                if (!ok) report(QStringLiteral("Страницу не удалось напечатать."));
            },
            Qt::SingleShotConnection);
    // Printing runs after this call returns, which is why the printer is held in printer_ until
    // printFinished.
    brsPreview->print(printer_.get());
}

void TfrPreview::pnkExitClick() {
    // Closes the window the same way as the Enter key.
    close();
}

}  // namespace pelm
