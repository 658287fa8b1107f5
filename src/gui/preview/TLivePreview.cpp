#include "gui/preview/TLivePreview.h"

#include <QAction>
#include <QDockWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QApplication>

#include <unistd.h>

#include "core/config/TIniFile.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/platform/SafeWrite.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/preview/PreviewModule.h"
#include "gui/ui/Icons.h"

namespace pelm {

TLivePreview::TLivePreview(TfrMain& main, Prompts& prompts) : main_(main), prompts_(prompts) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kDelay);
    connect(timer_, &QTimer::timeout, this, &TLivePreview::Refresh);
    // Typing only restarts the timer: the page is built once the typing stops.
    main_.Session().OnChange.Subscribe([this] {
        if (Active()) timer_->start();
    });
    main_.Session().OnTitleChanged.Subscribe([this] {
        if (Active()) timer_->start();
    });
}

TLivePreview::~TLivePreview() {
    RemoveOwnFile(cacheFile_);
}

void TLivePreview::CreateMenus() {
    pnlLivePreview = new QDockWidget(QStringLiteral("Живой просмотр"), &main_);
    pnlLivePreview->setObjectName(QStringLiteral("pnlLivePreview"));
    pnlLivePreview->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    pnlLivePreview->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    main_.addDockWidget(Qt::RightDockWidgetArea, pnlLivePreview);
    pnlLivePreview->hide();

    pnkServiceLivePreview = new QAction(QStringLiteral("Живой просмотр"), &main_);
    pnkServiceLivePreview->setObjectName(QStringLiteral("pnkServiceLivePreview"));
    pnkServiceLivePreview->setCheckable(true);
    pnkServiceLivePreview->setToolTip(QStringLiteral("Живой просмотр: страница рядом с текстом"));
    pnkServiceLivePreview->setIcon(PelmIcon(QStringLiteral("view-split-left-right")));
    connect(pnkServiceLivePreview, &QAction::triggered, this, &TLivePreview::pnkServiceLivePreviewClick);
    main_.pnkService->addAction(pnkServiceLivePreview);
    main_.tbxStandart->addAction(pnkServiceLivePreview);
    // Closing the dock by its own button switches the preview off.
    connect(pnlLivePreview, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible && pnkServiceLivePreview->isChecked() && !main_.isHidden() && !pnlLivePreview->isFloating() &&
            pnlLivePreview->isHidden())
            pnkServiceLivePreviewClick(false);
    });
}

void TLivePreview::Restore() {
    if (main_.SettingsFile() && main_.SettingsFile()->IniReadNumber("Preview", "Live", 0) == 1) setActive(true);
}

void TLivePreview::pnkServiceLivePreviewClick(bool on) {
    setActive(on);
    // A preview that could not be switched on is remembered as off.
    if (main_.SettingsFile()) main_.SettingsFile()->IniWriteNumber("Preview", "Live", Active() ? 1 : 0);
}

bool TLivePreview::Active() const {
    return pnkServiceLivePreview && pnkServiceLivePreview->isChecked();
}

void TLivePreview::setActive(bool on) {
    if (on && !view_) {
        // The web engine comes with the preview module, loaded now; without
        // it the switch stays off and the program goes on.
        QString error;
        IPreviewModule* module = LoadPreviewModule(&error);
        if (!module) {
            pnkServiceLivePreview->setChecked(false);
            pnlLivePreview->hide();
            // Switched on from pelm.ini while the window is being made: the
            // message waits until the window shows, so it has an owner to sit on.
            const QString message = PreviewModuleError(error);
            if (main_.isVisible()) prompts_.showError(&main_, message);
            else QTimer::singleShot(0, &main_, [this, message] { prompts_.showError(&main_, message); });
            return;
        }
        view_ = module->NewLiveView(pnlLivePreview);
        brsLivePreview = view_->Widget();
        brsLivePreview->setObjectName(QStringLiteral("brsLivePreview"));
        brsLivePreview->setMinimumSize(240, 200);
        pnlLivePreview->setWidget(brsLivePreview);
    }
    pnkServiceLivePreview->setChecked(on);
    if (!on) {
        timer_->stop();
        pnlLivePreview->hide();
        return;
    }
    pnlLivePreview->show();
    // Beside the tag panel the page takes the larger share of the height.
    main_.resizeDocks({pnlLivePreview}, {qMax(200, main_.height() * 3 / 5)}, Qt::Vertical);
    Refresh();
}

void TLivePreview::Refresh() {
    if (!view_ || !Active()) return;
    const TCodeEditStringList& lines = main_.snEditor->Lines();
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        text += lines.Line(i);
        text += '\n';
    }
    // Links are read against the document's folder (the program's folder for
    // a new document), as they would be from the saved file.
    const QString doc = main_.DocFileName();
    const QString folder = doc == NewDocumentName ? main_.ProgramDir() : QFileInfo(doc).absolutePath() + '/';
    const QByteArray html = FromDocument(text, main_.snEditor->Model()).toUtf8();
    if (html.size() <= kMaxInMemory) {
        view_->ShowHtml(QString::fromUtf8(html), QUrl::fromLocalFile(folder + QStringLiteral("live-preview.htm")));
        RemoveOwnFile(cacheFile_);
    } else {
        // Too big for a data: address: the page goes through a file of our
        // own in the cache folder, told where its links lead by <base>.
        const QString file = WriteCacheFile(WithBase(html, QUrl::fromLocalFile(folder)));
        if (file.isEmpty()) {
            view_->ShowHtml(QStringLiteral("<p>Страницу не удалось показать: не записан файл в папке %1.</p>")
                                .arg(CacheFolder().toHtmlEscaped()),
                            QUrl());
        } else {
            view_->ShowFile(QUrl::fromLocalFile(file));
        }
    }
    ++refreshes_;
}

QString TLivePreview::CacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString TLivePreview::CacheFileName() const {
    return FileNameFromBytes(cacheFile_.path);
}

QString TLivePreview::WriteCacheFile(const QByteArray& html) {
    QDir().mkpath(CacheFolder());
    // A new file of our own for each refresh, made exclusively (never a file or
    // a link that was there) and written whole before the engine is told of
    // it; the one before goes once the new one is in place. The byte order
    // mark tells the engine the text is UTF-8 whatever the page's own
    // <meta charset> says.
    TOwnFile file;
    const int fd = CreateOwnFile(FileNameBytes(CacheFolder() + QStringLiteral("/live-preview-")), ".htm", file);
    if (fd < 0) return {};
    const bool ok = WriteAllTo(fd, "\xEF\xBB\xBF", 3) && WriteAllTo(fd, html.constData(), static_cast<size_t>(html.size()));
    if (::close(fd) != 0 || !ok) {
        RemoveOwnFile(file);
        return {};
    }
    RemoveOwnFile(cacheFile_);
    cacheFile_ = file;
    return FileNameFromBytes(file.path);
}

QByteArray TLivePreview::WithBase(const QByteArray& html, const QUrl& folder) {
    // The page's own <base> wins: leave it alone.
    const QByteArray head = html.left(64 * 1024).toLower();
    if (head.contains("<base")) return html;
    QString address = QString::fromLatin1(folder.toEncoded());
    if (!address.endsWith(QLatin1Char('/'))) address += QLatin1Char('/');
    const QByteArray tag = "<base href=\"" + address.toHtmlEscaped().toUtf8() + "\">";
    // After the opening <head>, else after <html>, else after the doctype, else first.
    auto after = [&head](const char* opening) -> qsizetype {
        for (qsizetype at = head.indexOf(opening); at >= 0; at = head.indexOf(opening, at + 1)) {
            const qsizetype next = at + qstrlen(opening);
            if (next < head.size() && (head[next] == '>' || QChar::isSpace(uchar(head[next])))) {
                const qsizetype close = head.indexOf('>', next);
                return close >= 0 ? close + 1 : -1;
            }
        }
        return -1;
    };
    for (const char* opening : {"<head", "<html", "<!doctype"}) {
        const qsizetype at = after(opening);
        if (at >= 0) return html.left(at) + tag + html.mid(at);
    }
    return tag + html;
}

}  // namespace pelm
