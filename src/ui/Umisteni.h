// SPDX-License-Identifier: MIT
// Where a window goes on the screen.
#pragma once

class QRect;
class QWidget;

namespace zorvan {

// Centres the window, frame included, on `oblast`.
void Vycentruj(QWidget& okno, const QRect& oblast);

}  // namespace zorvan
