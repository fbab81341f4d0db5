// SPDX-License-Identifier: MIT
// The dice read off the screen, on any display server: face v shows v discs, so counting black
// pixels reads a face with no template.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "Obrazovka.h"

namespace zorvan::bench {

constexpr int kDie = 150;
constexpr double kDiscPixels = 706.9;  // a disc of radius 15

using Faces = std::array<int, 3>;  // 1..6, 0 where a die cannot be read

// The client area's top left on screen, found from the dice: the first row with three runs of
// exactly 150 white pixels, 200 apart (the dice tops carry no pips). Covers the menu bar.
std::optional<std::pair<int, int>> LocateDice(TObrazovka& s, const Rect& win);

// `img` is the dice row, as Layout::dice() gives it.
Faces ReadFaces(const Image& img);

inline bool Valid(const Faces& f) {
  return f[0] && f[1] && f[2];
}
inline bool Triple(const Faces& f) {
  return Valid(f) && f[0] == f[1] && f[1] == f[2];
}

// The window's parts on screen, from the client area's top left.
struct Layout {
  int ox = 0, oy = 0;
  Rect dice() const { return {ox + 75, oy + 60, 550, kDie}; }
  int cx(int x) const { return ox + x; }
  int cy(int y) const { return oy + y; }
};

}  // namespace zorvan::bench
