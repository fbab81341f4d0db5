// SPDX-License-Identifier: MIT
// The picture of one die face.
#pragma once

#include <array>
#include <cstdint>

#include "Bitmapa.h"
#include "Geometrie.h"

namespace zorvan {

// Pips of faces 1 to 6 on the 3 x 3 grid, bit 8 the top-left cell, bit 0 the bottom-right one.
inline constexpr std::array<std::int32_t, 6> Masky = {ZORVAN_MASKY};

class TKostka : public TBitmap {
 public:
  // A face value outside 1 to 6 gives a blank face.
  TKostka(int hodnota, int velikost);
  ~TKostka() override;
};

}  // namespace zorvan
