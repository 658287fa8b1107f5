// The program's icon set: every toolbar button and every command named in the
// icon table shows a picture of our own (never the desktop theme's), drawn
// sharp at 100, 150 and 200 %, and in the palette's text colour.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>

#include <set>

#include "MainWindowFixture.h"
#include "gui/app/StatusIcons.h"
#include "gui/editor/EditorGlyphs.h"
#include "gui/ui/Icons.h"

namespace pelm::test {
namespace {

using IconSetTest = MainWindowFixture;

// Gives the object's name as a std::string for failure messages. It is empty for an unnamed
// object, and the toolbar loop then uses the button's name instead.
std::string Name(const QObject* o) { return o->objectName().toStdString(); }

// The pixels of an image that are at least half covered.
int Opaque(const QImage& image) {
    // Counts pixels with alpha of 128 or more. A count above zero is the proof that something was
    // drawn: a pixmap of the right size that stays fully transparent gives 0 and fails.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128) ++n;
    return n;
}

// The names go into a std::set, so a picture shared by several commands is checked once. The two
// names added by hand are checked even if the table never lists them.
TEST_F(IconSetTest, EveryTableIconIsInTheResourcesAndDrawsAtEveryScale) {
    std::set<std::string> names;
    for (const auto& [command, icon] : CommandIconTable()) names.insert(icon);
    names.insert("go-jump");
    names.insert("bookmark-new");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const QIcon icon = PelmIcon(QString::fromStdString(name));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(PelmIconName(icon), QString::fromStdString(name));
        // QIcon::name is set only for icons taken from the desktop theme, so an empty name shows
        // the picture comes from the program's own resources.
        EXPECT_TRUE(icon.name().isEmpty()) << "an icon of the set must not name a theme icon";
        for (int size : {16, 22}) {
            for (qreal dpr : {1.0, 1.5, 2.0}) {
                const QPixmap pm = icon.pixmap(QSize(size, size), dpr);
                // Expected edge in device pixels: 16 at 1.5 gives 24, and 22 at 1.5 gives 33.
                // Every case is integral here, so qRound changes nothing.
                const int pixels = qRound(size * dpr);
                EXPECT_EQ(pm.size(), QSize(pixels, pixels)) << size << " at " << dpr;
                // The ratio must be the one asked for, so that the pixmap paints at its logical
                // size and not at its pixel size.
                EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), dpr);
                EXPECT_GT(Opaque(pm.toImage()), 0) << size << " at " << dpr << ": nothing drawn";
            }
        }
    }
    // The lookup recognises only icons of the set. An unknown name gives a null icon, and a theme
    // icon or a style's standard icon gives an empty name.
    EXPECT_TRUE(PelmIcon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_TRUE(PelmIconName(QIcon::fromTheme(QStringLiteral("edit-cut"))).isEmpty());
    EXPECT_TRUE(PelmIconName(QApplication::style()->standardIcon(QStyle::SP_FileIcon)).isEmpty());
}

TEST_F(IconSetTest, EveryToolbarButtonAndTableCommandShowsAnIconOfTheSet) {
    auto w = Start();
    // Toolbar buttons: the actions and the drop-down buttons of both toolbars.
    for (QToolBar* bar : {w->tbxStandart, w->tbxTags}) {
        int buttons = 0;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            QIcon icon = a->icon();
            std::string what = Name(a);
            // A drop-down button may carry its picture on the QToolButton rather than on its
            // action. qobject_cast yields null for any other widget, and then only the action is
            // checked.
            if (auto* wa = bar->widgetForAction(a); auto* button = qobject_cast<QToolButton*>(wa)) {
                if (icon.isNull()) icon = button->icon();
                if (what.empty()) what = Name(button);
            }
            EXPECT_FALSE(PelmIconName(icon).isEmpty()) << Name(bar) << ": " << what << " has no icon of the set";
            ++buttons;
        }
        // A floor of six buttons makes an empty toolbar fail instead of passing because the loop
        // never ran.
        EXPECT_GE(buttons, 6) << Name(bar);
    }
    // Every command of the table that the main window has.
    std::set<QString> table;
    for (const auto& [command, icon] : CommandIconTable()) table.insert(QLatin1String(command));
    int found = 0;
    for (QAction* a : w->findChildren<QAction*>()) {
        const QString name = a->objectName();
        // Actions whose names begin with pnkBm are checked as well as those named in the table.
        if (!table.count(name) && !name.startsWith(QLatin1String("pnkBm"))) continue;
        ++found;
        EXPECT_FALSE(PelmIconName(a->icon()).isEmpty()) << Name(a);
    }
    // A menu shows in its parent through its menuAction, so the picture is read from that action.
    // The menu itself is matched by its object name.
    for (QMenu* m : w->findChildren<QMenu*>()) {
        if (!table.count(m->objectName())) continue;
        ++found;
        EXPECT_FALSE(PelmIconName(m->menuAction()->icon()).isEmpty()) << Name(m);
    }
    // Without this floor, a name match that found nothing would pass with no checks made.
    EXPECT_GE(found, 90);
    // The two buttons of the tag panel.
    for (const char* name : {"btnTagInsert", "btnTagHelp"}) {
        auto* button = w->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(PelmIconName(button->icon()).isEmpty()) << name;
    }
}

TEST_F(IconSetTest, IconsTakeThePalettesTextColour) {
    const QPalette original = QApplication::palette();
    const QIcon icon = PelmIcon(QStringLiteral("format-text-bold"));
    // Keeps the colour of the last fully opaque pixel in scan order. If no pixel is fully opaque,
    // the result is an invalid QColor, which fails both comparisons.
    auto darkest = [&] {
        const QImage image = icon.pixmap(QSize(22, 22), 1.0).toImage();
        QColor ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) ink = image.pixelColor(x, y);
        return ink;
    };
    QPalette light = original;
    light.setColor(QPalette::Active, QPalette::WindowText, QColor(0x10, 0x20, 0x30));
    // The same QIcon is asked for a fresh pixmap after each change. So the ink must follow the
    // palette in force at drawing time, not the one in force when the icon was made.
    QApplication::setPalette(light);
    EXPECT_EQ(darkest(), QColor(0x10, 0x20, 0x30));
    QPalette dark = original;
    dark.setColor(QPalette::Active, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    EXPECT_EQ(darkest(), QColor(0xee, 0xee, 0xee));
    // Puts the original palette back so that later tests in the process are not drawn in the test
    // colours.
    QApplication::setPalette(original);
}

// The gutter's glyphs and the status icons are drawn for the screen's pixel
// ratio: as many device pixels as the ratio asks, the same logical size.
TEST(DrawnGlyphs, FollowTheDevicePixelRatio) {
    // Each case has a name for messages, a drawing function that takes the ratio, and the logical
    // edge length.
    struct Case {
        const char* what;
        QPixmap (*draw)(qreal);
        int logical;
    };
    const Case cases[] = {
        {"bookmark 3", [](qreal dpr) { return BookmarkImage(3, dpr); }, 16},
        {"wrap glyph", [](qreal dpr) { return WrapGlyph(dpr); }, 10},
        {"modified icon", [](qreal dpr) { return StatusIcon(true, dpr); }, 16},
        {"unmodified icon", [](qreal dpr) { return StatusIcon(false, dpr); }, 16},
    };
    for (const Case& c : cases) {
        for (qreal dpr : {1.0, 1.5, 2.0}) {
            const QPixmap pm = c.draw(dpr);
            // qCeil rounds a fractional edge up. Here 10 at 1.5 gives 15 pixels and 16 at 2.0
            // gives 32.
            EXPECT_EQ(pm.size(), QSize(qCeil(c.logical * dpr), qCeil(c.logical * dpr))) << c.what << " at " << dpr;
            // The device-independent size is the pixel size divided by the ratio: 15 pixels at 1.5
            // are back to 10.
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(c.logical, c.logical)) << c.what << " at " << dpr;
            EXPECT_GT(Opaque(pm.toImage()), 0) << c.what << " at " << dpr;
        }
    }
    // Bookmark number 10 yields a null pixmap, while number 3 above draws.
    EXPECT_TRUE(BookmarkImage(10, 2.0).isNull());
}

}  // namespace
}  // namespace pelm::test
