// SPDX-License-Identifier: MIT
// Where a window goes on the screen: by its real frame, always within reach.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace zorvan {

// The frame the window manager puts around the top-level window: _NET_FRAME_EXTENTS, asked for
// before the window is first mapped where the window manager offers that; none without a window
// manager, as on a bare X server; elsewhere Qt's own guess.
QMargins Ram(QWidget& okno);

// The window's outer rectangle, frame included.
QRect VnejsiObdelnik(QWidget& okno);

// Places the window, frame included, centred on `oblast`, but never with its top-left corner
// outside its screen's available area, so that a window larger than the screen keeps its title
// and menu bar within reach.
void Vycentruj(QWidget& okno, const QRect& oblast);

}  // namespace zorvan
