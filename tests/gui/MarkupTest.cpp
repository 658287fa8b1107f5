// The markup aids on the real window, with real keys: the completion list
// (tags, attributes, values, the colour mixer, closing tags), auto-closing and
// its undo, the paired rename, abbreviations on Tab, the tag pair's highlight
// and jump, the Tag menu's commands, and the switches of the settings dialog.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>
#include <QMenu>

#include "MainWindowFixture.h"
#include "gui/app/TMarkupController.h"
#include "gui/app/TTagController.h"
#include "gui/dialogs/TMarkupSettingsBox.h"
#include "gui/dialogs/TfrSetup.h"
#include "gui/editor/TCompletionPopup.h"
#include "gui/panels/TTagPrompts.h"

namespace pelm::test {
namespace {

// Scripted answers for the tag dialogs. The colour picker returns whatever the test stored in
// color, and a file browse always returns an empty string.
class ColourPrompts : public TTagPrompts {
public:
    std::optional<QColor> color;
    // The parent and the starting colour are ignored, so a test must set color before the mixer
    // entry is chosen.
    std::optional<QColor> pickColor(QWidget*, const QColor&) override { return color; }
    QString browseFile(QWidget*, const BrowseRequest&) override { return {}; }
};

class MarkupTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Copies every file of the source tree's tag library into the temporary program folder,
        // replacing the small tags.pel that the base fixture wrote. ASSERT stops SetUp at the
        // first file that cannot be read.
        QDirIterator it(QStringLiteral(PELM_TEST_DATA "/../data/Library/Tags"), QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile f(it.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            WriteFile(QStringLiteral("Library/Tags/") + it.fileName(), f.readAll());
        }
        // The empty template replaces the base fixture's HTML template. The ini file is written
        // before any window starts, so the window reads it at start.
        WriteFile("Library/Templates/HTML.pel", "");
        WriteFile("pelm.ini", "[Editor]\r\nCase=0\r\n");
    }

    // The prompts are installed before the window is shown. Activation and focus are needed so
    // that key events reach the editor, and processEvents delivers the pending show and focus
    // events.
    std::unique_ptr<TfrMain> Open() {
        auto w = Start();
        w->Tags()->SetTagPrompts(&colours_);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->snEditor->setFocus();
        QApplication::processEvents();
        return w;
    }

    // Sends key presses only, with no releases. A tab becomes Key_Tab with no text; every other
    // character comes with key code 0 and its text, as typed input. processEvents then lets queued
    // popup work run.
    static void Type(TfrMain& w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c == QLatin1Char('\t') ? Qt::Key_Tab : 0, Qt::NoModifier,
                            c == QLatin1Char('\t') ? QString() : QString(c));
            QApplication::sendEvent(w.snEditor, &press);
        }
        QApplication::processEvents();
    }
    static void Key(TfrMain& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w.snEditor, static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
    }
    // Replaces the whole text, converted to CP1251 bytes, and places the caret. TBufferCoord takes
    // column first, so SetText(w, "<div><p>x", 1, 10) puts the caret at column 10, just past the 9
    // characters.
    static void SetText(TfrMain& w, const QString& text, int line, int column) {
        TCustomCodeEdit& e = w.snEditor->Model();
        e.SelectAll();
        e.SetSelectedText(ToCp1251(text));
        e.SetCaretPos(TBufferCoord{column, line});
        QApplication::processEvents();
    }
    static TCompletionPopup& Popup(TfrMain& w) { return *w.Markup()->Popup(); }
    static TBufferCoord Caret(TfrMain& w) { return w.snEditor->Model().CaretPos(); }

    ColourPrompts colours_;
};

TEST_F(MarkupTest, TagNameFromTheListThenItsClosingTag) {
    auto w = Open();
    Type(*w, "<");
    ASSERT_TRUE(w->Markup()->PopupShown());
    // With nothing typed after "<", the first entry, html, is chosen.
    EXPECT_EQ(Popup(*w).ChosenLabel(), QStringLiteral("html"));
    Type(*w, "ta");
    ASSERT_TRUE(w->Markup()->PopupShown());
    EXPECT_EQ(Popup(*w).ChosenLabel(), QStringLiteral("table"));
    EXPECT_EQ(Popup(*w).DescriptionText(), QStringLiteral("Таблица"));
    // Down then Up lands on the same entry, so Return accepts table.
    Key(*w, Qt::Key_Down);
    Key(*w, Qt::Key_Up);
    Key(*w, Qt::Key_Return);
    EXPECT_FALSE(w->Markup()->PopupShown());
    EXPECT_EQ(Text(*w), QStringLiteral("<table"));
    Type(*w, ">");
    EXPECT_EQ(Text(*w), QStringLiteral("<table></table>"));
    // Column 8 is just after "<table>", between the two tags.
    EXPECT_EQ(Caret(*w), (TBufferCoord{8, 1}));
    // One undo takes the closing tag back and leaves the ">".
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("<table>"));
}

TEST_F(MarkupTest, AttributeThenValueCompletion) {
    auto w = Open();
    Type(*w, "<input ");
    ASSERT_TRUE(w->Markup()->PopupShown());
    EXPECT_EQ(Popup(*w).ChosenLabel(), QStringLiteral("type"));
    Type(*w, "na");
    EXPECT_EQ(Popup(*w).ChosenLabel(), QStringLiteral("name"));
    Key(*w, Qt::Key_Escape);
    EXPECT_FALSE(w->Markup()->PopupShown());
    EXPECT_EQ(Text(*w), QStringLiteral("<input na"));
    // Ctrl+Space opens it again where it applies.
    Key(*w, Qt::Key_Backspace);
    Key(*w, Qt::Key_Backspace);
    Key(*w, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(w->Markup()->PopupShown());
    Type(*w, "ty");
    Key(*w, Qt::Key_Tab);
    // `<input type="` is 13 characters, so column 14 lies between the inserted quotes.
    EXPECT_EQ(Text(*w), QStringLiteral("<input type=\"\""));
    EXPECT_EQ(Caret(*w), (TBufferCoord{14, 1}));
    // The attribute's values follow at once.
    ASSERT_TRUE(w->Markup()->PopupShown());
    EXPECT_EQ(Popup(*w).ChosenLabel(), QStringLiteral("button"));
    Type(*w, "ch");
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(Text(*w), QStringLiteral("<input type=\"checkbox\""));
    // 13 characters plus checkbox makes 21, the closing quote is at 22, and the caret stands after
    // it at 23.
    EXPECT_EQ(Caret(*w), (TBufferCoord{23, 1}));
    // A boolean attribute goes in without a value; a void element gets no closing tag.
    Type(*w, " chec");
    ASSERT_TRUE(w->Markup()->PopupShown());
    Key(*w, Qt::Key_Return);
    Type(*w, ">");
    EXPECT_EQ(Text(*w), QStringLiteral("<input type=\"checkbox\" checked>"));
}

TEST_F(MarkupTest, ColourMixerAsTheLastValue) {
    auto w = Open();
    colours_.color = QColor(0x12, 0xAB, 0xEF);
    // Typing the opening quote also inserts its partner, and the value list opens between the two.
    Type(*w, "<font color=\"");
    ASSERT_TRUE(w->Markup()->PopupShown());
    EXPECT_EQ(Text(*w), QStringLiteral("<font color=\"\""));
    // PageDown reaches the mixer entry. Return then asks pickColor and writes its answer as
    // upper-case hex.
    Key(*w, Qt::Key_PageDown);
    EXPECT_EQ(Popup(*w).ChosenLabel(), QStringLiteral("Микшер..."));
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(Text(*w), QStringLiteral("<font color=\"#12ABEF\""));
    // `<font color="` is 13 characters, plus #12ABEF makes 20, the closing quote is at 21, and the
    // caret is after it.
    EXPECT_EQ(Caret(*w), (TBufferCoord{22, 1}));
}

TEST_F(MarkupTest, ClosingTagsAndTheirCompletion) {
    auto w = Open();
    SetText(*w, "<div><p>x", 1, 10);
    // Each "</" is completed with the innermost element still open: first p, then div.
    Type(*w, "</");
    EXPECT_EQ(Text(*w), QStringLiteral("<div><p>x</p>"));
    Type(*w, "</");
    EXPECT_EQ(Text(*w), QStringLiteral("<div><p>x</p></div>"));
    EXPECT_FALSE(w->Markup()->PopupShown());
    // The undo takes back only the completion and keeps the "</" that was typed.
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("<div><p>x</p></"));
}

TEST_F(MarkupTest, RenamingTheOpeningTagRenamesItsPartner) {
    auto w = Open();
    SetText(*w, "<div class=\"a\">\n  <p>x</p>\n</div>", 1, 5);
    // The caret starts at column 5, just past "<div", so three backspaces erase the name and
    // section is typed in its place.
    for (int i = 0; i < 3; ++i) Key(*w, Qt::Key_Backspace);
    Type(*w, "section");
    // Typing a name opens the completion list; it is hidden so that it takes no later keys.
    w->Markup()->Popup()->hide();
    EXPECT_EQ(Text(*w), QStringLiteral("<section class=\"a\">\n  <p>x</p>\n</section>"));
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    // One undo removes the last typed letter from both tags at once.
    EXPECT_EQ(Text(*w), QStringLiteral("<sectio class=\"a\">\n  <p>x</p>\n</sectio>"));
}

TEST_F(MarkupTest, AbbreviationOnTab) {
    auto w = Open();
    // The caret is placed after the two spaces of the empty middle line.
    SetText(*w, "<body>\n  \n</body>", 2, 3);
    Type(*w, "ul>li.item*3\t");
    EXPECT_EQ(Text(*w), QStringLiteral("<body>\n  <ul>\n      <li class=\"item\"></li>\n      <li class=\"item\"></li>\n"
                                       "      <li class=\"item\"></li>\n  </ul>\n</body>"));
    // Six spaces plus `<li class="item">` (17 characters) make 23, so column 24 lies inside the
    // first li.
    EXPECT_EQ(Caret(*w), (TBufferCoord{24, 3}));
    Type(*w, "one\t");
    // Tab after the typed word moves to the inside of the next li.
    EXPECT_EQ(Caret(*w), (TBufferCoord{24, 4}));
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    // Two undos bring back the abbreviation exactly as it was typed.
    EXPECT_EQ(Text(*w), QStringLiteral("<body>\n  ul>li.item*3\n</body>"));
}

TEST_F(MarkupTest, TagPairHighlightAndJump) {
    auto w = Open();
    SetText(*w, "<div>\n<b>x</b>\n</div>", 3, 4);
    // Marked once the caret rests in the name.
    const auto& marks = w->snEditor->TextMarks();
    PELM_TRY_EQ(marks.size(), 2u, 5000);
    // PELM_TRY_EQ only records a failure, so this ASSERT stops the test before marks[1] is read
    // from a list that is too short.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].Line, 3);
    EXPECT_EQ(marks[1].Line, 1);
    // Bytes 0 to 4, end excluded, cover "<div" of the opening tag.
    EXPECT_EQ(marks[1].FirstByte, 0);
    EXPECT_EQ(marks[1].EndByte, 4);
    Key(*w, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Caret(*w), (TBufferCoord{3, 1}));
    // Outside a tag name the key is the bracket match, and nothing is marked.
    w->snEditor->Model().SetCaretPos(TBufferCoord{1, 2});
    QApplication::processEvents();
    EXPECT_TRUE(w->snEditor->TextMarks().empty());
    Key(*w, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    // From the "<" of "<b>" at column 1, the match is its ">" at column 3.
    EXPECT_EQ(Caret(*w), (TBufferCoord{3, 2}));
    // Select the element, then its parent.
    w->snEditor->Model().SetCaretPos(TBufferCoord{4, 2});
    Key(*w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // Column 4 is inside x, so the first selection is the innermost element around it.
    EXPECT_EQ(QString::fromStdString(w->snEditor->Model().SelectedText()), QStringLiteral("<b>x</b>"));
    w->Markup()->pnkTagSelectElement->trigger();
    // Triggering the command again widens the selection to the parent. SelectedText gives line
    // breaks as CRLF.
    EXPECT_EQ(QString::fromStdString(w->snEditor->Model().SelectedText()), QStringLiteral("<div>\r\n<b>x</b>\r\n</div>"));
}

TEST_F(MarkupTest, TheTagMenuHoldsTheCommands) {
    auto w = Open();
    const QList<QAction*> items = w->pnkTag->actions();
    for (QAction* a : {w->Markup()->pnkTagComplete, w->Markup()->pnkTagMatch, w->Markup()->pnkTagSelectElement,
                       w->Markup()->pnkTagExpand})
        EXPECT_TRUE(items.contains(a)) << a->objectName().toStdString();
    SetText(*w, "p.note", 1, 7);
    // Ctrl+E expands the abbreviation left of the caret, which sits at column 7, just past
    // "p.note".
    Key(*w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("<p class=\"note\"></p>"));
}

TEST_F(MarkupTest, EverythingOffInTheSettings) {
    auto w = Open();
    w->OnSetupShown = [](TfrSetup& d) {
        TMarkupSettingsBox& g = *d.grpMarkup;
        for (QCheckBox* box : {g.chkCompletion, g.chkAutoCloseTags, g.chkAutoCloseQuotes, g.chkMatchingTags,
                               g.chkPairedRename, g.chkAbbreviations}) {
            // Every switch must start checked; this is the state with nothing written for it in
            // pelm.ini.
            EXPECT_TRUE(box->isChecked());
            box->setChecked(false);
        }
        d.btnOKClick();
    };
    w->pnkServiceSetupClick();
    // Cleared so that a later opening of the dialog does not run this hook again.
    w->OnSetupShown = nullptr;
    const QByteArray ini = ReadFile(Path("pelm.ini"));
    for (const char* key : {"Completion=0", "AutoCloseTags=0", "AutoCloseQuotes=0", "MatchingTags=0", "PairedRename=0",
                            "Abbreviations=0"})
        EXPECT_TRUE(ini.contains(key)) << key;
    Type(*w, "<b");
    EXPECT_FALSE(w->Markup()->PopupShown());
    // With auto-closing off, neither the closing tag nor the closing quote is added.
    Type(*w, ">x</b> <a href=\"");
    EXPECT_EQ(Text(*w), QStringLiteral("<b>x</b> <a href=\""));
    SetText(*w, "<b>x</b>", 1, 3);
    QTest::qWait(200);  // longer than the caret's rest before a pair is marked
    EXPECT_TRUE(w->snEditor->TextMarks().empty());
    Type(*w, "r");
    // With paired rename off, only the opening tag becomes br.
    EXPECT_EQ(Text(*w), QStringLiteral("<br>x</b>"));
    SetText(*w, "ul>li", 1, 6);
    Type(*w, "\t");
    EXPECT_EQ(Text(*w), QStringLiteral("ul>li"));  // spaces past the line's end stay virtual
    // The tab moves the caret from column 6 to column 9 without adding text.
    EXPECT_EQ(Caret(*w), (TBufferCoord{9, 1}));
    Key(*w, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(w->Markup()->PopupShown());
}

// Pictures of the completion list and of the tag pair, for a person to look
// at: written only when PELM_SCREENSHOTS names a folder.
TEST_F(MarkupTest, Screenshots) {
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "PELM_SCREENSHOTS not set";
    QDir().mkpath(folder);
    auto w = Open();
    // A fixed size gives pictures of the same size on each run.
    w->resize(900, 500);
    SetText(*w, "<html>\n<body>\n<div class=\"menu\">\n  <p>text</p>\n</div>\n\n</body>\n</html>", 6, 1);
    Type(*w, "<ta");
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/markup-tags.png")));
    Key(*w, Qt::Key_Escape);
    Type(*w, "ble ");
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/markup-attributes.png")));
    Key(*w, Qt::Key_Escape);
    w->snEditor->Model().SetCaretPos(TBufferCoord{3, 3});
    PELM_TRY_EQ(w->snEditor->TextMarks().size(), 2u, 5000);
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/markup-pair.png")));
    // The settings page that holds the switches.
    w->OnSetupShown = [&](TfrSetup& d) {
        // The page shown is the one that holds the markup group. Rejecting the dialog then leaves
        // the settings unchanged.
        d.pcSetup->setCurrentWidget(d.grpMarkup->parentWidget());
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(folder + QStringLiteral("/markup-settings.png")));
        d.reject();
    };
    w->pnkServiceSetupClick();
    w->OnSetupShown = nullptr;
}

}  // namespace
}  // namespace pelm::test
