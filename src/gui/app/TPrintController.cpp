#include "gui/app/TPrintController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <cstdio>
#include <exception>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/Errors.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/dialogs/TfrPrint.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/print/TQtPrintCanvas.h"

namespace pelm {

TPrintController::TPrintController(QWidget* window, TCodeEdit& editor, Prompts& prompts,
                                   std::function<QString()> caption, std::function<QString()> docFileName)
    : window_(window), editor_(editor), prompts_(prompts), caption_(std::move(caption)),
      docFileName_(std::move(docFileName)) {}

TPrintController::~TPrintController() = default;

QString TPrintController::DefaultPdfName(const QString& docFileName) {
    const QFileInfo info(docFileName);
    const QString name = (docFileName.isEmpty() ? QStringLiteral("Новый") : info.fileName()) + QStringLiteral(".pdf");
    return info.isAbsolute() ? info.absolutePath() + QLatin1Char('/') + name : QDir::homePath() + QLatin1Char('/') + name;
}

QPrinter& TPrintController::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty() || printer_->printerName().isEmpty()) {
            // No printer on this machine: the listing goes to a PDF file.
            printer_->setOutputFormat(QPrinter::PdfFormat);
            followDocument();
        }
    }
    return *printer_;
}

void TPrintController::followDocument() {
    // A PDF file is named after the document it holds: another document gets
    // its own name, while a file the user chose stays for the same document.
    const QString doc = docFileName_ ? docFileName_() : QString();
    if (printer_->outputFormat() != QPrinter::PdfFormat || (pdfDocument_ && *pdfDocument_ == doc)) return;
    printer_->setOutputFileName(DefaultPdfName(doc));
    pdfDocument_ = doc;
}

void TPrintController::pnkFilePrintClick() {
    Printer();
    followDocument();
    TfrPrint dialog(window_, editor_, Printer(), prompts_, caption_ ? caption_() : QString());
    if (OnDialogCreated) OnDialogCreated(dialog);
    if (dialog.exec() == QDialog::Accepted) print(dialog);
}

void TPrintController::print(TfrPrint& dialog) {
    TCodeEditPrint& engine = dialog.Engine();
    QPrinter& printer = Printer();
    // A long job shows its pages and can be cancelled between them.
    QProgressDialog progress(QStringLiteral("Печать..."), QStringLiteral("Отмена"), 0, 1, window_);
    progress.setWindowTitle(QStringLiteral("Печать кода"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    int printed = 0;
    engine.OnPrintStatus = [&](TSynPrintStatus status, int page, bool& abort) {
        if (status == psNewPage) {
            const int total = std::max(1, engine.PageCount() * std::max(1, engine.Copies));
            if (progress.maximum() != total) progress.setMaximum(total);
            progress.setLabelText(QStringLiteral("Печать страницы %1 из %2").arg(page).arg(engine.PageCount()));
            progress.setValue(printed++);
        }
        if (progress.wasCanceled()) abort = true;
    };
    int lines = 0;
    engine.OnPrintLine = [&](int, int) {
        // Pages of long wrapped lines take a while: keep the window alive.
        if (++lines % 500 == 0) {
            QCoreApplication::processEvents();
            if (progress.wasCanceled()) engine.Abort();
        }
    };
    // A PDF is written to a file of its own beside the one named and put in
    // its place only when the job is complete: a cancelled or failed job
    // leaves the file that was there as it was.
    std::optional<TPdfPart> part;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        part.emplace(printer);
        if (!part->Ready()) {
            prompts_.showError(window_, QStringLiteral("Cannot start printing on \"%1\".").arg(part->Target()));
            return;
        }
    }
    try {
        TQtPrintCanvas canvas(printer);
        engine.PrintPages(canvas, 1, 0);
    } catch (const std::exception& e) {
        progress.close();
        prompts_.showError(window_, QString::fromStdString(e.what()));
        return;
    }
    progress.close();
    if (part && !engine.Aborted()) {
        const QString error = part->Finish();
        if (!error.isEmpty()) prompts_.showError(window_, error);
    }
}

TPdfPart::TPdfPart(QPrinter& printer) : printer_(printer), target_(printer.outputFileName()) {
    const QFileInfo info(target_);
    fd_ = CreateOwnFile(FileNameBytes(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".pelm-")),
                        ".part", file_);
    // The printer reaches the file through its descriptor, which stays this
    // very file whatever is done to its name meanwhile.
    if (fd_ >= 0) printer_.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(fd_));
}

TPdfPart::~TPdfPart() {
    printer_.setOutputFileName(target_);
    if (fd_ >= 0) ::close(fd_);
    RemoveOwnFile(file_);
}

QString TPdfPart::Finish() {
    struct stat st {};
    // A job that printed nothing (only the selection, and none) leaves the file as it was.
    if (::fstat(fd_, &st) != 0 || st.st_size == 0) return {};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool ok = ::fchmod(fd_, 0666 & ~mask) == 0 && ::fsync(fd_) == 0 &&
                    ::rename(file_.path.c_str(), FileNameBytes(target_).c_str()) == 0;
    if (!ok)
        return QStringLiteral("Cannot create file \"%1\". %2")
            .arg(target_, QString::fromStdString(SystemErrorText(errno)));
    file_ = {};
    return {};
}

}  // namespace pelm
