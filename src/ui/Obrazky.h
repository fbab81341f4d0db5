// SPDX-License-Identifier: MIT
// Pictures for Qt: the monochrome bitmaps as images, and the application icon.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "Bitmapa.h"

class QPainter;

namespace zorvan {

// One bit per pixel, black and white, the same pixels.
QImage NaObrazek(const TBitmap& bitmapa);

// Turns the painter to the device's own pixels and gives the widget's rectangle `r` in them,
// edge for edge where Qt clips the widget. At a fractional scale a line or a picture placed in
// logical pixels can fall half a pixel outside the widget and be cut off.
QRect VPixelech(QPainter& malir, const QRect& r);

// An image control: shows its picture pixel for pixel in the device's pixels, never scaled
// where it has the device's size, so that a die drawn at that size stays sharp at any scale.
class TImage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  void SetPicture(const QPixmap& obrazek);
  const QPixmap& Picture() const { return FObrazek; }

 protected:
  void paintEvent(QPaintEvent* udalost) override;

 private:
  QPixmap FObrazek;
};

// MAINICON: a 32 x 32 die with three pips on the diagonal from top right to bottom left.
TBitmap HlavniIkona();

}  // namespace zorvan
