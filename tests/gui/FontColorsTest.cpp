// The settings page "Шрифт и цвета" on the real window: a font and a colour
// chosen there apply at once, come back after a restart, reach the printed
// page, and "Сбросить" brings back the built-in look.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "core/highlight/LanguageRegistry.h"
#include "gui/app/TPrintController.h"
#include "gui/dialogs/TFontColorsPage.h"
#include "gui/dialogs/TfrPrint.h"
#include "gui/dialogs/TfrSetup.h"

namespace pelm::test {
namespace {

class FontColorsTest : public MainWindowFixture {
protected:
    // WithPage installs a hook that runs while the setup dialog is shown, opens the dialog through
    // the Service command, then clears the hook. The body must close the dialog, for example with
    // OK. Clearing the hook afterwards keeps the by-reference capture from outliving this call.
    void WithPage(TfrMain& w, const std::function<void(TfrSetup&, TFontColorsPage&)>& body) {
        w.OnSetupShown = [&](TfrSetup& d) { body(d, *d.pgFontColors); };
        w.pnkServiceSetupClick();
        w.OnSetupShown = nullptr;
    }
    // The attribute of that name of the kind's highlighter in the window.
    static THighlighterAttributes* Attribute(TfrMain& w, DocumentKind kind, const std::string& name) {
        // The attribute is found by a linear search on its name. A missing highlighter or name
        // adds a non-fatal failure and returns null.
        TCustomHighlighter* hl = w.HighlighterOf(kind);
        for (int i = 0; hl && i < hl->AttributeCount(); ++i)
            if (hl->AttributeAt(i)->Name() == name) return hl->AttributeAt(i);
        ADD_FAILURE() << "no attribute " << name;
        return nullptr;
    }
    // The built-in look of that attribute.
    static TAttributeLook BuiltIn(TfrMain& w, DocumentKind kind, const std::string& name) {
        TCustomHighlighter* hl = w.HighlighterOf(kind);
        // The attribute's index is reused into BuiltInLooks, so the built-in looks are expected in
        // the highlighter's attribute order.
        for (int i = 0; hl && i < hl->AttributeCount(); ++i)
            if (hl->AttributeAt(i)->Name() == name) return w.BuiltInLooks(kind)[static_cast<size_t>(i)];
        ADD_FAILURE() << "no attribute " << name;
        return {};
    }
    // A monospaced family that is not the built-in one, as the page offers it.
    static QString OtherMonospacedFamily(const QComboBox& fonts) {
        for (int i = 0; i < fonts.count(); ++i) {
            const QString f = fonts.itemText(i);
            // An empty item is the separator between monospaced and other families, so it is
            // skipped along with the built-in family. If nothing qualifies, the empty result makes
            // the caller's assertion fail.
            if (!f.isEmpty() && f != QLatin1String("Courier New") && QFontDatabase::isFixedPitch(f)) return f;
        }
        return QString();
    }
};

// The PDF's page contents, their compressed streams opened.
QByteArray PdfContents(const QByteArray& pdf) {
    // The output starts with the whole file and appends each decompressed stream, so a search can
    // match either plain or compressed content.
    QByteArray out = pdf;
    static const QRegularExpression stream(QStringLiteral("/FlateDecode[^>]*>>\\s*stream\\r?\\n"));
    // The PDF is converted as Latin-1 so that each character index equals its byte offset in pdf.
    for (auto it = stream.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        const qsizetype from = m.capturedEnd();
        const qsizetype to = pdf.indexOf("endstream", from);
        // A stream with no "endstream" after it is skipped.
        if (to < 0) continue;
        QByteArray packed = pdf.mid(from, to - from);
        // qUncompress wants the expected size first; a generous one does.
        const quint32 size = 16u << 20;
        // qUncompress reads a 4-byte big-endian length before the zlib data. Prepending the low
        // byte first leaves the top byte at the front: 16 << 20 is 16777216, which gives the bytes
        // 01 00 00 00.
        packed.prepend(char(size & 0xFF)).prepend(char((size >> 8) & 0xFF)).prepend(char((size >> 16) & 0xFF))
            .prepend(char(size >> 24));
        out += qUncompress(packed);
    }
    return out;
}

TEST_F(FontColorsTest, EveryAttributeHasARussianCaption) {
    for (int k = 0; k < kDocumentKindCount; ++k) {
        // Every kind's highlighter is built directly, without a window; a null one adds nothing to
        // check.
        std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(static_cast<DocumentKind>(k));
        for (int i = 0; hl && i < hl->AttributeCount(); ++i) {
            const std::string name = hl->AttributeAt(i)->Name();
            const QString caption = AttributeCaption(name);
            // A caption must differ from the internal name and contain at least one lowercase
            // Cyrillic letter.
            EXPECT_NE(caption, QString::fromStdString(name)) << name;
            EXPECT_TRUE(caption.contains(QRegularExpression(QStringLiteral("[а-яё]")))) << name;
        }
    }
}

TEST_F(FontColorsTest, FontAndColourSurviveARestartAndReachThePrintedPage) {
    QByteArray page = "<html>\r\n<body>\r\n";
    for (int i = 0; i < 5; ++i) page += "<p class=\"x\">Text</p>\r\n";
    page += "</body>\r\n</html>\r\n";
    const QString file = WriteFile("page.html", page);
    auto w = Start({file});
    QString family;
    WithPage(*w, [&](TfrSetup& d, TFontColorsPage& p) {
        // The font and colour page is tab 6 of the setup dialog.
        EXPECT_EQ(d.pcSetup->tabText(6), QStringLiteral("Шрифт и цвета"));
        // The built-in look, and the document's kind first.
        EXPECT_EQ(p.cmbFont->currentText(), QStringLiteral("Courier New"));
        EXPECT_EQ(p.edtFontSize->value(), 13);
        EXPECT_EQ(p.cmbHighlighter->currentText(), QStringLiteral("HTML"));
        // Monospaced families first: everything before the separator.
        for (int i = 0; i < p.cmbFont->count() && !p.cmbFont->itemText(i).isEmpty(); ++i) {
            const QString f = p.cmbFont->itemText(i);
            EXPECT_TRUE(f == QLatin1String("Courier New") || QFontDatabase::isFixedPitch(f)) << f.toStdString();
        }
        family = OtherMonospacedFamily(*p.cmbFont);
        ASSERT_FALSE(family.isEmpty());
        p.cmbFont->setCurrentText(family);
        p.edtFontSize->setValue(17);

        // Tag names: dark blue, italic as well as bold.
        p.SelectAttribute(DocumentKind::HTML, "Identifier");
        EXPECT_EQ(p.lstAttributes->currentItem()->text(), QStringLiteral("Идентификатор"));
        // The built-in Identifier has no foreground of its own but is bold.
        EXPECT_FALSE(p.chkForeground->isChecked());
        EXPECT_TRUE(p.chkBold->isChecked());
        // The colour dialog is replaced by a function that checks its title and returns a fixed
        // colour.
        p.pickColor = [](const QColor&, const QString& title) -> std::optional<QColor> {
            EXPECT_EQ(title, QStringLiteral("Цвет текста"));
            return QColor(0x12, 0x34, 0x56);
        };
        p.btnForeground->click();
        // Picking a colour turns the foreground check box on.
        EXPECT_TRUE(p.chkForeground->isChecked());
        p.chkItalic->setChecked(true);
        // The sample shows it at once; the editor not before Apply.
        const TCustomHighlighter* sample = p.edtSample->Highlighter();
        ASSERT_NE(sample, nullptr);
        bool shown = false;
        for (int i = 0; i < sample->AttributeCount(); ++i)
            if (sample->AttributeAt(i)->Name() == "Identifier")
                shown = sample->AttributeAt(i)->Foreground() == 0x563412u && sample->AttributeAt(i)->Style() == (fsBold | fsItalic);
        EXPECT_TRUE(shown);
        // The window's own highlighter is unchanged until OK applies the page.
        EXPECT_EQ(Attribute(*w, DocumentKind::HTML, "Identifier")->Foreground(), clNone);
        d.btnOKClick();
    });
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    // The same checks run before and after the restart.
    auto check = [&](TfrMain& win) {
        EXPECT_EQ(win.snEditor->EditorFont().family(), family);
        EXPECT_EQ(win.snEditor->EditorFont().pixelSize(), 17);
        const THighlighterAttributes* a = Attribute(win, DocumentKind::HTML, "Identifier");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Foreground(), 0x563412u);
        EXPECT_EQ(a->Style(), fsBold | fsItalic);
        // The rest stays as built.
        EXPECT_EQ(Attribute(win, DocumentKind::HTML, "Value")->Foreground(),
                  BuiltIn(win, DocumentKind::HTML, "Value").Foreground);
    };
    check(*w);
    const QByteArray ini = ReadFile(Path("pelm.ini"));
    // In the settings file the look is stored as foreground, background and styles, with "none"
    // for no colour and "+" joining the styles.
    EXPECT_TRUE(ini.contains("[Highlighter HTML]\r\nIdentifier=#123456,none,bold+italic")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[EditorFont]\r\nName=" + family.toUtf8() + "\r\nSize=17")) << ini.toStdString();

    // Restarted.
    w.reset();
    // The first window is destroyed before the second starts from the same settings file.
    w = Start({file});
    check(*w);

    // Printed to PDF in colour: the tag names in that colour.
    const QString pdf = Path("page.pdf");
    QPrinter& printer = w->PrintController().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    w->PrintController().OnDialogCreated = [](TfrPrint& d) {
        d.chkColors->setChecked(true);
        // The OK click is queued, so it runs once the dialog's event loop is going rather than
        // while the dialog is being created.
        QMetaObject::invokeMethod(&d, [&d] { d.btnOK->click(); }, Qt::QueuedConnection);
    };
    w->pnkFilePrintClick();
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
    const QByteArray contents = PdfContents(ReadFile(pdf));
    // #123456 as the PDF's fill colour (red, green, blue from 0 to 1).
    static const QRegularExpression blue(QStringLiteral("0\\.0705\\d* 0\\.2039\\d* 0\\.3372\\d* (rg|sc|scn)"));
    EXPECT_TRUE(QString::fromLatin1(contents).contains(blue));
}

TEST_F(FontColorsTest, ResetBringsBackTheBuiltInLook) {
    WriteFile("pelm.ini",
              "[EditorFont]\r\nName=DejaVu Sans Mono\r\nSize=20\r\n[Highlighter CSS]\r\nComment=#FF0000,#000000,bold\r\n");
    auto w = Start();
    // #FF0000 reads back as 0x0000FF because red is held in the low byte.
    EXPECT_EQ(Attribute(*w, DocumentKind::CSS, "Comment")->Foreground(), 0x0000FFu);
    EXPECT_EQ(w->snEditor->EditorFont().pixelSize(), 20);
    const TAttributeLook comment = BuiltIn(*w, DocumentKind::CSS, "Comment");
    WithPage(*w, [&](TfrSetup& d, TFontColorsPage& p) {
        EXPECT_EQ(p.cmbFont->currentText(), QStringLiteral("DejaVu Sans Mono"));
        p.SelectAttribute(DocumentKind::CSS, "Comment");
        // Both check boxes are on because both colours are stored.
        EXPECT_TRUE(p.chkForeground->isChecked());
        EXPECT_TRUE(p.chkBackground->isChecked());
        p.btnReset->click();
        EXPECT_EQ(p.cmbFont->currentText(), QStringLiteral("Courier New"));
        EXPECT_EQ(p.edtFontSize->value(), 13);
        // After Reset, each check box reflects whether the built-in look has that colour or style.
        EXPECT_EQ(p.chkForeground->isChecked(), comment.Foreground != clNone);
        EXPECT_EQ(p.chkBackground->isChecked(), comment.Background != clNone);
        EXPECT_EQ(p.chkBold->isChecked(), (comment.Style & fsBold) != 0);
        d.btnOKClick();
    });
    const THighlighterAttributes* a = Attribute(*w, DocumentKind::CSS, "Comment");
    // The applied look equals the built-in one in foreground, background and style.
    EXPECT_EQ((TAttributeLook{a->Foreground(), a->Background(), a->Style()}), comment);
    EXPECT_EQ(w->snEditor->EditorFont().pixelSize(), 13);
    const QByteArray ini = ReadFile(Path("pelm.ini"));
    // Reset leaves neither an [EditorFont] section nor a Comment key in the saved settings.
    EXPECT_FALSE(ini.contains("EditorFont")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("Comment=")) << ini.toStdString();
}

}  // namespace
}  // namespace pelm::test
