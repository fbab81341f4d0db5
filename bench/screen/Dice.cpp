// SPDX-License-Identifier: MIT
#include "Dice.h"

#include <cmath>
#include <vector>

namespace zorvan::bench {

// Finds the dice in a screen still and reads their faces, both by testing plain pixel colours.
// LocateDice scans rows from the top for three evenly spaced white runs and subtracts the first
// die's designed position, which gives the client area's corner on screen; a failed grab or no
// match gives nullopt.
std::optional<std::pair<int, int>> LocateDice(Camera& s, const Rect& win) {
  Image img;
  if (!s.Grab(win, img)) return std::nullopt;
  for (int y = 0; y < img.h; ++y) {
    std::vector<int> runs;
    int start = -1;
    // One step past the last column, so that a run touching the right edge is also closed and
    // measured.
    for (int i = 0; i <= img.w; ++i) {
      const bool white = i < img.w && img.at(i, y) == 0xFFFFFFu;
      if (white && start < 0) start = i;
      if (!white && start >= 0) {
        if (i - start == kDie) runs.push_back(start);
        start = -1;
      }
    }
    const TZorvanPrvek& first = ZorvanPrvky[PrvekKostka1];
    for (std::size_t a = 0; a + 2 < runs.size(); ++a)
      if (runs[a + 1] - runs[a] == kDieStep && runs[a + 2] - runs[a] == 2 * kDieStep &&
          y + first.y <= img.h)
        return std::make_pair(win.x + runs[a] - first.x, win.y + y - first.y);
  }
  return std::nullopt;
}

// Face v shows v discs: count black pixels, no template needed.
Faces ReadFaces(const Image& img) {
  Faces f{};
  for (int d = 0; d < 3; ++d) {
    int black = 0;
    for (int y = 0; y < kDie; ++y) {
      const std::uint32_t* row =
          img.p + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.stride) + kDieStep * d;
      for (int xx = 0; xx < kDie; ++xx) black += (row[xx] & 0xFFFFFFu) == 0;
    }
    const double v = black / kDiscPixels;
    const long r = std::lround(v);
    // A count must lie within 0.2 of a whole disc: 2.9 reads as 3, while 2.7 also rounds to 3 but
    // is 0.3 off and gives 0.
    f[static_cast<std::size_t>(d)] =
        (r >= 1 && r <= 6 && std::fabs(v - static_cast<double>(r)) < 0.2) ? static_cast<int>(r) : 0;
  }
  return f;
}
}  // namespace zorvan::bench
