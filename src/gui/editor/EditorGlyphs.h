#pragma once
// The pictures the editor's gutter draws: the ten bookmark images (16 x 16
// logical pixels, one digit each) and the glyph of a wrapped row (10 x 10), each
// drawn for the device pixel ratio of the screen they are shown on, so they stay
// crisp at 150 % and 200 %.
#include <QPixmap>

namespace pelm {

// The bookmark image for n in 0..9; a null pixmap otherwise.
QPixmap BookmarkImage(int n, qreal dpr = 1.0);
QPixmap WrapGlyph(qreal dpr = 1.0);

}  // namespace pelm
