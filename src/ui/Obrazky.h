// SPDX-License-Identifier: MIT
// Pictures for Qt: the monochrome bitmaps as images, and the application icon.
#pragma once

#include <QImage>

#include "Bitmapa.h"

namespace zorvan {

// One bit per pixel, black and white, the same pixels.
QImage NaObrazek(const TBitmap& bitmapa);

// MAINICON: a 32 x 32 die with three pips on the diagonal from top right to bottom left.
TBitmap HlavniIkona();

}  // namespace zorvan
