// SPDX-License-Identifier: MIT
#include "Bitmapa.h"

#include <algorithm>
#include <utility>

namespace zorvan {

// Keeps a black-and-white picture packed eight pixels to a byte and draws ellipses and flood fills
// on it. The canvas holds only a reference to its bitmap plus pen and brush, so drawing reads and
// writes pixels through the bitmap's bounds-checked accessors. Copying leaves the canvas out
// because it would still point at the source bitmap.
TBitmap::TBitmap(const TBitmap& jiny)
    : FSirka(jiny.FSirka), FVyska(jiny.FVyska), FBity(jiny.FBity) {}

TBitmap& TBitmap::operator=(const TBitmap& jiny) {
  if (this != &jiny) {
    FSirka = jiny.FSirka;
    FVyska = jiny.FVyska;
    FBity = jiny.FBity;
  }
  return *this;
}

TBitmap::~TBitmap() = default;

TCanvas& TBitmap::Canvas() {
  if (!FPlatno) FPlatno.reset(new TCanvas(*this));
  return *FPlatno;
}

void TBitmap::Rozmer(int sirka, int vyska) {
  sirka = std::max(sirka, 0);
  vyska = std::max(vyska, 0);
  const std::size_t rozpeti = (static_cast<std::size_t>(sirka) + 7) / 8;
  // Rows are padded to whole bytes, so 9 pixels take 2 bytes. The zero fill makes new pixels
  // white.
  std::vector<std::uint8_t> nove(rozpeti * static_cast<std::size_t>(vyska), 0);
  const int w = std::min(sirka, FSirka);
  for (int y = 0; y < std::min(vyska, FVyska); ++y)
    for (int x = 0; x < w; ++x)
      if (Cerny(x, y)) nove[static_cast<std::size_t>(y) * rozpeti + x / 8] |= 0x80 >> (x % 8);
  // The size changes only after the copy, since Cerny above still reads the old buffer by the old
  // width and height.
  FSirka = sirka;
  FVyska = vyska;
  FBity = std::move(nove);
}

bool TBitmap::Cerny(int x, int y) const {
  if (x < 0 || y < 0 || x >= FSirka || y >= FVyska) return false;
  return (Radek(y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

void TBitmap::Nastav(int x, int y, bool cerny) {
  if (x < 0 || y < 0 || x >= FSirka || y >= FVyska) return;
  auto& bajt = FBity[static_cast<std::size_t>(y) * Rozpeti() + x / 8];
  // The leftmost pixel is the top bit: x = 10 gives byte 1, mask 0x20.
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  bajt = cerny ? (bajt | bit) : (bajt & ~bit);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  const std::int64_t w = X2 - X1, h = Y2 - Y1;
  // An empty box draws nothing; without this, a zero width or height would cancel terms of the
  // ellipse test.
  if (w == 0 || h == 0) return;
  // Doubled coordinates keep the centre test in integers.
  const auto uvnitr = [&](int x, int y) {
    if (x < X1 || x >= X2 || y < Y1 || y >= Y2) return false;
    const std::int64_t dx = 2 * static_cast<std::int64_t>(x) + 1 - X1 - X2;
    const std::int64_t dy = 2 * static_cast<std::int64_t>(y) + 1 - Y1 - Y2;
    // The ellipse equation multiplied out to avoid division. In a 4 by 4 box from 0, pixel (0, 0)
    // has dx = dy = -3 and 288 > 256, so it is out; (1, 0) gives 160 and is in.
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
  };
  const bool pero = TBitmap::JeCerna(Pen.Color);
  const bool stetec = TBitmap::JeCerna(Brush.Color);
  const int x0 = std::max(X1, 0), x1 = std::min(X2, FBitmap.Width());
  const int y0 = std::max(Y1, 0), y1 = std::min(Y2, FBitmap.Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!uvnitr(x, y)) continue;
      // Neighbours are tested against the shape, not the bitmap, so an ellipse cut off by the
      // bitmap's edge gets no false rim there.
      const bool okraj =
          !uvnitr(x - 1, y) || !uvnitr(x + 1, y) || !uvnitr(x, y - 1) || !uvnitr(x, y + 1);
      FBitmap.Nastav(x, y, okraj ? pero : stetec);
    }
}

void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  const int w = FBitmap.Width(), h = FBitmap.Height();
  if (X < 0 || Y < 0 || X >= w || Y >= h) return;
  const bool barva = TBitmap::JeCerna(Color);
  const bool stetec = TBitmap::JeCerna(Brush.Color);
  const auto patri = [&](int x, int y) {
    const bool c = FBitmap.Cerny(x, y);
    return FillStyle == fsSurface ? c == barva : c != barva;
  };
  if (!patri(X, Y)) return;
  std::vector<bool> videno(static_cast<std::size_t>(w) * h, false);
  std::vector<std::pair<int, int>> zasobnik{{X, Y}};
  // Pixels are marked when pushed, so each enters the stack at most once. The colour test alone
  // would not end the fill, as a painted pixel can still match.
  videno[static_cast<std::size_t>(Y) * w + X] = true;
  while (!zasobnik.empty()) {
    const auto [x, y] = zasobnik.back();
    zasobnik.pop_back();
    FBitmap.Nastav(x, y, stetec);
    const std::pair<int, int> sousede[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : sousede) {
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      auto&& v = videno[static_cast<std::size_t>(ny) * w + nx];
      if (v || !patri(nx, ny)) continue;
      v = true;
      zasobnik.emplace_back(nx, ny);
    }
  }
}

}  // namespace zorvan
