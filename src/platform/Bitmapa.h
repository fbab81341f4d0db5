// SPDX-License-Identifier: MIT
// A monochrome bitmap with the drawing operations the die faces need.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zorvan {

// 0x00BBGGRR, as the window toolkit's colours are given.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;

constexpr int Cervena(TColor c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int Zelena(TColor c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int Modra(TColor c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

enum TFillStyle { fsSurface = 0, fsBorder = 1 };

class TBitmap;

struct TBrush {
  TColor Color = clWhite;
};
struct TPen {
  TColor Color = clBlack;
};

class TCanvas {
 public:
  TBrush Brush;
  TPen Pen;

  // The ellipse inscribed in the box whose right and bottom edges are excluded: a pixel belongs
  // to it when its centre lies inside. Its rim (pixels with a 4-neighbour outside) takes the pen,
  // the rest the brush.
  void Ellipse(int X1, int Y1, int X2, int Y2);
  // 4-connected. fsSurface fills the area of `Color` that holds (X, Y); fsBorder fills outward
  // from (X, Y) up to pixels of `Color`, and nothing when (X, Y) is of that colour.
  void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle);

 private:
  friend class TBitmap;
  explicit TCanvas(TBitmap& bitmap) : FBitmap(bitmap) {}
  TBitmap& FBitmap;
};

// One bit per pixel. Colours map to the nearer of black and white.
class TBitmap {
 public:
  TBitmap() = default;
  // A copy takes the pixels, not the canvas.
  TBitmap(const TBitmap& jiny);
  TBitmap& operator=(const TBitmap& jiny);
  virtual ~TBitmap();

  int Width() const { return FSirka; }
  int Height() const { return FVyska; }
  // New pixels are white; pixels inside both sizes are kept.
  void SetWidth(int sirka) { Rozmer(sirka, FVyska); }
  void SetHeight(int vyska) { Rozmer(FSirka, vyska); }

  // Created on first use.
  TCanvas& Canvas();
  bool HasCanvas() const { return FPlatno != nullptr; }

  bool Cerny(int x, int y) const;
  void Nastav(int x, int y, bool cerny);
  TColor Pixel(int x, int y) const { return Cerny(x, y) ? clBlack : clWhite; }
  static bool JeCerna(TColor c) { return Cervena(c) + Zelena(c) + Modra(c) < 3 * 128; }

  // Row y packed most significant bit first, a set bit black, (Width + 7) / 8 bytes.
  const std::uint8_t* Radek(int y) const {
    return FBity.data() + static_cast<std::size_t>(y) * Rozpeti();
  }
  std::size_t Rozpeti() const { return (static_cast<std::size_t>(FSirka) + 7) / 8; }

 private:
  void Rozmer(int sirka, int vyska);

  int FSirka = 0;
  int FVyska = 0;
  std::vector<std::uint8_t> FBity;
  std::unique_ptr<TCanvas> FPlatno;
};

}  // namespace zorvan
