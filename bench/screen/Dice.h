// SPDX-License-Identifier: MIT
// The dice read off the screen, on any display server: face v shows v discs, so counting black
// pixels reads a face with no template.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "Geometrie.h"
#include "Screen.h"

namespace zorvan::bench {

constexpr int kDie = ZorvanKostka;
constexpr int kDieStep = ZorvanKostkaKrok;
constexpr double kDiscPixels = 3.14159265 * (kDie / 10) * (kDie / 10);  // a pip, as a die draws it

using Faces = std::array<int, 3>;  // 1..6, 0 where a die cannot be read

// The client area's top left on screen, found from the dice: the first row with three runs of
// exactly a die's width of white pixels, a die's step apart (the dice tops carry no pips).
// Covers the menu bar.
std::optional<std::pair<int, int>> LocateDice(Camera& s, const Rect& win);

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
  Rect dice() const {
    const TZorvanPrvek& a = ZorvanPrvky[PrvekKostka1];
    return {ox + a.x, oy + a.y, ZorvanPrvky[PrvekKostka3].x + kDie - a.x, kDie};
  }
  // The middle of a designed part (PrvekStart, ...) on screen.
  int cx(int part) const { return ox + ZorvanPrvky[part].x + ZorvanPrvky[part].w / 2; }
  int cy(int part) const { return oy + ZorvanPrvky[part].y + ZorvanPrvky[part].h / 2; }
};

}  // namespace zorvan::bench
