#include "gui/app/TPreviewController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <exception>
#include <system_error>
#include <unistd.h>
#include <memory>

#include "core/config/TIniFile.h"
#include "core/encoding/TDocumentCodec.h"
#include "core/encoding/TextEncoding.h"
#include "core/platform/Errors.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/preview/PreviewModule.h"
#include "gui/preview/TfrPreview.h"
#include "gui/ui/Icons.h"

namespace pelm {

QString NewDocumentPreviewFolder(const QString& programDir) {
    const QFileInfo dir(programDir);
    if (dir.isDir() && dir.isWritable()) return programDir.endsWith(QLatin1Char('/')) ? programDir : programDir + '/';
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) cache = QDir::tempPath();
    QDir().mkpath(cache);
    return cache + QLatin1Char('/');
}

TPreviewController::TPreviewController(TfrMain& main, Prompts& prompts) : main_(main), prompts_(prompts) {}

TPreviewController::~TPreviewController() { RemovePage(); }

void TPreviewController::CreateMenus() {
    QMenu* submenu = main_.pnkFilePreview;
    QAction* first = submenu->actions().isEmpty() ? nullptr : submenu->actions().first();
    pnkFilePreviewPelm = new QAction(QStringLiteral("&Встроенный браузер"), &main_);
    pnkFilePreviewPelm->setObjectName(QStringLiteral("pnkFilePreviewPelm"));
    pnkFilePreviewPelm->setShortcut(QKeySequence(Qt::Key_F9));
    pnkFilePreviewPelm->setShortcutContext(Qt::WindowShortcut);
    main_.addAction(pnkFilePreviewPelm);
    submenu->insertAction(first, pnkFilePreviewPelm);
    submenu->insertSeparator(first);
    connect(pnkFilePreviewPelm, &QAction::triggered, this, &TPreviewController::pnkFilePreviewPelmClick);
    connect(main_.pnkFilePreview1st, &QAction::triggered, this, &TPreviewController::pnkFilePreview1stClick);
    connect(main_.pnkFilePreview2nd, &QAction::triggered, this, &TPreviewController::pnkFilePreview2ndClick);

    // The toolbar button follows Print, before the separator of the edit buttons.
    pnktbxFilePreviewPelm = new QAction(PelmIcon(QStringLiteral("document-preview")), QStringLiteral("Просмотр"), &main_);
    pnktbxFilePreviewPelm->setObjectName(QStringLiteral("pnktbxFilePreviewPelm"));
    pnktbxFilePreviewPelm->setToolTip(QStringLiteral("Предварительный просмотр (F9)"));
    connect(pnktbxFilePreviewPelm, &QAction::triggered, this, &TPreviewController::pnkFilePreviewPelmClick);
    QAction* before = nullptr;
    const QList<QAction*> items = main_.tbxStandart->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() != QLatin1String("pnktbxEditCut")) continue;
        before = i > 0 && items[i - 1]->isSeparator() ? items[i - 1] : items[i];
    }
    main_.tbxStandart->insertAction(before, pnktbxFilePreviewPelm);
}

std::string TPreviewController::pagePrefix() const {
    // Hidden, beside the document so that its relative links work; the page's
    // name tells whose it is, the random part makes it a file of our own.
    const QString& doc = main_.DocFileName();
    const QString folder = doc != NewDocumentName ? QFileInfo(doc).absolutePath() + QLatin1Char('/')
                                                  : NewDocumentPreviewFolder(main_.ProgramDir());
    const QString name = doc != NewDocumentName ? QFileInfo(doc).fileName() : NewDocumentName;
    return FileNameBytes(folder + QLatin1Char('.') + name + QStringLiteral("-preview-"));
}

void TPreviewController::writePage(int fd) {
    TCodeEditStringList& lines = main_.snEditor->Lines();
    TEncodingController* encoding = main_.Encoding();
    // A text the document's encoding cannot hold would abandon the write: the
    // page then goes out as UTF-8 with a byte-order mark, which a browser
    // believes before any charset the page declares. So does the text of a
    // UTF-8 document whose file is in another encoding: the page is its text
    // as it is.
    const bool utf8Text = encoding && encoding->Codec().Utf8Text();
    if (encoding && (encoding->Codec().FindUnencodable(lines) ||
                     (utf8Text && !encoding::IsUtf8(encoding->Codec().Encoding())))) {
        encoding::TDocumentCodec utf8;
        if (utf8Text) utf8.TakeUtf8Text(encoding::Utf8(true));
        else utf8.SetEncoding(encoding::Utf8(true));
        TTextFileCodec* attached = lines.FileCodec();
        lines.SetFileCodec(&utf8);
        const bool ok = lines.WriteTextTo(fd);
        const int err = errno;
        lines.SetFileCodec(attached);
        errno = err;
        if (!ok) throw std::system_error(err, std::generic_category());
        return;
    }
    if (!lines.WriteTextTo(fd)) throw std::system_error(errno, std::generic_category());
}

void TPreviewController::SaveTempPreview() {
    // One page at a time: the one an external browser was given goes now.
    RemovePage();
    const std::string prefix = pagePrefix();
    static const std::string suffix = ".htm";
    TOwnFile page;
    const int fd = CreateOwnFile(prefix, suffix, page);
    if (fd < 0) {
        const int err = errno;
        throw EFCreateError(Format("Cannot create file \"%s\". %s", (prefix + "XXXXXX" + suffix).c_str(),
                                   SystemErrorText(err).c_str()));
    }
    int err = 0;
    try {
        writePage(fd);
    } catch (const std::system_error& e) {
        err = e.code().value();
    } catch (...) {
        ::close(fd);
        RemoveOwnFile(page);
        throw;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        RemoveOwnFile(page);
        throw EFCreateError(Format("Cannot write file \"%s\". %s", page.path.c_str(), SystemErrorText(err).c_str()));
    }
    page_ = page;
    previewFileName_ = FileNameFromBytes(page.path);
}

void TPreviewController::RemovePage() {
    // Only the very file this program made: not a file or a link that took
    // its name since.
    RemoveOwnFile(page_);
}

void TPreviewController::pnkFilePreviewPelmClick() {
    try {
        SaveTempPreview();
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        prompts_.showError(&main_, MessageText(e.what()));
        return;
    }
    // The window and its web engine come from the preview module, loaded
    // with the first preview; without it the page is not shown, the program goes on.
    QString error;
    if (IPreviewModule* module = LoadPreviewModule(&error)) {
        const std::unique_ptr<TfrPreview> frPreview(module->NewPreviewWindow(previewFileName_, &main_));
        frPreview->OnError = [this, window = frPreview.get()](const QString& message) {
            prompts_.showError(window, message);
        };
        if (OnPreviewShown) OnPreviewShown(*frPreview);
        else frPreview->exec();
    } else {
        prompts_.showError(&main_, PreviewModuleError(error));
    }
    // A page that cannot be deleted is left behind without a word.
    RemovePage();
}

void TPreviewController::ExternalBrowser(int n) {
    // The item of an unnamed browser is hidden and disabled; its key as well.
    QAction* item = n == 1 ? main_.pnkFilePreview1st : main_.pnkFilePreview2nd;
    if (!item->isEnabled()) return;
    try {
        SaveTempPreview();
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        prompts_.showError(&main_, MessageText(e.what()));
        return;
    }
    const std::string key = std::to_string(n) + "_exe";
    const QString program = FileNameFromBytes(main_.SettingsFile()->IniRead("Browsers", key, "iexplore.exe"));
    // The page goes to the program as one argument of its own, whatever
    // blanks or quotes its name holds. A program that cannot be found (the
    // default "iexplore.exe" here) gives way to the desktop's own browser.
    ShellOpenPlan plan = PlanShellOpen(program, QString());
    if (plan.action == ShellOpenPlan::StartProgram) {
        plan.arguments = QStringList{previewFileName_};
    } else {
        plan = ShellOpenPlan();
        plan.url = QUrl::fromLocalFile(previewFileName_);
    }
    RunShellOpenPlan(plan);
}

}  // namespace pelm
