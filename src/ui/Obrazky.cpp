// SPDX-License-Identifier: MIT
#include "Obrazky.h"

#include <QPainter>

#include <cstring>

namespace zorvan {

QImage NaObrazek(const TBitmap& b) {
  QImage obr(b.Width(), b.Height(), QImage::Format_Mono);
  obr.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < b.Height(); ++y) std::memcpy(obr.scanLine(y), b.Radek(y), b.Rozpeti());
  return obr;
}

void TImage::SetPicture(const QPixmap& obrazek) {
  FObrazek = obrazek;  // shared, not copied: a throw costs no allocation
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter malir(this);
  malir.setRenderHint(QPainter::SmoothPixmapTransform, false);
  malir.drawPixmap(QRect(QPoint(0, 0), FObrazek.deviceIndependentSize().toSize()), FObrazek);
}

TBitmap HlavniIkona() {
  TBitmap ikona;
  ikona.SetMonochrome(true);
  ikona.SetWidth(32);
  ikona.SetHeight(32);
  for (int i = 0; i < 32; ++i) {
    ikona.Nastav(i, 0, true);
    ikona.Nastav(i, 31, true);
    ikona.Nastav(0, i, true);
    ikona.Nastav(31, i, true);
  }
  auto& platno = ikona.Canvas();
  platno.Brush.Color = clBlack;
  platno.Ellipse(21, 3, 29, 11);
  platno.Ellipse(12, 12, 20, 20);
  platno.Ellipse(3, 21, 11, 29);
  return ikona;
}

}  // namespace zorvan
