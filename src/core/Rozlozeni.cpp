// SPDX-License-Identifier: MIT
#include "Rozlozeni.h"

#include <algorithm>

namespace zorvan {

TRozlozeni Rozmisti(int W, int sirkaTrefy, int sirkaBoxu, int sirkaTrojice) {
  // Halves truncate toward zero, and the bounds compare signed, as designed.
  const int a = std::max((W - 550) / 2, 75);
  const int b = std::max((W - sirkaTrefy) / 2, 265);
  const int c = std::max((W - sirkaBoxu) / 2, 225);
  const int d = std::max((W - sirkaTrojice) / 2, 312);
  return TRozlozeni{{a, a + 200, a + 400},
                    b,
                    b + 39,
                    b + 85,
                    c,
                    d,
                    d - 112,
                    d + 112,
                    d - 112,
                    d - 280,
                    d - 160,
                    d + 208};
}

}  // namespace zorvan
