// The caret's place in the status bar ("Стр N, Кол M") and "Перейти к
// строке" (Ctrl+G or a click on the panel), on the real window. The panel
// shows a new place at most once a display frame, so the checks wait for it.
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "core/editor/TCustomCodeEdit.h"
#include "gui/app/TCaretController.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/dialogs/TGoToLineDialog.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm::test {
namespace {

// Counts the layout requests a widget receives.
class LayoutCounter : public QObject {
public:
    int requests = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++requests;
        return false;
    }
};

class CaretPanelTest : public MainWindowFixture {
protected:
    std::unique_ptr<TfrMain> StartWith(int lines) {
        QByteArray text;
        for (int i = 1; i <= lines; ++i) text += "line " + QByteArray::number(i) + " of the page\n";
        auto w = Start({WriteFile("page.html", text)});
        w->resize(1000, 600);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->snEditor->setFocus();
        QApplication::processEvents();
        return w;
    }
    static QString Shown(TfrMain& w) { return w.Caret()->barCaret->text(); }
    static TCustomCodeEdit& Editor(TfrMain& w) { return w.snEditor->Model(); }
};

TEST_F(CaretPanelTest, FollowsEveryCaretMoveAndRedrawsOnlyItself) {
    auto w = StartWith(30);
    TStatusPanel* panel = w->Caret()->barCaret;
    PELM_TRY_EQ(Shown(*w), QStringLiteral("Стр 1, Кол 1"), 2000);
    // After the other panels.
    const int x = panel->mapTo(w->statusBar(), QPoint(0, 0)).x();
    EXPECT_GT(x, w->Encoding()->barEncoding->x());
    EXPECT_GT(x, w->barStatus[5]->x());
    EXPECT_EQ(panel->ShownText(), panel->text());

    // Modified once and for all, so that the modified icon does not change below.
    TypeText(*w, QStringLiteral("x"));
    QTest::keyClick(w->snEditor, Qt::Key_Home);
    QApplication::processEvents();
    LayoutCounter layouts;
    w->statusBar()->installEventFilter(&layouts);
    struct Step {
        std::function<void()> act;
        const char* shown;
    } steps[] = {
        {[&] { QTest::keyClick(w->snEditor, Qt::Key_Down); }, "Стр 2, Кол 1"},
        {[&] { QTest::keyClick(w->snEditor, Qt::Key_End); }, "Стр 2, Кол 19"},
        // Russian letters are one column each.
        {[&] { TypeText(*w, QStringLiteral("ёж")); }, "Стр 2, Кол 21"},
        {[&] { QTest::keyClick(w->snEditor, Qt::Key_Return); }, "Стр 3, Кол 1"},
        {[&] { QTest::keyClick(w->snEditor, Qt::Key_End, Qt::ControlModifier); }, "Стр 31, Кол 20"},
        {[&] { Editor(*w).SetCaretPos(TBufferCoord{7, 4}); }, "Стр 4, Кол 7"},
        // Past the end of the line the caret stands in virtual space.
        {[&] { Editor(*w).SetCaretPos(TBufferCoord{40, 5}); }, "Стр 5, Кол 40"},
    };
    for (const Step& s : steps) {
        s.act();
        QApplication::processEvents();
        PELM_TRY_EQ(Shown(*w), QString::fromUtf8(s.shown), 2000);
    }
    // A click in the text.
    const int row = Editor(*w).RowPixelHeight();
    const int cellX = Editor(*w).CellToPixels(TDisplayCoord{3, 1}).first;
    QTest::mouseClick(w->snEditor->viewport(), Qt::LeftButton, {}, QPoint(cellX + 1, row / 2));
    QApplication::processEvents();
    PELM_TRY_EQ(Shown(*w), QStringLiteral("Стр 1, Кол 3"), 2000);
    // None of it laid the status bar out anew.
    EXPECT_EQ(layouts.requests, 0);
    // A place wider than the panel widens it, and all of it shows.
    Editor(*w).Lines().SetText(std::string(123456, '\n'));
    Editor(*w).SetCaretPos(TBufferCoord{1000, 123456});
    QApplication::processEvents();
    PELM_TRY_EQ(panel->ShownText(), QStringLiteral("Стр 123456, Кол 1000"), 2000);
    w->statusBar()->removeEventFilter(&layouts);
}

TEST_F(CaretPanelTest, CtrlGGoesToLineAndColumn) {
    auto w = StartWith(150);
    struct Case {
        const char* typed;
        TBufferCoord caret;
    } cases[] = {
        {"120:5", {5, 120}},
        {"7", {1, 7}},
        {" 30 : 99 ", {20, 30}},   // the column clamps to the end of the line
        {"9999", {1, 150}},        // the line to the last one
        {"0:0", {1, 1}},
    };
    for (const Case& c : cases) {
        int shown = 0;
        w->Caret()->OnDialogShown = [&](TGoToLineDialog& d) {
            ++shown;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Перейти к строке"));
            d.edtLine->setText(QString::fromUtf8(c.typed));
            return true;
        };
        QTest::keyClick(w->snEditor, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(shown, 1) << c.typed;
        EXPECT_EQ(Editor(*w).CaretPos(), c.caret) << c.typed;
        EXPECT_FALSE(Editor(*w).HasSelection());
        // The line is in view.
        const int rowOfCaret = Editor(*w).RowOfLine(c.caret.Line);
        EXPECT_GE(rowOfCaret, Editor(*w).FirstRow());
        EXPECT_LT(rowOfCaret, Editor(*w).FirstRow() + Editor(*w).VisibleRows());
    }
    PELM_TRY_EQ(Shown(*w), QStringLiteral("Стр 1, Кол 1"), 2000);
    Editor(*w).SetCaretPos(TBufferCoord{5, 120});
    QApplication::processEvents();
    PELM_TRY_EQ(Shown(*w), QStringLiteral("Стр 120, Кол 5"), 2000);

    // A click on the panel opens the same dialog, on the caret's line.
    QString started;
    w->Caret()->OnDialogShown = [&](TGoToLineDialog& d) {
        started = d.edtLine->text();
        return false;
    };
    QTest::mouseClick(w->Caret()->barCaret, Qt::LeftButton);
    EXPECT_EQ(started, QStringLiteral("120"));
    EXPECT_EQ(Editor(*w).CaretPos(), (TBufferCoord{5, 120}));
}

// The real dialog, typed into: text that is no target keeps OK disabled,
// Enter then does nothing and Esc cancels; a target and Enter go there.
TEST_F(CaretPanelTest, TheDialogTakesTypedTargetsAndEscCancels) {
    auto w = StartWith(50);
    Editor(*w).SetCaretPos(TBufferCoord{2, 3});
    bool okEnabled = true;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TGoToLineDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->edtLine->setFocus();
        d->edtLine->selectAll();
        QTest::keyClicks(d->edtLine, QStringLiteral("12x"));
        okEnabled = d->btnOK->isEnabled();
        QTest::keyClick(d->edtLine, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->edtLine, Qt::Key_Escape);
    });
    w->pnkSearchGoToLineClick();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(Editor(*w).CaretPos(), (TBufferCoord{2, 3}));

    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TGoToLineDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->edtLine->selectAll();
        QTest::keyClicks(d->edtLine, QStringLiteral("40:4"));
        QTest::keyClick(d->edtLine, Qt::Key_Return);
    });
    w->pnkSearchGoToLineClick();
    EXPECT_EQ(Editor(*w).CaretPos(), (TBufferCoord{4, 40}));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join('\n').toStdString();
}

}  // namespace
}  // namespace pelm::test
