// SPDX-License-Identifier: MIT
#include "PlocheEdit.h"

#include <QPainter>

namespace zorvan {

TPlocheEdit::TPlocheEdit(QWidget* rodic) : QLineEdit(rodic) {
  setFrame(false);
  setTextMargins(1, 1, 1, 1);
}

void TPlocheEdit::SetColor(const QColor& barva) {
  QPalette paleta = palette();
  paleta.setColor(QPalette::Base, barva);
  paleta.setColor(QPalette::Text, Qt::black);
  setPalette(paleta);
}

void TPlocheEdit::paintEvent(QPaintEvent* udalost) {
  QPainter malir(this);
  malir.fillRect(rect(), palette().color(QPalette::Base));
  malir.end();
  QLineEdit::paintEvent(udalost);
  malir.begin(this);
  malir.setPen(Qt::black);
  malir.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace zorvan
