// SPDX-License-Identifier: MIT
#include "PlocheEdit.h"

#include <QPainter>

#include <algorithm>

#include "Obrazky.h"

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
  // The frame in the device's pixels, on the widget's own edge, so that no fractional scale cuts
  // a side of it off.
  malir.begin(this);
  const QRect r = VPixelech(malir, rect());
  const int s = std::max(1, qRound(devicePixelRatioF()));
  for (const QRect& strana :
       {QRect(r.left(), r.top(), r.width(), s), QRect(r.left(), r.bottom() - s + 1, r.width(), s),
        QRect(r.left(), r.top(), s, r.height()), QRect(r.right() - s + 1, r.top(), s, r.height())})
    malir.fillRect(strana, Qt::black);
}

}  // namespace zorvan
