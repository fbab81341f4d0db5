// SPDX-License-Identifier: MIT
#include "Umisteni.h"

#include <QRect>
#include <QWidget>

namespace zorvan {

void Vycentruj(QWidget& okno, const QRect& oblast) {
  // move() places the frame's corner, so the frame's size counts; 300 wide on 200 starts 50 left
  // of it.
  const QSize ram = okno.frameGeometry().size();
  okno.move(oblast.x() + (oblast.width() - ram.width()) / 2,
            oblast.y() + (oblast.height() - ram.height()) / 2);
}

}  // namespace zorvan
