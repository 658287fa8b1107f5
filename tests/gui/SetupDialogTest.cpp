// The settings dialog over a main window: what it shows on opening, what Apply
// and OK write (and in which order), its immediate actions, the value grids'
// keys, and the check of the number fields before anything is written.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QFileDialog>
#include <QTimer>

#include "MainWindowFixture.h"
#include "core/config/TIniFile.h"
#include "gui/app/QtPrompts.h"
#include "gui/app/ShellOpen.h"
#include "gui/dialogs/TSetupControls.h"
#include "gui/dialogs/TfrSetup.h"
#include "gui/ui/Themes.h"

namespace pelm::test {
namespace {

// The settings file as "[Section] key=value" lines, in file order.
QStringList IniLines(const QByteArray& bytes) {
    QStringList out;
    QString section;
    for (QByteArray line : bytes.split('\n')) {
        // trimmed() also drops the '\r' of the CRLF line ends the fixtures write, so "Polosa=80\r"
        // compares as "Polosa=80".
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith('[')) {
            // A header is kept whole, brackets included, and prefixes every key line after it
            // until the next header; a key line before any header gets an empty prefix and a
            // leading blank. For example, "[Editor]\r\nPolosa=80\r\n" gives "[Editor] Polosa=80".
            section = QString::fromLatin1(line);
            continue;
        }
        // Headers are taken as Latin-1, but key lines go through FromCp1251, so Cyrillic keys or
        // values compare equal to the QString literals in the expected lists.
        out << section + QLatin1Char(' ') + FromCp1251(line.toStdString());
    }
    return out;
}

// Builds on MainWindowFixture, which provides Start, Path, WriteFile, ReadFile and the recorded
// prompts_, and adds the way into the dialog and the settings file's path.
class SetupDialogTest : public MainWindowFixture {
protected:
    // Opens the settings through the menu command and runs body on the
    // dialog instead of showing it; the command's last ApplyOptions follows.
    void WithSetup(TfrMain& w, const std::function<void(TfrSetup&)>& body) {
        // The hook is set only around this one call, so each WithSetup runs exactly its own body;
        // the body decides the outcome by calling btnOKClick, btnApplyClick or reject.
        w.OnSetupShown = body;
        w.pnkServiceSetupClick();
        w.OnSetupShown = nullptr;
    }
    // Every test's settings file lives in the fixture's folder under this name; tests check its
    // existence and its bytes directly, not through the window.
    QString IniPath() const { return Path(QStringLiteral("pelm.ini")); }
};

// With no settings file, OK must create one holding every default key in a fixed order, and must
// leave the Autocorrect and Chars sections absent.
TEST_F(SetupDialogTest, FirstOkWithoutSettingsFileWritesEveryKeyInOrder) {
    // Puts the process-wide theme into a known state, since CurrentThemeName is shared across
    // tests; the list below records what the dialog writes from it.
    SetTheme("Default");
    auto w = Start();
    // Precondition: the folder starts without pelm.ini, so everything written comes from the
    // dialog's defaults.
    ASSERT_FALSE(QFile::exists(IniPath()));
    bool accepted = false;
    WithSetup(*w, [&](TfrSetup& d) {
        d.btnOKClick();
        // result() is read inside the body while the dialog still exists; Accepted means the
        // settings passed every check.
        accepted = d.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(accepted);
    // Any error prompt would mean OK was refused; joining the messages puts all of them in the
    // failure output.
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
    // Only the HTML template exists in the program's folder.
    static_assert(kDefaultMatchingTagColor == 11858120);
    // The order is part of what is checked: IniLines keeps file order, so a key written in another
    // place fails even if its value is right.
    const QStringList expected = {
        "[Toolbars] Theme=Aluminum",   "[Toolbars] TagInsertHide=0", "[Editor] Polosa=80",
        "[Editor] TabWidth=8",         "[Editor] ShowLineNumbers=1", "[Editor] WordWrap=0",
        "[Editor] OpenHistory=4",      "[Editor] Autocorrect=1",     "[Editor] Case=1",
        // The markup aids of the editor, in their sections after the keys above.
        "[Editor] Completion=1", "[Editor] AutoCloseTags=1", "[Editor] AutoCloseQuotes=1", "[Editor] MatchingTags=1",
        "[Editor] PairedRename=1", "[Editor] Abbreviations=1",
        "[Colors] ActiveLine=14811135", "[Colors] MatchingTag=11858120",
        "[Browsers] 1_exe=iexplore.exe", "[Browsers] 1_name=Undefined",
        "[Browsers] 2_exe=iexplore.exe", "[Browsers] 2_name=Undefined", "[Templates] HTML=HTML.pel",
        "[Templates] CSS=",            "[Templates] XML=",           "[Templates] JS=",
        "[Templates] PHP=",            "[Templates] Perl=",
        // The checking settings, after all of the above.
        "[Check] Spelling=1",          "[Check] SpellRussian=1",     "[Check] SpellEnglish=1",
        "[Check] TidyDoctype=auto",    "[Check] TidyAccessibility=0", "[Check] TidyWarnings=1",
    };
    EXPECT_EQ(IniLines(ReadFile(IniPath())), expected);
    TIniFile ini(FileNameBytes(IniPath()));
    // Starts with an element, so an empty result shows that IniReadPairs replaces the vector's
    // contents.
    std::vector<std::string> pairs{"x"};
    ini.IniReadPairs("Autocorrect", pairs);
    EXPECT_TRUE(pairs.empty());
    // The same vector, now empty, is reused for the Chars section.
    ini.IniReadPairs("Chars", pairs);
    EXPECT_TRUE(pairs.empty());
}

// Every control must be filled from an existing settings file, including values outside what the
// controls themselves offer.
TEST_F(SetupDialogTest, OpeningShowsTheCurrentSettings) {
    // The keys cover edge cases: Polosa above the arrows' range, an Autocorrect flag of 2, a Case
    // of 5, a lowercase Templates key and file name, and Browsers with only 1_exe and 1_name.
    WriteFile("pelm.ini",
              "[Toolbars]\r\nTheme=Xito\r\nTagInsertHide=1\r\n[Editor]\r\nPolosa=120\r\nTabWidth=4\r\n"
              "ShowLineNumbers=0\r\nWordWrap=1\r\nOpenHistory=7\r\nAutocorrect=2\r\nCase=5\r\n"
              "[Colors]\r\nActiveLine=255\r\n[Browsers]\r\n1_exe=/usr/bin/firefox\r\n1_name=&Firefox\r\n"
              "[Templates]\r\nhtml=html.PEL\r\n[Autocorrect]\r\nteh=the\r\nadn=and\r\n[Chars]\r\nCopy=&copy;\r\n");
    // A second template file, so every template list holds two entries.
    WriteFile("Library/Templates/CSS.pel", "");
    auto w = Start();
    WithSetup(*w, [&](TfrSetup& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройка программы"));
        // Seven pages in this order; the loop compares each tab's text, mnemonics included.
        ASSERT_EQ(d.pcSetup->count(), 7);
        const QStringList pages = {"Внешний &вид", "&Браузеры", "Автозамена", "Си&мволы",
                                   "Шаблоны",      "Прочее",     "Шрифт и цвета"};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(d.pcSetup->tabText(i), pages[i]);
        EXPECT_EQ(d.cmbTheme->count(), 15);
        EXPECT_EQ(d.cmbTheme->currentText(), QStringLiteral("Xito"));
        EXPECT_TRUE(d.chkHidePanel->isChecked());
        EXPECT_EQ(d.chkHidePanel->text(),
                  QStringLiteral("&Прятать &панель вставки тега после нажатия кнопки \"Вставить\""));
        // 255 from [Colors] ActiveLine matches the named entry Red, and Selected() returns that
        // same number.
        EXPECT_EQ(d.cmbActiveCol->currentText(), QStringLiteral("Red"));
        EXPECT_EQ(d.cmbActiveCol->Selected(), 255u);
        EXPECT_EQ(d.edtTabWidth->Text(), QStringLiteral("4"));
        EXPECT_FALSE(d.chkLineNmb->isChecked());
        EXPECT_TRUE(d.chkWordWrap->isChecked());
        EXPECT_EQ(d.edtPolosa->Text(), QStringLiteral("120"));  // beyond the arrows' 100
        EXPECT_EQ(d.edtLastHistory->Text(), QStringLiteral("7"));
        // Every list holds every template file; the kind's own is chosen, case ignored.
        for (QComboBox* list : d.edtTemplate) EXPECT_EQ(list->count(), 2);
        // The file says html=html.PEL, yet the HTML list chooses HTML.pel: the key and the file
        // name are both matched regardless of case.
        EXPECT_EQ(d.edtTemplate[0]->currentText(), QStringLiteral("HTML.pel"));
        EXPECT_EQ(d.edtTemplate[1]->currentText(), QStringLiteral("CSS.pel"));
        // The third kind has no key in the file, so nothing is chosen (-1), even though its list
        // holds both files.
        EXPECT_EQ(d.edtTemplate[2]->currentIndex(), -1);
        EXPECT_EQ(d.cmbExe[0]->currentText(), QStringLiteral("/usr/bin/firefox"));
        EXPECT_EQ(d.cmbName[0]->currentText(), QStringLiteral("&Firefox"));
        // A present 1_name turns the first group on and enables its fields.
        EXPECT_TRUE(d.chkEnable[0]->isChecked());
        EXPECT_TRUE(d.cmbExe[0]->isEnabled());
        // No 2_name: the second group is off and its fields disabled.
        EXPECT_FALSE(d.chkEnable[1]->isChecked());
        for (QWidget* c : std::initializer_list<QWidget*>{d.cmbExe[1], d.cmbName[1], d.btnBrowse[1], d.lblExe[1], d.lblName[1]})
            EXPECT_FALSE(c->isEnabled());
        EXPECT_FALSE(d.chkEnableAC->isChecked());  // 2 reads as off
        ASSERT_EQ(d.edtAC->RowCount(), 2);
        // Rows keep file order, so row 1 is the second pair, adn=and.
        EXPECT_EQ(d.edtAC->Name(1), QStringLiteral("adn"));
        EXPECT_EQ(d.edtAC->Value(1), QStringLiteral("and"));
        // Values containing '&' and ';' come through unchanged.
        EXPECT_EQ(d.edtChars->Value(0), QStringLiteral("&copy;"));
        EXPECT_EQ(d.cmbCase->currentIndex(), -1);  // neither 0 nor 1
        // Rejecting leaves the settings file exactly as the test wrote it.
        d.reject();
    });
}

// A right edge typed above the arrows' limit must survive Apply: it is written to the file and
// applied to the editor.
TEST_F(SetupDialogTest, TypedRightEdgeBeyondTheArrowsIsWrittenAndApplied) {
    auto w = Start();
    WithSetup(*w, [&](TfrSetup& d) {
        d.edtPolosa->SetText(QStringLiteral("120"));
        // btnApplyClick returns whether the settings passed the checks and were written; the
        // dialog stays open for the steps that follow.
        EXPECT_TRUE(d.btnApplyClick());
        EXPECT_EQ(w->snEditor->RightEdge(), 120);
        // The arrows stay within 0..100.
        d.edtPolosa->stepBy(1);
        // From 120, one step up lands on 100, not 121.
        EXPECT_EQ(d.edtPolosa->Text(), QStringLiteral("100"));
        d.edtPolosa->SetText(QStringLiteral("0"));
        d.edtPolosa->stepBy(-1);
        // At 0, a step down stays at 0.
        EXPECT_EQ(d.edtPolosa->Text(), QStringLiteral("0"));
        d.reject();
    });
    // A fresh TIniFile reads the disk, so this check does not depend on the window's own copy of
    // the settings.
    EXPECT_EQ(TIniFile(FileNameBytes(IniPath())).IniReadNumber("Editor", "Polosa", 0), 120);
    // Cancel after Apply keeps the applied value.
    EXPECT_EQ(w->snEditor->RightEdge(), 120);
}

// Tests the number fields' validator alone, outside any dialog: only digits, no sign, while
// leading zeros and empty text are accepted during typing.
TEST_F(SetupDialogTest, NumberFieldsTakeDigitsOnly) {
    TNumberField field;
    QString text = QStringLiteral("12a");
    int pos = 0;
    EXPECT_EQ(field.validate(text, pos), QValidator::Invalid);
    text = QStringLiteral("-1");
    EXPECT_EQ(field.validate(text, pos), QValidator::Invalid);
    text = QStringLiteral("0042");
    EXPECT_EQ(field.validate(text, pos), QValidator::Acceptable);
    text.clear();
    // Empty text is Acceptable to the validator, so catching it is left to OK's own check, as the
    // next test shows.
    EXPECT_EQ(field.validate(text, pos), QValidator::Acceptable);
}

// A bad number must not leave the file half-written: nothing is written, the
// message names the text and the dialog stays open.
TEST_F(SetupDialogTest, InvalidNumberWritesNothingAndKeepsTheDialogOpen) {
    // Each case names a field by its object name and gives the text to put in it.
    struct Case {
        const char* field;
        QString text;
    } cases[] = {{"edtPolosa", ""}, {"edtTabWidth", ""}, {"edtLastHistory", "99999999999"}};
    for (const Case& c : cases) {
        // A fresh window for each case, so a refused OK cannot leave state behind for the next
        // one.
        auto w = Start();
        prompts_.errors.clear();
        bool accepted = true;
        WithSetup(*w, [&](TfrSetup& d) {
            d.findChild<TNumberField*>(QLatin1String(c.field))->SetText(c.text);
            // The theme change gives OK something else to write, so a missing file shows the check
            // runs before any section is written.
            d.cmbTheme->setCurrentText(QStringLiteral("Xito"));
            d.btnOKClick();
            accepted = d.result() == QDialog::Accepted;
        });
        EXPECT_FALSE(accepted) << c.field;
        ASSERT_EQ(prompts_.errors.size(), 1) << c.field;
        // One message per bad field, quoting the text as typed; for the empty cases it reads "''
        // is not a valid integer value".
        EXPECT_EQ(prompts_.errors[0], QStringLiteral("'%1' is not a valid integer value").arg(c.text));
        // No settings file existed before, so its absence shows nothing at all was written.
        EXPECT_FALSE(QFile::exists(IniPath())) << c.field;
    }
}

// Unticking a browser's box hides its preview menu item after OK; ticking it again and typing a
// name shows the item under that name.
TEST_F(SetupDialogTest, BrowserEnableBoxHidesAndShowsTheMenuItem) {
    WriteFile("pelm.ini", "[Browsers]\r\n1_exe=firefox\r\n1_name=&Firefox\r\n");
    auto w = Start();
    // The file's 1_name makes the first preview command visible from the start.
    EXPECT_TRUE(w->pnkFilePreview1st->isVisible());
    WithSetup(*w, [&](TfrSetup& d) {
        d.chkEnable[0]->setChecked(false);
        // Unticking resets the name to Undefined at once, before OK.
        EXPECT_EQ(d.cmbName[0]->currentText(), QStringLiteral("Undefined"));
        EXPECT_FALSE(d.cmbExe[0]->isEnabled());
        d.btnOKClick();
    });
    EXPECT_FALSE(w->pnkFilePreview1st->isVisible());
    WithSetup(*w, [&](TfrSetup& d) {
        d.chkEnable[0]->setChecked(true);
        // Re-ticking keeps Undefined, so the name has to be typed again.
        EXPECT_EQ(d.cmbName[0]->currentText(), QStringLiteral("Undefined"));
        EXPECT_TRUE(d.cmbName[0]->isEnabled());
        d.cmbName[0]->setEditText(QStringLiteral("Fire&fox"));
        d.btnOKClick();
    });
    EXPECT_TRUE(w->pnkFilePreview1st->isVisible());
    // The menu item takes the typed name as it is, ampersand included.
    EXPECT_EQ(w->pnkFilePreview1st->text(), QStringLiteral("Fire&fox"));
}

// Browse for browser 1 fills the program field from the file dialog's answer; the request carries
// a caption, start name, folder and filters.
TEST_F(SetupDialogTest, BrowseSetsTheProgramField) {
    auto w = Start();
    // The answer is queued before the dialog asks, so btnBrowse1Click takes it from prompts_
    // instead of a real file dialog.
    prompts_.openNames.push_back(QStringLiteral("/usr/bin/firefox"));
    WithSetup(*w, [&](TfrSetup& d) {
        d.btnBrowse1Click();
        EXPECT_EQ(d.cmbExe[0]->currentText(), QStringLiteral("/usr/bin/firefox"));
        d.reject();
    });
    ASSERT_EQ(prompts_.openRequests.size(), 1u);
    const FileDialogRequest& r = prompts_.openRequests[0];
    EXPECT_EQ(r.caption, QStringLiteral("Браузер 1"));
    // With no settings file, the field's default iexplore.exe is offered as the start name, while
    // the folder is /usr/bin.
    EXPECT_EQ(r.fileName, QStringLiteral("iexplore.exe"));
    EXPECT_EQ(r.folder, QStringLiteral("/usr/bin"));
    EXPECT_EQ(r.executablesFilter, 1);
    EXPECT_EQ(r.filters[0].description, QStringLiteral("Приложения"));
    // Nothing reaches the file before Apply.
    EXPECT_FALSE(QFile::exists(IniPath()));
}

// Autocorrect rows edited in the grid reach the window's autocorrect component on OK, in grid
// order, and the box turns the component on or off.
TEST_F(SetupDialogTest, AutocorrectPairsReachTheComponent) {
    auto w = Start();
    WithSetup(*w, [&](TfrSetup& d) {
        d.edtAC->SetRow(0, QStringLiteral("teh"), QStringLiteral("the"));
        d.btnAddACClick();  // inserted before the current row
        d.edtAC->SetRow(0, QStringLiteral("x"), QStringLiteral("y=z"));
        // Row 0 now holds x=y=z and is current, so this press inserts a new empty row above it.
        d.btnAddACClick();
        d.btnAddACClick();  // the current row is empty: no second empty row
        // The rows are now: empty, x=y=z, teh=the.
        EXPECT_EQ(d.edtAC->RowCount(), 3);
        d.btnOKClick();
    });
    // The empty row is dropped and the rest keep grid order; a value may contain '=', because the
    // first '=' separates name from value.
    EXPECT_EQ(w->snAutoCorrect.Items, (std::vector<std::string>{"x=y=z", "teh=the"}));
    EXPECT_TRUE(w->snAutoCorrect.Enabled);
    WithSetup(*w, [&](TfrSetup& d) {
        d.chkEnableAC->setChecked(false);
        d.btnOKClick();
    });
    EXPECT_FALSE(w->snAutoCorrect.Enabled);
}

// A row the settings file cannot hold as it is ("=" in its name, a name that
// would read as a section) stops Apply before anything is written: the row is
// named and chosen, the dialog stays open, every section stays as it was.
TEST_F(SetupDialogTest, RowThatCannotBeStoredWritesNothingAndIsShown) {
    // Each case gives a grid by object name, the bad pair to place in row 1, and the start of the
    // expected message.
    struct Case {
        const char* grid;
        QString name, value, message;
    } cases[] = {
        {"edtChars", QStringLiteral("Не равно (!=)"), QStringLiteral("&ne;"),
         QStringLiteral("Строка «Не равно (!=)»: в описании не может быть знака «=»")},
        {"edtAC", QStringLiteral("x=y"), QStringLiteral("z"), QStringLiteral("Строка «x=y»: в слове не может быть знака «=»")},
        {"edtChars", QStringLiteral("[Templates] x"), QStringLiteral("&x;"),
         QStringLiteral("Строка «[Templates] x»: в описании не может быть «[» в начале")},
    };
    // The file has sections besides the two grids' own, so a byte-for-byte match after the refusal
    // shows that no section was touched at all.
    const QByteArray ini = "[Chars]\r\nNbsp=&nbsp;\r\nCopy=&copy;\r\n[Autocorrect]\r\nteh=the\r\n"
                           "[Editor]\r\nCase=0\r\n[Templates]\r\nHTML=HTML.pel\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Rewritten on each pass, so every case starts from the same bytes.
        WriteFile("pelm.ini", ini);
        auto w = Start();
        prompts_.errors.clear();
        bool accepted = true;
        WithSetup(*w, [&](TfrSetup& d) {
            auto* grid = d.findChild<TPairGrid*>(QLatin1String(c.grid));
            grid->AddRow();
            grid->SetRow(1, c.name, c.value);
            // Cell 0,0 and page 0 are chosen first, so the checks after OK show that the dialog
            // itself moved to the bad row and its page.
            grid->setCurrentCell(0, 0);
            d.pcSetup->setCurrentIndex(0);
            // Case changes from the file's 0 to 1, another change that a partial write would leave
            // in the file.
            d.cmbCase->setCurrentIndex(1);
            d.btnOKClick();
            accepted = d.result() == QDialog::Accepted;
            // The row is shown, on its page.
            EXPECT_EQ(d.pcSetup->currentWidget(), grid->parentWidget());
            EXPECT_EQ(grid->currentRow(), 1);
        });
        EXPECT_FALSE(accepted);
        ASSERT_EQ(prompts_.errors.size(), 1);
        // startsWith, because the message may continue after naming the row.
        EXPECT_TRUE(prompts_.errors[0].startsWith(c.message)) << prompts_.errors[0].toStdString();
        EXPECT_EQ(ReadFile(IniPath()), ini);
    }
}

// Values that would not read back as they are (blanks around them, quotes of
// their own) are stored so that they do; each list is written whole.
TEST_F(SetupDialogTest, ListValuesReadBackAsTheyWere) {
    // This Chars row is not in the new list; it must not survive, because the section is rewritten
    // whole from the grid.
    WriteFile("pelm.ini", "[Chars]\r\nOld=&old;\r\n[Editor]\r\nCase=0\r\n");
    auto w = Start();
    // The rows cover the read-back edge cases: a lone quote, a value in double quotes, one in
    // single quotes, blanks at both ends, and a plain entity.
    const std::vector<std::string> rows = {"Quote=\"", "Quoted=\"q\"", "Single='s'", "Blanks= &nbsp; ",
                                           "Plain=&amp;"};
    WithSetup(*w, [&](TfrSetup& d) {
        d.edtChars->SetPairs(rows);
        // A trailing blank in an Autocorrect value must reach the component unchanged.
        d.edtAC->SetPairs({"teh=the ", "adn=and"});
        d.btnOKClick();
    });
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join("\n").toStdString();
    TIniFile ini(FileNameBytes(IniPath()));
    std::vector<std::string> chars;
    ini.IniReadPairs("Chars", chars);
    // Read back through TIniFile, each row equals its source exactly, quotes and blanks included.
    EXPECT_EQ(chars, rows);
    EXPECT_EQ(w->snAutoCorrect.Items, (std::vector<std::string>{"teh=the ", "adn=and"}));
    WithSetup(*w, [&](TfrSetup& d) {
        // Reopening loads the stored list, and the blanks around the fourth value are still there.
        EXPECT_EQ(d.edtChars->Value(3), QStringLiteral(" &nbsp; "));
        d.reject();
    });
}

// A name that another row already has, compared without regard to case, is refused at once with a
// message.
TEST_F(SetupDialogTest, DuplicateNameIsRefusedWithTheMessage) {
    auto w = Start();
    WithSetup(*w, [&](TfrSetup& d) {
        d.edtAC->SetPairs({"teh=the"});
        d.edtAC->AddRow();
        d.edtAC->item(0, 0)->setText(QStringLiteral("TEH"));
        // The name cell ends up empty, so the refused text is not kept.
        EXPECT_EQ(d.edtAC->Name(0), QString());
        d.reject();
    });
    ASSERT_EQ(prompts_.errors.size(), 1);
    // The message quotes the name as typed, TEH, not the stored teh.
    EXPECT_EQ(prompts_.errors[0], QStringLiteral("A key with the name of \"TEH\" already exists"));
}

// Tests TPairGrid's keyboard handling on its own, outside any dialog.
TEST_F(SetupDialogTest, GridKeys) {
    TPairGrid g;
    g.SetPairs({"a=1", "b=2"});
    // Renders each row as name=value; an empty row shows as "=".
    auto names = [&] {
        QStringList n;
        for (int r = 0; r < g.RowCount(); ++r) n << g.Name(r) + QLatin1Char('=') + g.Value(r);
        return n;
    };
    g.setCurrentCell(1, 0);
    QTest::keyClick(&g, Qt::Key_Down);  // last row with a name: a new row
    EXPECT_EQ(names(), (QStringList{"a=1", "b=2", "="}));
    EXPECT_EQ(g.currentRow(), 2);
    QTest::keyClick(&g, Qt::Key_Down);  // the new row has no name: nothing
    EXPECT_EQ(g.RowCount(), 3);
    QTest::keyClick(&g, Qt::Key_Up, Qt::ControlModifier);  // to the first row; the empty one goes
    // Lets queued events run before the checks, so the empty row's removal has taken effect.
    QApplication::processEvents();
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(names(), (QStringList{"a=1", "b=2"}));
    QTest::keyClick(&g, Qt::Key_Insert);  // above the current row
    EXPECT_EQ(names(), (QStringList{"=", "a=1", "b=2"}));
    QTest::keyClick(&g, Qt::Key_Insert);  // the current row has no name: nothing
    EXPECT_EQ(g.RowCount(), 3);
    // Ctrl+Down goes to the last row; with the empty row at 0 gone, b=2 is row 1.
    QTest::keyClick(&g, Qt::Key_Down, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"a=1", "b=2"}));
    EXPECT_EQ(g.currentRow(), 1);
    // Changes b's value on the item itself; Escape must bring back 2.
    g.item(1, 1)->setText(QStringLiteral("changed"));
    QTest::keyClick(&g, Qt::Key_Escape);  // the row as it was
    EXPECT_EQ(names(), (QStringList{"a=1", "b=2"}));
    QTest::keyClick(&g, Qt::Key_Delete, Qt::ControlModifier);  // last row: the one above becomes current
    EXPECT_EQ(names(), (QStringList{"a=1"}));
    EXPECT_EQ(g.currentRow(), 0);
    // Deleting the only row leaves one empty row, not none.
    QTest::keyClick(&g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(names(), (QStringList{"="}));  // one empty row stays
}

// The character page's buttons act on edtChars even while edtAC has a current row of its own.
TEST_F(SetupDialogTest, CharacterButtonsWorkOnTheirOwnGrid) {
    WriteFile("pelm.ini", "[Autocorrect]\r\na=1\r\nb=2\r\n[Chars]\r\nx=1\r\ny=2\r\n");
    auto w = Start();
    WithSetup(*w, [&](TfrSetup& d) {
        // edtAC also gets a current row, so a button acting on the wrong grid would show up in
        // edtAC's row count.
        d.edtAC->setCurrentCell(1, 0);
        d.edtChars->setCurrentCell(0, 0);
        // Deletes x=1, the current row of edtChars; edtAC keeps both of its rows.
        d.btnDelChrClick();
        EXPECT_EQ(d.edtChars->RowCount(), 1);
        EXPECT_EQ(d.edtChars->Name(0), QStringLiteral("y"));
        EXPECT_EQ(d.edtAC->RowCount(), 2);
        d.btnAddChrClick();  // a new row holding the entity frame
        EXPECT_EQ(d.edtChars->Value(0), QStringLiteral("&;"));
        EXPECT_EQ(d.edtChars->Name(0), QString());
        d.btnAddChrClick();  // the current row holds a code: another row
        EXPECT_EQ(d.edtChars->RowCount(), 3);
        d.edtChars->SetRow(0, QString(), QString());
        d.btnAddChrClick();  // an existing empty row takes the code in its place
        EXPECT_EQ(d.edtChars->RowCount(), 3);
        EXPECT_EQ(d.edtChars->Value(0), QStringLiteral("&;"));
        d.edtChars->SetRow(0, QStringLiteral("Nbsp"), QStringLiteral("&nbsp;"));
        d.btnOKClick();
    });
    TIniFile ini(FileNameBytes(IniPath()));
    std::vector<std::string> pairs;
    ini.IniReadPairs("Chars", pairs);
    // Only named rows are written: the other row holding just "&;" with no name is left out, and
    // Nbsp comes before y in grid order.
    EXPECT_EQ(pairs, (std::vector<std::string>{"Nbsp=&nbsp;", "y=2"}));
}

// Clearing the history takes effect at once: Cancel does not bring it back, and both the recent
// list and the per-file sections leave the settings file.
TEST_F(SetupDialogTest, ClearHistoryThenCancelLeavesTheListEmpty) {
    const QString doc = WriteFile("doc.html", "<p>\r\n");
    // The recent list holds the page, and [Filez] stores its caret under the file's path with a
    // _Cursor suffix.
    WriteFile("pelm.ini", "[LastOpened]\r\nMRU1=" + doc.toUtf8() + "\r\n[Filez]\r\n" + doc.toUtf8() + "_Cursor=2\r\n");
    auto w = Start();
    // Precondition: the window loaded exactly one recent entry.
    ASSERT_EQ(w->RecentFiles().Count(), 1);
    WithSetup(*w, [&](TfrSetup& d) {
        d.btnClearClick();
        d.reject();
    });
    EXPECT_EQ(w->RecentFiles().Count(), 0);
    // Checked on the raw text, so any leftover header or key carrying these names fails.
    const QByteArray ini = ReadFile(IniPath());
    EXPECT_FALSE(ini.contains("LastOpened")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("Filez")) << ini.toStdString();
}

// The template buttons pass notepad.exe and the template path to shellOpen; PlanShellOpen then
// turns that request into a start of the user's editor.
TEST_F(SetupDialogTest, TemplateButtonsOpenTheTemplateForEditing) {
    auto w = Start();
    QStringList calls;
    WithSetup(*w, [&](TfrSetup& d) {
        // Replaced before any click, so no program is started and both arguments of each call are
        // recorded.
        d.shellOpen = [&](const QString& target, const QString& parameters) { calls << target << parameters; };
        d.btnTemplate[0]->click();
        d.btnTemplate[1]->click();  // nothing chosen: the bare folder
        d.reject();
    });
    EXPECT_EQ(calls, (QStringList{"notepad.exe", Path("Library/Templates/HTML.pel"), "notepad.exe",
                                  Path("Library/Templates/")}));
    // The text editor is the user's own, started without a shell.
    qputenv("VISUAL", "myeditor --wait");
    // "myeditor --wait" is split into the program myeditor and the argument --wait, with the file
    // path appended last.
    const ShellOpenPlan plan = PlanShellOpen(calls[0], calls[1]);
    // Unset right after planning, so the variable does not reach later tests.
    qunsetenv("VISUAL");
    EXPECT_EQ(plan.action, ShellOpenPlan::StartProgram);
    EXPECT_EQ(plan.program, QStringLiteral("myeditor"));
    EXPECT_EQ(plan.arguments, (QStringList{"--wait", Path("Library/Templates/HTML.pel")}));
}

// ScanDir appends the names of plain files only, hidden ones included, skips subfolders and their
// contents, and keeps whatever the list already held.
TEST_F(SetupDialogTest, ScanDirListsFilesOnly) {
    WriteFile("Library/Templates/sub/inner.pel", "");
    WriteFile("Library/Templates/.hidden", "");
    QStringList list{"kept"};
    // An empty mask lists every file; the folder is passed here without a trailing slash and below
    // with one.
    TfrSetup::ScanDir(Path("Library/Templates"), QString(), list);
    list.sort();
    // HTML.pel comes from the fixture's program folder; the list is sorted because ScanDir's order
    // is not what is tested.
    EXPECT_EQ(list, (QStringList{".hidden", "HTML.pel", "kept"}));
    QStringList masked;
    // With *.pel only HTML.pel remains: .hidden fails the mask, and inner.pel sits in a subfolder.
    TfrSetup::ScanDir(Path("Library/Templates/"), QStringLiteral("*.pel"), masked);
    EXPECT_EQ(masked, (QStringList{"HTML.pel"}));
}

// Case and theme both take effect on OK: the theme becomes current, Case is stored as 0, and the
// tag list changes to match.
TEST_F(SetupDialogTest, CaseListAndThemeAreWrittenAndApplied) {
    auto w = Start();
    WithSetup(*w, [&](TfrSetup& d) {
        d.cmbCase->setCurrentIndex(0);
        d.cmbTheme->setCurrentText(QStringLiteral("Xito"));
        d.btnOKClick();
    });
    EXPECT_EQ(CurrentThemeName(), "Xito");
    EXPECT_EQ(TIniFile(FileNameBytes(IniPath())).IniReadNumber("Editor", "Case", -1), 0);
    // After Case 0, entry 1 of the tag-name list is a lowercase a.
    EXPECT_EQ(w->cmbTagName->itemText(1), QStringLiteral("a"));
    // Restores the shared theme so later tests start from Default.
    SetTheme("Default");
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// The real browse dialog: its own title, /usr/bin, and executables only under
// "Приложения".
TEST(BrowseDialog, ListsProgramsFromUsrBin) {
    // The real QtPrompts, not the fixture's recording one, so openFileName opens an actual
    // QFileDialog.
    QtPrompts prompts;
    FileDialogRequest request;
    request.caption = QStringLiteral("Браузер 2");
    request.filters = {{QStringLiteral("Приложения"), QStringLiteral("*")},
                       {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}};
    request.executablesFilter = 1;
    request.folder = QStringLiteral("/usr/bin");
    QString title, folder;
    bool executables = false;
    // Queued with a zero timeout so it runs inside the modal dialog's event loop; it reads the
    // visible dialog's title, folder and filter, then rejects it so openFileName can return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                title = d->windowTitle();
                folder = d->directory().absolutePath();
                // QFileDialog::filter() gives the QDir filters, which must include Executable for
                // this request.
                executables = d->filter().testFlag(QDir::Executable);
                d->reject();
            }
    });
    // The dialog was rejected, so the returned name is empty.
    EXPECT_EQ(prompts.openFileName(nullptr, request), QString());
    EXPECT_EQ(title, QStringLiteral("Браузер 2"));
    EXPECT_EQ(folder, QStringLiteral("/usr/bin"));
    EXPECT_TRUE(executables);
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// TColorList shows known colours as named entries, keeps any other colour in the custom entry at
// index 0, and asks for a colour when that entry is picked.
TEST(ColorList, NamedEntriesAndTheCustomEntry) {
    TColorList list;
    list.Select(0x00FFFF);  // yellow (red and green)
    EXPECT_EQ(list.currentText(), QStringLiteral("Yellow"));
    list.Select(14811135);  // not a named colour: the custom entry holds it
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.Selected(), 14811135u);
    // A named entry is made current first; the colour asked for below still starts from the custom
    // entry's stored value.
    list.setCurrentIndex(3);
    int asked = 0;
    list.AskColor = [&](uint32_t& color) {
        ++asked;
        EXPECT_EQ(color, 14811135u);  // the dialog starts from the custom colour
        color = 0x123456;
        return true;
    };
    list.setCurrentIndex(0);
    // Emitting activated stands in for a user's pick; together with setCurrentIndex, it leads to
    // exactly one ask.
    emit list.activated(0);
    EXPECT_EQ(asked, 1);
    // The answered colour becomes the custom entry's value.
    EXPECT_EQ(list.Selected(), 0x123456u);
    list.AskColor = [](uint32_t&) { return false; };  // cancelled: the entry before stays
    list.setCurrentIndex(5);
    emit list.activated(5);
    list.setCurrentIndex(0);
    emit list.activated(0);
    // With the ask cancelled, the list returns to entry 5, the one current before.
    EXPECT_EQ(list.currentIndex(), 5);
}

}  // namespace
}  // namespace pelm::test
