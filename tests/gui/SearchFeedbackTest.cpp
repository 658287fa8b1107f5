// What a search tells the user besides the beep: "Не найдено: «…»" and
// "Заменено: N" in the status bar; the replace prompt kept off the match; the
// search options the next dialog opens with; the help page of the dialect from
// the dialogs and the Help menu.
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "MainWindowFixture.h"
#include "ScriptedSearchPrompts.h"
#include "core/editor/TCustomCodeEdit.h"
#include "gui/app/ShellOpen.h"
#include "gui/ui/TStatusMessage.h"

namespace pelm::test {
namespace {

class SearchFeedbackTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        w_ = Start();
        w_->SetSearchPrompts(&search_);
    }
    void TearDown() override { w_.reset(); }

    TCustomCodeEdit& Editor() { return w_->snEditor->Model(); }
    void SetText(const std::string& text) {
        Editor().Lines().SetText(text);
        Editor().SetCaretPos(TBufferCoord{1, 1});
    }
    QString Message() const { return w_->barMessage->text(); }

    ScriptedSearchPrompts search_;
    std::unique_ptr<TfrMain> w_;
};

TEST_F(SearchFeedbackTest, NotFoundIsSaidBesideTheBeep) {
    SetText("alpha beta");
    EXPECT_EQ(Message(), QString());
    search_.dialogs.push_back(Fill(ToCp1251(QStringLiteral("гамма"))));
    w_->pnkSearchFindClick();
    EXPECT_EQ(search_.beeps, 1);
    EXPECT_EQ(Message(), QStringLiteral("Не найдено: «гамма»"));
    EXPECT_TRUE(w_->barMessage->Showing());
    // F3 on the window says it again; a search that finds says nothing new.
    w_->barMessage->setText(QString());
    w_->show();
    QApplication::setActiveWindow(w_.get());
    QApplication::processEvents();
    QTest::keyClick(w_->snEditor, Qt::Key_F3);
    EXPECT_EQ(search_.beeps, 2);
    EXPECT_EQ(Message(), QStringLiteral("Не найдено: «гамма»"));
    w_->barMessage->setText(QString());
    search_.dialogs.push_back(Fill("beta"));
    w_->pnkSearchFindClick();
    EXPECT_EQ(Message(), QString());
    EXPECT_EQ(Editor().SelectedText(), "beta");
}

TEST_F(SearchFeedbackTest, ReplaceRunsSayHowManyWereReplaced) {
    std::string text;
    for (int i = 0; i < 44; ++i) text += i % 4 == 3 ? "<b>x</b>\r\n" : "<b>y</b> ";
    struct Case {
        std::deque<TCodeReplaceAction> answers;
        const char* said;
        int left;  // "<b>" still in the text
    } cases[] = {
        {{raReplaceAll}, "Заменено: 44", 0},
        {{raReplace, raSkip, raReplaceAll}, "Заменено: 43", 1},
        {{raSkip, raReplace, raCancel}, "Заменено: 1", 43},
    };
    for (const Case& c : cases) {
        SetText(text);
        search_.dialogs.push_back(Fill("<b>", "<strong>"));
        search_.answers = c.answers;
        w_->pnkSearchReplaceClick();
        EXPECT_EQ(Message(), QString::fromUtf8(c.said));
        const std::string after = Editor().Lines().Text();
        int left = 0;
        for (size_t at = after.find("<b>"); at != std::string::npos; at = after.find("<b>", at + 1)) ++left;
        EXPECT_EQ(left, c.left) << c.said;
    }
    // A replace that finds nothing says so.
    search_.dialogs.push_back(Fill("<i>", "<em>"));
    w_->pnkSearchReplaceClick();
    EXPECT_EQ(Message(), QStringLiteral("Не найдено: «<i>»"));
}

// The prompt stays off the match line: below it, or above it when the screen
// has no room below (as a window manager would otherwise push it over the
// match); and its title bar counts before it has one.
TEST_F(SearchFeedbackTest, ThePromptKeepsOffTheMatch) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    w_->resize(800, 600);
    w_->move(screen.left(), screen.bottom() - 420);
    w_->show();
    QApplication::processEvents();
    const int rowHeight = Editor().RowPixelHeight();
    // The line whose row stands in the upper two thirds of the window but
    // less than a prompt's height above the foot of the screen.
    int line = 0;
    for (int row = 1; row <= Editor().VisibleRows() && !line; ++row) {
        const int y = w_->snEditor->viewport()->mapToGlobal(QPoint(0, (row - 1) * rowHeight)).y();
        const int top = w_->mapToGlobal(QPoint(0, 0)).y();
        if (y + rowHeight - top <= 600 * 2 / 3 && y + rowHeight + 4 + 66 > screen.bottom() + 1) line = row;
    }
    ASSERT_GT(line, 0);
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == line ? "needle\r\n" : "hay\r\n";
    SetText(text);
    search_.dialogs.push_back(Fill("needle", "pin"));
    search_.answers = {raSkip};
    w_->pnkSearchReplaceClick();
    ASSERT_EQ(search_.confirmPlaces.size(), 1);
    const int matchTop = w_->snEditor->viewport()->mapToGlobal(QPoint(0, (line - 1) * rowHeight)).y();
    // The prompt was never shown: its frame is taken to be the window's.
    const int frame = 66 + w_->frameGeometry().height() - w_->height();
    EXPECT_EQ(search_.confirmPlaces[0].top(), matchTop - frame - 4);
    w_->hide();

    // A dialog that has not been shown yet has no frame: the one the window
    // system will give it counts all the same.
    TConfirmReplaceDialog dialog;
    dialog.SetDecorationHint(QMargins(2, 30, 2, 2));
    dialog.PlaceNear(QRect(0, 0, 700, 600), 10, 500, 515, QStringLiteral("x"));
    EXPECT_EQ(dialog.pos().y(), 500 - (66 + 32) - 4);
}

// Every option the dialog offers comes back in the next dialog of the session,
// except the regular-expression box, which always opens unchecked.
TEST_F(SearchFeedbackTest, OptionsReturnInTheNextDialog) {
    SetText("text");
    search_.dialogs.push_back([](TTextSearchDialog& d) {
        d.SetSearchText("x");
        d.SetSearchCaseSensitive(true);
        d.SetSearchWholeWords(true);
        d.SetSearchBackwards(true);
        d.SetSearchFromCursor(true);
        d.SetSearchInSelection(true);
        d.SetSearchRegularExpression(true);
        return true;
    });
    w_->pnkSearchFindClick();
    for (bool replace : {false, true}) {
        search_.dialogs.push_back([](TTextSearchDialog& d) {
            EXPECT_TRUE(d.SearchCaseSensitive());
            EXPECT_TRUE(d.SearchWholeWords());
            EXPECT_TRUE(d.SearchBackwards());
            EXPECT_TRUE(d.SearchFromCursor());
            EXPECT_TRUE(d.SearchInSelection());
            EXPECT_FALSE(d.SearchRegularExpression());
            return false;
        });
        if (replace) w_->pnkSearchReplaceClick();
        else w_->pnkSearchFindClick();
    }
    EXPECT_TRUE(search_.dialogs.empty());
}

TEST_F(SearchFeedbackTest, HelpPageFromTheDialogsAndTheHelpMenu) {
    QList<QUrl> opened;
    ShellOpenHook() = [&](const ShellOpenPlan& plan) { opened << plan.url; };
    search_.dialogs.push_back([](TTextSearchDialog& d) {
        d.btnHelp->click();
        return false;
    });
    w_->pnkSearchFindClick();
    search_.dialogs.push_back([](TTextSearchDialog& d) {
        EXPECT_EQ(d.btnHelp->text(), QStringLiteral("?"));
        QTest::keyClick(&d, Qt::Key_F1);
        return false;
    });
    w_->pnkSearchReplaceClick();
    w_->findChild<QAction*>(QStringLiteral("pnkHelpSearch"))->trigger();
    ShellOpenHook() = nullptr;
    const QUrl page = QUrl::fromLocalFile(Path("Help/Search.html"));
    EXPECT_EQ(opened, (QList<QUrl>{page, page, page}));

    // The page documents every construct of the dialect and of the templates.
    QFile shipped(QStringLiteral(PELM_TEST_DATA "/../data/Help/Search.html"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(shipped.readAll());
    for (const char* construct :
         {"<code>.</code>", "\\d", "\\w", "\\s", "\\b", "\\A", "\\Z", "[^abc]", "[а-я]", "(…)", "a|b", "*?",
          "{n,m}", "(?i)", "(?#…)", "\\x41", "$0", "$&amp;", "\\0", "$1", "\\1", "${12}", "\\n", "\\t", "\\\\", "\\$"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(construct))) << construct;
}

}  // namespace
}  // namespace pelm::test
