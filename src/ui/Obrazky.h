// SPDX-License-Identifier: MIT
// Pictures for Qt: the monochrome bitmaps as images, and the application icon.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "Bitmapa.h"

namespace zorvan {

// One bit per pixel, black and white, the same pixels.
QImage NaObrazek(const TBitmap& bitmapa);

// An image control: shows its picture as stored, at any scale pixel for pixel, never smoothed,
// so that a die stays sharp on a high-density screen.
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
