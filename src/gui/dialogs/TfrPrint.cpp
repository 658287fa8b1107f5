/*
 * Collects the options of a code listing print, a copy count, four switches and a destination, and
 * writes them into SynEditPrint when OK is pressed; the dialog itself prints nothing. The QPrinter
 * is held by reference and shared with the caller: the "Принтер..." button edits it either through
 * the PrinterSetup hook or through QPrintDialog, and the destination label is refreshed after each
 * edit. OK fills SynEditPrint from the editor and the controls, then closes with accept only when
 * the copy count parses, a printer or an output file is set and any existing file may be replaced.
 */
#include "gui/dialogs/TfrPrint.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "core/platform/Convert.h"
#include "core/platform/Errors.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/print/TQtPrintCanvas.h"
#include "gui/ui/Icons.h"

namespace pelm {

TfrPrint::TfrPrint(QWidget* parent, TCodeEdit& editor, QPrinter& printer, Prompts& prompts, const QString& docTitle)
    : QDialog(parent), editor_(editor), printer_(printer), prompts_(prompts), docTitle_(docTitle) {
    setObjectName(QStringLiteral("frPrint"));
    setWindowTitle(QStringLiteral("Печать кода"));
    // Fixed size, with every control at a fixed position inside the single tab.
    setFixedSize(372, 232);

    pcPrint = new QTabWidget(this);
    pcPrint->setObjectName(QStringLiteral("pcPrint"));
    pcPrint->setGeometry(8, 8, 356, 184);
    tabPrint = new QWidget;
    tabPrint->setObjectName(QStringLiteral("tabPrint"));
    pcPrint->addTab(tabPrint, QStringLiteral("Печать кода страницы"));

    lblCopies = new QLabel(QStringLiteral("&Копий:"), tabPrint);
    lblCopies->setObjectName(QStringLiteral("lblCopies"));
    lblCopies->setGeometry(12, 14, 60, 21);
    edtCopies = new QLineEdit(QStringLiteral("1"), tabPrint);
    edtCopies->setObjectName(QStringLiteral("edtCopies"));
    edtCopies->setGeometry(76, 14, 44, 21);
    edtCopies->setToolTip(QStringLiteral("Сколько копий этого документы печатать"));
    lblCopies->setBuddy(edtCopies);
    // Lets eventFilter catch Up and Down in the copies box.
    edtCopies->installEventFilter(this);
    // The up-down beside the copies: steps the number from 1 to 100.
    udCopies = new QWidget(tabPrint);
    udCopies->setObjectName(QStringLiteral("udCopies"));
    udCopies->setGeometry(120, 14, 16, 21);
    udCopies->setToolTip(edtCopies->toolTip());
    // Two 10-pixel arrows one pixel apart; auto-repeat steps again while one is held, and with no
    // focus of their own the caret stays in the copies box.
    auto* up = new QToolButton(udCopies);
    up->setObjectName(QStringLiteral("udCopiesUp"));
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(0, 0, 16, 10);
    up->setAutoRepeat(true);
    up->setFocusPolicy(Qt::NoFocus);
    auto* down = new QToolButton(udCopies);
    down->setObjectName(QStringLiteral("udCopiesDown"));
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 11, 16, 10);
    down->setAutoRepeat(true);
    down->setFocusPolicy(Qt::NoFocus);
    connect(up, &QToolButton::clicked, this, [this] { stepCopies(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepCopies(-1); });

    // Builds one switch of the tab; the switches sit 22 pixels apart from y 46 to 112.
    auto check = [this](const char* name, const QString& caption, const QString& hint, int y, bool checked) {
        auto* box = new QCheckBox(caption, tabPrint);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        box->setGeometry(12, y, 220, 19);
        box->setChecked(checked);
        return box;
    };
    // Its starting value is replaced in FormCreate according to the editor's selection.
    chkSelectedOnly = check("chkSelectedOnly", QStringLiteral("Только &выделенное"),
                            QStringLiteral("Печатать не весь, а только выделенный фрагмент"), 46, false);
    chkLineNumbers = check("chkLineNumbers", QStringLiteral("&Номера строк"),
                           QStringLiteral("Слева от строк делать нумерацию"), 68, true);
    chkColors = check("chkColors", QStringLiteral("&Цветная печать"), QStringLiteral("Печатать разными цветами"), 90,
                      false);
    chkHighlight = check("chkHighlight", QStringLiteral("Подсветка &синтаксиса"),
                         QStringLiteral("Выделять элементы HTML"), 112, true);
    BitBtn1 = new QPushButton(QStringLiteral("&Принтер..."), tabPrint);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(PelmIcon(QStringLiteral("document-print")));
    BitBtn1->setGeometry(240, 12, 100, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrPrint::BitBtn1Click);
    // Where the listing goes: a printer's name or the PDF file.
    lblPrinter = new QLabel(tabPrint);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setGeometry(12, 134, 330, 19);

    btnOK = new QPushButton(QStringLiteral("ОК"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(208, 200, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrPrint::btnOKClick);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(289, 200, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(edtCopies, chkSelectedOnly);
    setTabOrder(chkSelectedOnly, chkLineNumbers);
    setTabOrder(chkLineNumbers, chkColors);
    setTabOrder(chkColors, chkHighlight);
    setTabOrder(chkHighlight, BitBtn1);
    // The up-down widget is left out; its arrows never take focus.
    setTabOrder(BitBtn1, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Centred on the primary screen once, at construction.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs after every control exists, since it sets the switch and the destination label.
    FormCreate();
}

void TfrPrint::FormCreate() {
    chkSelectedOnly->setChecked(false);
    // With a selection the switch starts checked; without one it stays unchecked and disabled, so
    // SelectedOnly can be true only when there was a selection when the dialog opened.
    if (editor_.Model().HasSelection()) chkSelectedOnly->setChecked(true);
    else chkSelectedOnly->setEnabled(false);
    showDestination();
}

// PDF output shows the file's name only: for out/listing.pdf the text is "Печать в файл (PDF):
// listing.pdf"; otherwise the printer's name, with a separate text when the name or the file is
// empty.
QString TfrPrint::DestinationText(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) return QStringLiteral("Печать в файл (PDF): файл не выбран");
        return QStringLiteral("Печать в файл (PDF): ") + QFileInfo(printer.outputFileName()).fileName();
    }
    if (printer.printerName().isEmpty()) return QStringLiteral("Принтер не выбран");
    return QStringLiteral("Принтер: ") + printer.printerName();
}

void TfrPrint::showDestination() {
    lblPrinter->setText(DestinationText(printer_));
    // The tooltip carries the full output path that the label cuts down to the file name.
    lblPrinter->setToolTip(printer_.outputFileName());
}

// Text that does not parse resets to 1 whatever the step; a number moves by delta and is held
// within 1 to 100, so "100" stays 100 on Up and "1" stays 1 on Down.
void TfrPrint::stepCopies(int delta) {
    int n = 1;
    if (!ParseInteger(edtCopies->text().toStdString(), n)) n = 1;
    else n = std::clamp(n + delta, 1, 100);
    edtCopies->setText(QString::number(n));
}

void TfrPrint::BitBtn1Click() {
    // When the PrinterSetup hook is set it alone edits the printer; otherwise QPrintDialog is
    // shown with printing to a file allowed and the selection and page range choices turned off.
    if (PrinterSetup) {
        PrinterSetup(printer_, this);
    } else {
        QPrintDialog dialog(&printer_, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.exec();
    }
    // Refreshed whatever the dialog's result, so the label always matches the printer's current
    // state.
    showDestination();
}

void TfrPrint::btnOKClick() {
    // Title, text, font, dates and times are set before the copies are checked, so SynEditPrint
    // may already hold them when OK is refused.
    SynEditPrint.DocTitle = docTitle_.toStdString();
    SynEditPrint.TakeEditor(editor_.Model());
    SynEditPrint.Font = TQtPrintCanvas::FromQFont(editor_.EditorFont());
    // The bands' $DATE$ and $TIME$ in the user's locale formats.
    const QLocale locale = QLocale::system();
    // Header and footer get the same date and time strings, taken at the moment OK is pressed.
    for (THeaderFooter* band : {&SynEditPrint.Header, &SynEditPrint.Footer}) {
        band->DateText = locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
        band->TimeText = locale.toString(QTime::currentTime(), QLocale::LongFormat).toStdString();
    }
    try {
        // StrToInt throws EError for text that is not a number; the message is shown and the
        // dialog stays open with its choices.
        SynEditPrint.Copies = StrToInt(edtCopies->text().toStdString());
    } catch (const EError& e) {
        prompts_.showError(this, QString::fromStdString(e.what()));
        return;
    }
    SynEditPrint.Colors = chkColors->isChecked();
    SynEditPrint.Highlight = chkHighlight->isChecked();
    SynEditPrint.LineNumbers = chkLineNumbers->isChecked();
    SynEditPrint.SelectedOnly = chkSelectedOnly->isChecked();
    // Without a printer and without a file there is nowhere to print: say so
    // and keep the dialog, with every choice, open.
    const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat;
    // PDF output needs a file name and native output a printer name; either missing keeps the
    // dialog open.
    if ((toFile && printer_.outputFileName().isEmpty()) || (!toFile && printer_.printerName().isEmpty())) {
        prompts_.showError(this, QStringLiteral("Не выбран ни принтер, ни файл для печати. Выберите их кнопкой "
                                                "\"Принтер...\"."));
        return;
    }
    // A file that is there already is replaced only when the user says so.
    const QFileInfo target(printer_.outputFileName());
    // exists() follows a symbolic link and is false for a dangling one, so isSymLink also counts a
    // link that points nowhere.
    if (toFile && (target.exists() || target.isSymLink())) {
        const int answer =
            prompts_.askChoice(this, windowTitle(),
                               QStringLiteral("Файл «%1» уже есть. Заменить его?")
                                   .arg(QDir::toNativeSeparators(printer_.outputFileName())),
                               {QStringLiteral("Заменить"), QStringLiteral("Отмена")});
        // Index 0 is "Заменить"; any other answer returns with the dialog still open.
        if (answer != 0) return;
    }
    accept();
}

bool TfrPrint::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down step the copies as the arrows beside them do.
    if (watched == edtCopies && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepCopies(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace pelm
