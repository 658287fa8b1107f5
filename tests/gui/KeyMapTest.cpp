// What Ctrl+Y does, in both key maps, typed on the real window; the Edit menu
// names the keys of Undo and Redo as the map has them; the settings row
// switches the map at once.
#include <QAction>
#include <QComboBox>
#include <QTest>

#include "MainWindowFixture.h"
#include "core/editor/TCustomCodeEdit.h"
#include "gui/dialogs/TfrSetup.h"

namespace pelm::test {
namespace {

class KeyMapTest : public MainWindowFixture {
protected:
    std::unique_ptr<TfrMain> StartShown() {
        auto w = Start({WriteFile("list.txt", "one\ntwo\nthree")});
        w->show();
        QApplication::setActiveWindow(w.get());
        w->snEditor->setFocus();
        QApplication::processEvents();
        return w;
    }
    static void Key(TfrMain& w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(w.snEditor, key, modifiers);
    }
};

TEST_F(KeyMapTest, ClassicCtrlYDeletesTheLine) {
    auto w = StartShown();
    EXPECT_EQ(w->pnkEditUndo->text(), QStringLiteral("Отме&нить\tCtrl+Z"));
    EXPECT_EQ(w->pnkEditRedo->text(), QStringLiteral("&Повторить\tCtrl+Shift+Z"));
    TCustomCodeEdit& e = w->snEditor->Model();
    e.SetCaretPos(TBufferCoord{2, 2});
    Key(*w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("one\nthree"));
    // (moved by keys, so that the two deletions are two undo steps)
    Key(*w, Qt::Key_Right, Qt::NoModifier);
    Key(*w, Qt::Key_Right, Qt::NoModifier);
    Key(*w, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);  // to the end of the line
    EXPECT_EQ(Text(*w), QStringLiteral("one\nth"));
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("one\ntwo\nthree"));
    Key(*w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("one\nthree"));
}

TEST_F(KeyMapTest, RedoMapMakesCtrlYRedoAndCtrlShiftYDeleteTheLine) {
    WriteFile("pelm.ini", "[KeyMap]\r\nCtrlY=1\r\n");
    auto w = StartShown();
    EXPECT_EQ(w->pnkEditUndo->text(), QStringLiteral("Отме&нить\tCtrl+Z"));
    EXPECT_EQ(w->pnkEditRedo->text(), QStringLiteral("&Повторить\tCtrl+Y"));
    TCustomCodeEdit& e = w->snEditor->Model();
    TypeText(*w, QStringLiteral("x"));
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("one\ntwo\nthree"));
    Key(*w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("xone\ntwo\nthree"));
    // Nothing left to redo: Ctrl+Y changes nothing.
    Key(*w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("xone\ntwo\nthree"));
    e.SetCaretPos(TBufferCoord{2, 2});
    Key(*w, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("xone\nthree"));
}

TEST_F(KeyMapTest, TheSettingsRowSwitchesTheMapAtOnce) {
    auto w = StartShown();
    auto choose = [&](int entry) {
        w->OnSetupShown = [&](TfrSetup& d) {
            EXPECT_EQ(d.cmbCtrlY->itemText(0), QStringLiteral("Удалить строку (классическая раскладка)"));
            EXPECT_EQ(d.cmbCtrlY->itemText(1), QStringLiteral("Повторить"));
            d.cmbCtrlY->setCurrentIndex(entry);
            d.btnOKClick();
        };
        w->pnkServiceSetupClick();
        w->OnSetupShown = nullptr;
    };
    choose(1);
    EXPECT_EQ(w->pnkEditRedo->text(), QStringLiteral("&Повторить\tCtrl+Y"));
    EXPECT_TRUE(ReadFile(Path("pelm.ini")).contains("[KeyMap]\r\nCtrlY=1"));
    w->snEditor->Model().SetCaretPos(TBufferCoord{1, 2});
    Key(*w, Qt::Key_Y, Qt::ControlModifier);  // redo, with nothing to redo
    EXPECT_EQ(Text(*w), QStringLiteral("one\ntwo\nthree"));
    // The dialog opens on the map in force; back to the classic keys.
    w->OnSetupShown = [&](TfrSetup& d) {
        EXPECT_EQ(d.cmbCtrlY->currentIndex(), 1);
        d.reject();
    };
    w->pnkServiceSetupClick();
    choose(0);
    EXPECT_EQ(w->pnkEditRedo->text(), QStringLiteral("&Повторить\tCtrl+Shift+Z"));
    Key(*w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(*w), QStringLiteral("one\nthree"));
}

}  // namespace
}  // namespace pelm::test
