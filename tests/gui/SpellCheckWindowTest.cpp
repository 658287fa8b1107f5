// Spell checking and the HTML problem list on the real main window: the wavy
// underline under a misspelt word, the context menu's suggestion, the user's
// word list, F7, the Service menu's switch, and "Проверить HTML" with its dock.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "core/check/SpellLines.h"
#include "core/config/TIniFile.h"
#include "core/render/TRecordingCanvas.h"
#include "gui/app/THtmlCheckController.h"
#include "gui/app/TSpellController.h"
#include "gui/dialogs/TSetupCheckGroups.h"
#include "gui/dialogs/TfrSetup.h"

namespace pelm::test {
namespace {

// Runs on top of MainWindowFixture with XDG_CONFIG_HOME pointed at a temporary folder, so the
// user's word list is written where the test can read it.
class SpellCheckWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The temporary folder must exist before it is handed over as the config home.
        ASSERT_TRUE(config_.isValid());
        // The old value is kept so TearDown can put it back for later tests.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfig_); }

    // A window showing a page written in Windows-1251, its lines in view checked.
    std::unique_ptr<TfrMain> Open(const QString& utf8Page, const char* name = "page.html") {
        // ToCp1251 turns the test's text into the bytes the file holds; comparisons later go back
        // through Text or FromCp1251.
        const QString file = WriteFile(QString::fromLatin1(name), QByteArray::fromStdString(ToCp1251(utf8Page)));
        auto w = Start({file});
        // A fixed size keeps the test lines in view and the pixel positions stable.
        w->resize(700, 400);
        w->show();
        QApplication::processEvents();
        // Checked at once, after the show has been processed, so the wave is already drawn when a
        // test grabs the viewport.
        w->Spelling()->CheckVisibleNow();
        return w;
    }

    // The viewport's pixel rectangle of the cells [first, end) of a line, and
    // of the wave's rows at its bottom.
    static QRect CellsRect(TfrMain& w, int line, int first, int end) {
        TCodeEdit& e = *w.snEditor;
        const int rowH = e.RowPixelHeight();
        // Lines are counted from TopLine, so the line at the top has y 0; the rectangle covers
        // only the WavyHeight rows at the bottom of the line's row.
        const int y = (line - e.Model().TopLine()) * rowH;
        // With a cell width of 8, for example, cells 3 to 9 give x = TextStartX + 24 and width 48.
        return QRect(e.TextStartX() + first * e.CellPixelWidth(), y + rowH - TCanvas::WavyHeight,
                     (end - first) * e.CellPixelWidth(), TCanvas::WavyHeight);
    }

    // Counts strongly red pixels (red above 180, green and blue below 90) in the rectangle, its
    // bottom and right edges included.
    static int RedPixels(const QImage& image, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
            }
        return n;
    }

    // Grabs the viewport only, so pixel coordinates match CellsRect's.
    static QImage Grab(TfrMain& w) { return w.snEditor->viewport()->grab().toImage(); }

    QTemporaryDir config_;
    QByteArray oldConfig_;
};

TEST_F(SpellCheckWindow, MisspeltWordIsUnderlinedAndTheMenuReplacesIt) {
    auto w = Open(QStringLiteral("<p>превед мир</p>"));
    // The red wave runs under "превед" (cells 3..8) and not under "мир".
    const QImage image = Grab(*w);
    // More than 10 rather than an exact count, so the exact shape of the wave does not matter.
    EXPECT_GT(RedPixels(image, CellsRect(*w, 1, 3, 9)), 10);
    // Cells 10 to 12 hold мир, and cells 0 to 2 hold <p>.
    EXPECT_EQ(RedPixels(image, CellsRect(*w, 1, 10, 13)), 0);
    EXPECT_EQ(RedPixels(image, CellsRect(*w, 1, 0, 3)), 0);

    // A right click on the word: its suggestions, then the user's own items.
    TCodeEdit& e = *w->snEditor;
    // The centre of cell 5 moved up half a row: CellsRect is the bottom strip, so this point lands
    // mid-row on the word.
    const QPoint at = CellsRect(*w, 1, 5, 6).center() - QPoint(0, e.RowPixelHeight() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, e.viewport()->mapToGlobal(at));
    QApplication::sendEvent(e.viewport(), &click);
    // The event is sent to the viewport, where the editor handles it; SuggestionMenu then exposes
    // the menu built for the word.
    QMenu* menu = w->Spelling()->SuggestionMenu();
    ASSERT_NE(menu, nullptr);
    int suggestions = 0;
    // Suggestions come first, up to the first separator, and there must be between 1 and 8 of
    // them.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) break;
        ++suggestions;
    }
    ASSERT_GE(suggestions, 1);
    EXPECT_LE(suggestions, 8);
    QAction* first = menu->actions().first();
    const QString suggestion = first->text();
    ASSERT_TRUE(first->isEnabled());
    // After the separator, the add-word item and the window's own Copy command sit on the same
    // menu.
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("pnkSpellAdd")), nullptr);
    EXPECT_TRUE(menu->actions().contains(w->findChild<QAction*>(QStringLiteral("pnkEditCopy"))));
    first->trigger();
    menu->close();
    // The suggestion replaces exactly the word, and the text around it stays.
    EXPECT_EQ(Text(*w), QStringLiteral("<p>") + suggestion + QStringLiteral(" мир</p>"));
    w->Spelling()->CheckVisibleNow();
    EXPECT_EQ(RedPixels(Grab(*w), CellsRect(*w, 1, 3, 9)), 0);
    // One undo step brings the word back.
    e.Model().Undo();
    EXPECT_EQ(Text(*w), QStringLiteral("<p>превед мир</p>"));
    // Nothing is left to undo, so the replacement was a single step.
    EXPECT_FALSE(e.Model().UndoAvailable());
}

TEST_F(SpellCheckWindow, AddedWordGoesToTheUsersListAndSkippedOnesStayForTheRun) {
    auto w = Open(QStringLiteral("<p>превед медвед</p>"));
    TCodeEdit& e = *w->snEditor;
    auto menuAt = [&](int cell) {
        const QPoint at = CellsRect(*w, 1, cell, cell + 1).center() - QPoint(0, e.RowPixelHeight() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, e.viewport()->mapToGlobal(at));
        QApplication::sendEvent(e.viewport(), &click);
        return w->Spelling()->SuggestionMenu();
    };
    QMenu* menu = menuAt(4);
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("pnkSpellAdd"))->trigger();
    menu->close();
    QFile words(config_.path() + QStringLiteral("/pelm/words.txt"));
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    // Adding writes the word with a newline to pelm/words.txt under the temporary config home.
    EXPECT_EQ(words.readAll(), QByteArray("превед\n"));
    // Cell 11 is inside медвед, which spans cells 10 to 15.
    menu = menuAt(11);
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("pnkSpellSkip"))->trigger();
    menu->close();
    w->Spelling()->CheckVisibleNow();
    const QImage image = Grab(*w);
    // Cells 3 to 15 cover both words; after Add and Skip, neither has a wave.
    EXPECT_EQ(RedPixels(image, CellsRect(*w, 1, 3, 16)), 0);
    // A click on a word that is not misspelt shows the editor's own menu.
    EXPECT_EQ(menuAt(4), nullptr);
}

TEST_F(SpellCheckWindow, NextErrorSelectsTheWordAndTheSwitchIsRemembered) {
    // One correct line, one with ашибка after плохо, and a comment holding коментарий, so the
    // search for the next error also covers comments.
    auto w = Open(QStringLiteral("<p>хорошо</p>\n<p>плохо ашибка</p>\n<!-- коментарий -->"));
    TCodeEdit& e = *w->snEditor;
    QAction* next = w->findChild<QAction*>(QStringLiteral("pnkServiceSpellNext"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F7));
    w->activateWindow();
    // Waits for activation so the F7 shortcut can fire from the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    e.setFocus();
    // The coordinate is {char, line}, 1-based, as {3, 4} in the HTML test shows; the search starts
    // at the very beginning and passes over хорошо and плохо.
    e.Model().SetCaretPos({1, 1});
    QTest::keyClick(&e, Qt::Key_F7);
    EXPECT_EQ(FromCp1251(e.Model().SelectedText()), QStringLiteral("ашибка"));
    // Typing replaces the selected word.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("о"));
    QApplication::sendEvent(&e, &key);
    // Section 1 is the second line; the typed о replaced the whole selected word.
    EXPECT_EQ(Text(*w).section(QLatin1Char('\n'), 1, 1), QStringLiteral("<p>плохо о</p>"));
    next->trigger();
    EXPECT_EQ(FromCp1251(e.Model().SelectedText()), QStringLiteral("коментарий"));
    next->trigger();
    // With no later error, a second trigger keeps коментарий selected.
    EXPECT_EQ(FromCp1251(e.Model().SelectedText()), QStringLiteral("коментарий"));

    QAction* on = w->findChild<QAction*>(QStringLiteral("pnkServiceSpell"));
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->isChecked());
    on->trigger();
    EXPECT_FALSE(on->isChecked());
    EXPECT_FALSE(next->isEnabled());
    // Read with a default of 1, so 0 shows the switch was written at once.
    EXPECT_EQ(w->SettingsFile()->IniReadNumber("Check", "Spelling", 1), 0);
    EXPECT_EQ(RedPixels(Grab(*w), CellsRect(*w, 3, 5, 15)), 0);
    // The first window is destroyed before the second start, so the new window reads the stored
    // switch.
    w.reset();
    auto again = Start();
    EXPECT_FALSE(again->findChild<QAction*>(QStringLiteral("pnkServiceSpell"))->isChecked());
}

TEST_F(SpellCheckWindow, HtmlProblemsListTheUnclosedDivAndJumpToIt) {
    auto w = Open(QStringLiteral("<!DOCTYPE html>\n<html><head><title>т</title></head><body>\n"
                                 "<p>текст</p>\n  <div>не закрыт\n</body></html>"));
    THtmlCheckController& check = *w->HtmlCheck();
    QAction* item = w->findChild<QAction*>(QStringLiteral("pnkServiceCheckHtml"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F7));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->snEditor->setFocus();
    QTest::keyClick(w->snEditor, Qt::Key_F7, Qt::ControlModifier);
    // The check runs without blocking; this waits, with a limit of 20000, for Running to turn
    // false.
    PELM_TRY_EQ(check.Running(), false, 20000);
    QTreeWidget* list = check.lstProblems;
    // On failure, the status label's text is printed to explain an empty list.
    ASSERT_GT(list->topLevelItemCount(), 0) << check.lblProblems->text().toStdString();
    EXPECT_TRUE(check.pnlProblems->isVisible());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    QTreeWidgetItem* div = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(3).contains(QStringLiteral("</div>"))) div = list->topLevelItem(i);
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->text(0), QStringLiteral("предупреждение"));
    EXPECT_EQ(div->text(1), QStringLiteral("4"));
    EXPECT_EQ(div->text(2), QStringLiteral("3"));
    list->setCurrentItem(div);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    // Return on the entry moves the caret there, as {column, line}, and gives the editor focus.
    EXPECT_EQ(w->snEditor->Model().CaretPos(), (TBufferCoord{3, 4}));
    EXPECT_TRUE(w->snEditor->hasFocus() || QApplication::focusWidget() == w->snEditor);
    // A change of the text clears the list.
    w->snEditor->Model().SetSelectedText("x");
    // Any edit empties the list.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(prompts_.errors.isEmpty());
}

TEST_F(SpellCheckWindow, TidyFormattingIsOneUndoableReplacement) {
    auto w = Open(QStringLiteral("<!DOCTYPE html><html><head><title>т</title></head><body><p>Привет</p></body></html>"));
    // Choice 0 answers the question btnTidyFormatClick asks by going ahead.
    prompts_.choices.push_back(0);
    w->HtmlCheck()->btnTidyFormatClick();
    const QString formatted = Text(*w);
    // More than three lines shows that the one-line page was reformatted.
    EXPECT_GT(w->snEditor->Lines().Count(), 3);
    EXPECT_TRUE(formatted.contains(QStringLiteral("<p>Привет</p>"))) << formatted.toStdString();
    w->snEditor->Model().Undo();
    // One Undo restores the original single line, so the whole reformat was one step.
    EXPECT_EQ(Text(*w), QStringLiteral("<!DOCTYPE html><html><head><title>т</title></head><body><p>Привет</p></body></html>"));
    // Cancel in the question changes nothing.
    prompts_.choices.push_back(1);
    w->HtmlCheck()->btnTidyFormatClick();
    EXPECT_EQ(w->snEditor->Lines().Count(), 1);
}

TEST_F(SpellCheckWindow, SettingsShowAndWriteTheCheckingOptions) {
    // English spelling off, doctype html5 and accessibility 2; the other keys fall back to their
    // defaults.
    WriteFile("pelm.ini", "[Check]\r\nSpellEnglish=0\r\nTidyDoctype=html5\r\nTidyAccessibility=2\r\n");
    auto w = Start();
    w->OnSetupShown = [&](TfrSetup& d) {
        TSetupCheckGroups& page = *d.pageCheck;
        EXPECT_TRUE(page.chkSpelling->isChecked());
        EXPECT_TRUE(page.chkSpellRussian->isChecked());
        EXPECT_FALSE(page.chkSpellEnglish->isChecked());
        // html5 is item 1 of the doctype list.
        EXPECT_EQ(page.cmbTidyDoctype->currentIndex(), 1);
        EXPECT_EQ(page.cmbTidyAccess->currentIndex(), 2);
        EXPECT_TRUE(page.chkTidyWarnings->isChecked());
        page.chkSpelling->setChecked(false);
        // Unticking spelling disables the language boxes under it.
        EXPECT_FALSE(page.chkSpellRussian->isEnabled());
        // Item 2 is stored as strict.
        page.cmbTidyDoctype->setCurrentIndex(2);
        page.chkTidyWarnings->setChecked(false);
        d.btnOKClick();
    };
    // The hook runs the body inside the command, so OK has written the file before this call
    // returns.
    w->pnkServiceSetupClick();
    TIniFile& ini = *w->SettingsFile();
    EXPECT_EQ(ini.IniReadNumber("Check", "Spelling", 1), 0);
    EXPECT_EQ(ini.IniReadNumber("Check", "SpellEnglish", 1), 0);
    EXPECT_EQ(ini.IniRead("Check", "TidyDoctype", ""), "strict");
    EXPECT_EQ(ini.IniReadNumber("Check", "TidyAccessibility", 0), 2);
    EXPECT_EQ(ini.IniReadNumber("Check", "TidyWarnings", 1), 0);
    // The Service menu's switch follows the written Spelling=0.
    EXPECT_FALSE(w->findChild<QAction*>(QStringLiteral("pnkServiceSpell"))->isChecked());
    EXPECT_TRUE(prompts_.errors.isEmpty());
}

}  // namespace
}  // namespace pelm::test
