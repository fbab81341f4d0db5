// SPDX-License-Identifier: MIT
#include "Obrazky.h"

#include <QPaintEngine>
#include <QPainter>

#include <cstdlib>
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

QRect VPixelech(QPainter& malir, const QRect& r) {
  const QTransform t = malir.deviceTransform();
  const QRectF z = t.mapRect(QRectF(r));
  QRect v(QPoint(qRound(z.left()), qRound(z.top())),
          QPoint(qRound(z.right()) - 1, qRound(z.bottom()) - 1));
  // Qt rounds the widget's place and size apart, which can differ from the edges' rounding by a
  // pixel: an edge within one pixel of the clip's is the clip's.
  if (const QPaintEngine* s = malir.paintEngine(); s && !s->systemClip().isEmpty()) {
    const QRect c = s->systemClip().boundingRect();
    if (std::abs(c.left() - v.left()) <= 1) v.setLeft(c.left());
    if (std::abs(c.top() - v.top()) <= 1) v.setTop(c.top());
    if (std::abs(c.right() - v.right()) <= 1) v.setRight(c.right());
    if (std::abs(c.bottom() - v.bottom()) <= 1) v.setBottom(c.bottom());
  }
  malir.setWorldTransform(t.inverted(), true);
  return v;
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter malir(this);
  const QRect cil = VPixelech(malir, rect());
  const QSize velikost = FObrazek.size();
  if (std::abs(velikost.width() - cil.width()) <= 1 &&
      std::abs(velikost.height() - cil.height()) <= 1) {
    // Drawn for this scale: pixel for pixel, a pixel of white where Qt's rounding gives one more.
    malir.fillRect(cil, Qt::white);
    malir.drawPixmap(QRect(cil.topLeft(), velikost), FObrazek);
    return;
  }
  // Drawn for another scale: the nearest pixel, never smoothed.
  malir.setRenderHint(QPainter::SmoothPixmapTransform, false);
  malir.drawPixmap(cil, FObrazek);
}

TBitmap HlavniIkona() {
  TBitmap ikona;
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
