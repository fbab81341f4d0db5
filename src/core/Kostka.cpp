// SPDX-License-Identifier: MIT
#include "Kostka.h"

namespace zorvan {

// Walks the face's nine mask bits over the grid in whole pixels: a side of 150 gives steps of 37
// and radius 15.
TKostka::TKostka(int hodnota, int velikost) {
  const int d = velikost / 4;
  const int r = velikost / 10;
  SetWidth(velikost);
  SetHeight(velikost);
  // Comes after the sizing, so a blank face still has its full size.
  if (hodnota < 1 || hodnota > 6) return;

  auto& platno = Canvas();
  const TColor puvodni = platno.Brush.Color;
  platno.Brush.Color = clBlack;
  const std::int32_t maska = Masky[static_cast<std::size_t>(hodnota - 1)];
  std::int32_t bit = 0x100;
  for (int y = d; y <= 3 * d; y += d) {
    for (int x = d; x <= 3 * d; x += d) {
      if (maska & bit) {
        platno.Ellipse(x - r, y - r, x + r, y + r);
        platno.FloodFill(x, y, clBlack, fsBorder);
      }
      // Shifts for empty cells too: face 1's 0x010 comes up fifth, in the centre.
      bit >>= 1;
    }
  }
  platno.Brush.Color = puvodni;
}

TKostka::~TKostka() = default;

}  // namespace zorvan
