#pragma once
// Printing the code: the print dialog, the printer or PDF file the listing goes
// to (kept for the whole run, so a choice holds for the next print), and the
// job with a progress window that can cancel it.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/platform/SafeWrite.h"

class QPrinter;
class QWidget;

namespace pelm {

class Prompts;
class TCodeEdit;
class TfrPrint;

class TPrintController {
public:
    // caption: the main window's caption; docFileName: the document's file
    // name ("Новый" without one), which names the default PDF file.
    TPrintController(QWidget* window, TCodeEdit& editor, Prompts& prompts, std::function<QString()> caption,
                     std::function<QString()> docFileName);
    ~TPrintController();
    TPrintController(const TPrintController&) = delete;
    TPrintController& operator=(const TPrintController&) = delete;

    // The print command: the dialog, then the job when it closes with OK.
    void pnkFilePrintClick();

    // The destination. Without any installed printer it is a PDF file beside
    // the document (or in the home folder), DefaultPdfName; the print command
    // names it after the document current then, unless the user chose a file
    // for that same document.
    QPrinter& Printer();
    static QString DefaultPdfName(const QString& docFileName);
    // Called with each new dialog before it shows (tests fill it in here).
    std::function<void(TfrPrint&)> OnDialogCreated;

private:
    void print(TfrPrint& dialog);
    void followDocument();

    QWidget* window_;
    TCodeEdit& editor_;
    Prompts& prompts_;
    std::function<QString()> caption_;
    std::function<QString()> docFileName_;
    std::unique_ptr<QPrinter> printer_;
    // The document the PDF file was last named after.
    std::optional<QString> pdfDocument_;
};

// A PDF being printed: the printer writes a hidden file of its own made beside
// the target (".name.pdf.pelm-XXXXXX.part"), which Finish renames over the
// target; otherwise it is removed, and the printer names the target again.
class TPdfPart {
public:
    explicit TPdfPart(QPrinter& printer);
    ~TPdfPart();
    TPdfPart(const TPdfPart&) = delete;
    TPdfPart& operator=(const TPdfPart&) = delete;
    bool Ready() const { return fd_ >= 0; }
    const QString& Target() const { return target_; }
    // Puts the finished file in the target's place; the error text, or empty.
    QString Finish();

private:
    QPrinter& printer_;
    QString target_;
    TOwnFile file_;
    int fd_ = -1;
};

}  // namespace pelm
