// The print dialog on the real main window: its controls and their first
// state, the copies error and the missing destination that keep it open, and
// a highlighted HTML document printed to a PDF file.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "gui/app/TPrintController.h"
#include "gui/dialogs/TfrPrint.h"
#include "gui/print/TQtPrintCanvas.h"

namespace pelm::test {
namespace {

class PrintDialogTest : public MainWindowFixture {
protected:
    // The window's print command with a dialog the test fills in; OK is
    // pressed once the dialog runs, unless fill returns false.
    // Prints 20,000 lines to pdf and cancels the job from its progress window
    // once it shows; true when it was cancelled.
    bool printLongJobAndCancel(TfrMain& w, const QString& pdf) {
        std::string text;
        for (int i = 0; i < 20000; ++i) text += "<p>line " + std::to_string(i) + "</p>\n";
        w.snEditor->Lines().SetText(text);
        QPrinter& printer = w.PrintController().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QTimer canceller;
        bool cancelled = false;
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            if (auto* progress = w.findChild<QProgressDialog*>()) {
                progress->cancel();
                cancelled = true;
            }
        });
        canceller.start(20);
        w.PrintController().OnDialogCreated = [](TfrPrint& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.btnOK->click(); });
        };
        w.pnkFilePrintClick();
        canceller.stop();
        return cancelled;
    }

    // The hidden files a PDF job writes before it is put in place.
    QStringList PartFiles() const {
        return QDir(ProgramDir()).entryList({QStringLiteral(".*.pelm-*")}, QDir::Files | QDir::Hidden);
    }

    void printWith(TfrMain& w, std::function<bool(TfrPrint&)> fill) {
        w.PrintController().OnDialogCreated = [fill](TfrPrint& dialog) {
            const bool ok = fill(dialog);
            QTimer::singleShot(0, &dialog, [&dialog, ok] {
                if (ok) dialog.btnOK->click();
                if (dialog.isVisible()) dialog.reject();
            });
        };
        w.pnkFilePrintClick();
    }
};

TEST_F(PrintDialogTest, MenuItemAndToolbarButtonOpenTheDialog) {
    auto w = Start();
    EXPECT_EQ(w->pnktbxFilePrint->text(), QStringLiteral("Печать"));
    EXPECT_EQ(w->pnktbxFilePrint->toolTip(), QStringLiteral("Распечатать HTML-код (Ctrl+P)"));
    int opened = 0;
    w->PrintController().OnDialogCreated = [&opened](TfrPrint& dialog) {
        ++opened;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.btnCancel->click(); });
    };
    w->pnktbxFilePrint->trigger();
    w->pnkFilePrint->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(prompts_.errors.isEmpty());
}

TEST_F(PrintDialogTest, ControlsAndTheirFirstState) {
    auto w = Start();
    w->snEditor->Lines().SetText("<p>one</p>\n<p>two</p>");
    QPrinter printer;
    TfrPrint dialog(w.get(), *w->snEditor, printer, prompts_, w->windowTitle());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Печать кода"));
    EXPECT_EQ(dialog.size(), QSize(372, 232));
    ASSERT_EQ(dialog.pcPrint->count(), 1);
    EXPECT_EQ(dialog.pcPrint->tabText(0), QStringLiteral("Печать кода страницы"));
    EXPECT_EQ(dialog.lblCopies->text(), QStringLiteral("&Копий:"));
    EXPECT_EQ(dialog.edtCopies->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.edtCopies->toolTip(), QStringLiteral("Сколько копий этого документы печатать"));
    const struct {
        QCheckBox* box;
        const char* caption;
        const char* hint;
        bool checked;
    } boxes[] = {
        {dialog.chkSelectedOnly, "Только &выделенное", "Печатать не весь, а только выделенный фрагмент", false},
        {dialog.chkLineNumbers, "&Номера строк", "Слева от строк делать нумерацию", true},
        {dialog.chkColors, "&Цветная печать", "Печатать разными цветами", false},
        {dialog.chkHighlight, "Подсветка &синтаксиса", "Выделять элементы HTML", true},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.box->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.box->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.box->isChecked(), b.checked) << b.caption;
    }
    // Nothing selected: "only the selection" cannot be chosen.
    EXPECT_FALSE(dialog.chkSelectedOnly->isEnabled());
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("&Принтер..."));
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("ОК"));
    EXPECT_TRUE(dialog.btnOK->isDefault());
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("Отмена"));
    // Tab order.
    const QList<QWidget*> order = {dialog.edtCopies,   dialog.chkSelectedOnly, dialog.chkLineNumbers, dialog.chkColors,
                                   dialog.chkHighlight, dialog.BitBtn1,         dialog.btnOK,          dialog.btnCancel};
    const auto nextStop = [](QWidget* from) {
        QWidget* n = from->nextInFocusChain();
        while (n != from && !(n->focusPolicy() & Qt::TabFocus)) n = n->nextInFocusChain();
        return n;
    };
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(nextStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
    // The up-down steps between 1 and 100.
    auto* up = dialog.udCopies->findChild<QToolButton*>(QStringLiteral("udCopiesUp"));
    auto* down = dialog.udCopies->findChild<QToolButton*>(QStringLiteral("udCopiesDown"));
    down->click();
    EXPECT_EQ(dialog.edtCopies->text(), QStringLiteral("1"));
    up->click();
    EXPECT_EQ(dialog.edtCopies->text(), QStringLiteral("2"));
    dialog.edtCopies->setText(QStringLiteral("100"));
    up->click();
    EXPECT_EQ(dialog.edtCopies->text(), QStringLiteral("100"));

    // With a selection the box starts checked.
    w->snEditor->Model().SelectAll();
    TfrPrint selected(w.get(), *w->snEditor, printer, prompts_, w->windowTitle());
    EXPECT_TRUE(selected.chkSelectedOnly->isEnabled());
    EXPECT_TRUE(selected.chkSelectedOnly->isChecked());
}

TEST_F(PrintDialogTest, BadCopiesAndNoDestinationKeepTheDialogOpen) {
    auto w = Start();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("out.pdf"));
    TfrPrint dialog(w.get(), *w->snEditor, printer, prompts_, w->windowTitle());
    dialog.show();
    dialog.edtCopies->setText(QStringLiteral("два"));
    dialog.chkColors->setChecked(true);
    dialog.btnOKClick();
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_EQ(prompts_.errors[0], QStringLiteral("'два' is not a valid integer value"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.edtCopies->text(), QStringLiteral("два"));
    EXPECT_TRUE(dialog.chkColors->isChecked());

    // A PDF without a file name: nowhere to print.
    dialog.edtCopies->setText(QStringLiteral("2"));
    printer.setOutputFileName(QString());
    dialog.btnOKClick();
    ASSERT_EQ(prompts_.errors.size(), 2);
    EXPECT_TRUE(prompts_.errors[1].contains(QStringLiteral("Не выбран ни принтер, ни файл")));
    EXPECT_TRUE(dialog.isVisible());

    // The printer setup chooses a file: the dialog shows it and OK closes it.
    dialog.PrinterSetup = [this](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(Path("chosen.pdf"));
        return true;
    };
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.lblPrinter->text(), QStringLiteral("Печать в файл (PDF): chosen.pdf"));
    dialog.btnOKClick();
    EXPECT_EQ(prompts_.errors.size(), 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Engine().Copies, 2);
    EXPECT_TRUE(dialog.Engine().Colors);
}

TEST_F(PrintDialogTest, PrintsAHighlightedDocumentToPdf) {
    QByteArray html = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>Print test</title>\r\n"
                      "<style>body { color: #333; }</style>\r\n</head>\r\n<body>\r\n"
                      "<!-- a comment that the highlighter colours -->\r\n";
    for (int i = 1; i <= 70; ++i)
        html += "<p class=\"row\" id=\"p" + QByteArray::number(i) + "\">Paragraph " + QByteArray::number(i) +
                " &amp; text</p>\r\n";
    html += "<p>" + QByteArray("alpha, beta, gamma, delta, epsilon, zeta, eta, theta, iota, kappa, lambda, mu, "
                               "nu, xi, omicron, pi, rho, sigma, tau, upsilon, phi, chi, psi, omega") +
            "</p>\r\n</body>\r\n</html>\r\n";
    const QString file = WriteFile("page.html", html);
    auto w = Start({file});
    ASSERT_EQ(w->snEditor->Lines().Count(), 81);  // the last line break ends an empty line
    const QString pdf = Path("page.pdf");
    QPrinter& printer = w->PrintController().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printWith(*w, [](TfrPrint& d) {
        d.chkColors->setChecked(true);
        return true;
    });
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    const QByteArray bytes = ReadFile(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF")) << bytes.left(20).toStdString();
    EXPECT_GT(bytes.size(), 2000);
    // Two pages: 80 lines at about 59 rows a page with the default margins.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") +
                  bytes.count("/Type /Page>"),
              2)
        << "pages";
    // A copy for looking at, when asked for.
    const QByteArray keep = qgetenv("PELM_KEEP_PRINT_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    }

    // Cancel prints nothing.
    QFile::remove(pdf);
    printWith(*w, [](TfrPrint&) { return false; });
    EXPECT_FALSE(QFile::exists(pdf));
}

// A destination that does not take the job: the error box names it, and the
// document is untouched.
TEST_F(PrintDialogTest, APrinterThatRefusesTheJobReportsIt) {
    auto w = Start();
    w->snEditor->Lines().SetText("<p>kept</p>");
    QPrinter& printer = w->PrintController().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString bad = Path("no/such/folder/out.pdf");
    printer.setOutputFileName(bad);
    printWith(*w, [](TfrPrint&) { return true; });
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_EQ(prompts_.errors[0], QStringLiteral("Cannot start printing on \"") + bad + QStringLiteral("\"."));
    EXPECT_EQ(Text(*w), QStringLiteral("<p>kept</p>"));
}

// A long job shows its progress, and its Cancel stops the job between pages:
// the 20,000-line listing does not run to its end.
TEST_F(PrintDialogTest, ALongJobCanBeCancelled) {
    auto w = Start();
    EXPECT_TRUE(printLongJobAndCancel(*w, Path("long.pdf")));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    // About 340 pages: a cancelled job stops well before them (an aborted
    // PDF may be left out altogether).
    const QByteArray bytes = ReadFile(Path("long.pdf"));
    EXPECT_LT(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page>"), 300);
}

// A cancelled job leaves the PDF that was there as it was, and nothing beside it.
TEST_F(PrintDialogTest, CancelledJobKeepsTheOldPdf) {
    const QString pdf = WriteFile("long.pdf", "%PDF-1.4 the old listing\n");
    auto w = Start();
    prompts_.choices.push_back(0);  // replace it
    EXPECT_TRUE(printLongJobAndCancel(*w, pdf));
    EXPECT_EQ(ReadFile(pdf), QByteArray("%PDF-1.4 the old listing\n"));
    EXPECT_TRUE(PartFiles().isEmpty()) << PartFiles().join(' ').toStdString();
    EXPECT_EQ(w->PrintController().Printer().outputFileName(), pdf);
}

// The PDF is named after the document being printed, not the one printed
// first; a file that is there is replaced only when the user says so.
TEST_F(PrintDialogTest, PdfFollowsTheDocumentAndAsksBeforeReplacing) {
    const QString a = WriteFile("a.html", "<p>a</p>\r\n");
    const QString b = WriteFile("b.html", "<p>b</p>\r\n");
    auto w = Start({a});
    QPrinter& printer = w->PrintController().Printer();
    if (printer.outputFormat() != QPrinter::PdfFormat) GTEST_SKIP() << "a printer is installed";
    printWith(*w, [](TfrPrint&) { return false; });  // Cancel
    EXPECT_EQ(printer.outputFileName(), a + QStringLiteral(".pdf"));
    w->OpenFrom(b, true, ".html");
    const QString old = WriteFile("b.html.pdf", "%PDF-1.4 b's old listing\n");

    prompts_.choices.push_back(1);  // keep it: the dialog stays open
    bool stayed = false;
    printWith(*w, [&](TfrPrint& d) {
        // After the dialog's own answer to OK.
        QObject::connect(d.btnOK, &QPushButton::clicked, &d,
                         [&d, &stayed] { stayed = d.isVisible() && d.result() != QDialog::Accepted; });
        return true;
    });
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(prompts_.questions[0].text, QStringLiteral("Файл «%1» уже есть. Заменить его?").arg(old));
    EXPECT_EQ(prompts_.choiceButtons[0], QStringList({QStringLiteral("Заменить"), QStringLiteral("Отмена")}));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ReadFile(old), QByteArray("%PDF-1.4 b's old listing\n"));

    prompts_.choices.push_back(0);  // replace it
    printWith(*w, [](TfrPrint&) { return true; });
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    EXPECT_TRUE(ReadFile(old).startsWith("%PDF-1.")) << ReadFile(old).left(30).toStdString();
    EXPECT_NE(ReadFile(old), QByteArray("%PDF-1.4 b's old listing\n"));
    EXPECT_FALSE(QFile::exists(a + QStringLiteral(".pdf")));
    EXPECT_TRUE(PartFiles().isEmpty()) << PartFiles().join(' ').toStdString();
    // A new PDF gets the user's usual permissions, not the part file's own.
    EXPECT_TRUE(QFileInfo(old).permissions() & QFile::ReadGroup);
}

// Up and Down in the copies field step the number as the arrows do.
TEST_F(PrintDialogTest, UpAndDownKeysStepTheCopies) {
    auto w = Start();
    QPrinter printer;
    TfrPrint dialog(w.get(), *w->snEditor, printer, prompts_, w->windowTitle());
    const struct {
        Qt::Key key;
        const char* expected;
    } steps[] = {{Qt::Key_Down, "1"}, {Qt::Key_Up, "2"}, {Qt::Key_Up, "3"}, {Qt::Key_Down, "2"}};
    for (const auto& step : steps) {
        QTest::keyClick(dialog.edtCopies, step.key);
        EXPECT_EQ(dialog.edtCopies->text(), QLatin1String(step.expected));
    }
}

// The editor's font prints at its own size: 13 px on a 96 dpi screen is 9.75 pt.
TEST(PrintFontTest, EditorFontKeepsItsSize) {
    const struct {
        int pixels;
        double points;
        double expected;
    } cases[] = {{13, 0, 9.75}, {16, 0, 12}, {0, 10.5, 10.5}, {0, 9, 9}};
    for (const auto& c : cases) {
        QFont font(QStringLiteral("Liberation Mono"));
        if (c.pixels) font.setPixelSize(c.pixels);
        else font.setPointSizeF(c.points);
        const TPrintFont printed = TQtPrintCanvas::FromQFont(font);
        EXPECT_DOUBLE_EQ(printed.Size, c.expected) << c.pixels << " px " << c.points << " pt";
        // At 1200 dpi: size × 1200 / 72 pixels, rounded.
        EXPECT_EQ(TQtPrintCanvas::ToQFont(printed, 1200).pixelSize(), qRound(c.expected * 1200 / 72));
    }
}

}  // namespace
}  // namespace pelm::test
