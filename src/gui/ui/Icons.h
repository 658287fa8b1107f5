#pragma once
// The program's own icon set: monochrome SVG icons drawn for 16 and 22 pixels
// (Breeze's action icons, copied into the resources, and a few of our own for
// what Breeze lacks: headings, paragraph, comment). Every menu item, toolbar
// button and window toolbar takes its picture from here, never from the
// desktop's icon theme, so the program looks the same on every desktop.
//
// The icons are drawn on demand at the device's pixel ratio (crisp at 150 % and
// 200 %) in the palette's text colour, so they follow a dark theme too.
#include <QIcon>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace pelm {

// The icon of that name ("edit-cut", "pelm-h1" ...); a null icon for a name the
// set does not hold.
QIcon PelmIcon(const QString& name);

// The name an icon made by PelmIcon was made from; empty for any other icon
// (a theme icon, a style's standard icon, a null icon).
QString PelmIconName(const QIcon& icon);

// Object name of a command (action, submenu or toolbar button) and the name of
// its icon in the set.
const std::vector<std::pair<const char*, const char*>>& CommandIconTable();

// Gives every command of the window named in the table its icon: actions by
// object name, submenus through their menu action, toolbar buttons by their
// own name or as "tbx" + the name of the submenu they drop down.
void ApplyCommandIcons(QWidget* window);

}  // namespace pelm
