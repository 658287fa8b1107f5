#pragma once
// The two icons of status panel 0: the document is modified (an orange pencil
// mark on a page) or not (a plain page with a green tick).
#include <QPixmap>

namespace pelm {

// 16 x 16 logical pixels, drawn for the device pixel ratio `dpr`.
QPixmap StatusIcon(bool modified, qreal dpr = 1.0);

}  // namespace pelm
