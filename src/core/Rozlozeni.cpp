// SPDX-License-Identifier: MIT
#include "Rozlozeni.h"

#include <algorithm>

#include "Geometrie.h"

namespace zorvan {

namespace {

int X(int prvek) {
  return ZorvanPrvky[prvek].x;
}

}  // namespace

// Four groups are centred, each at least at its designed place: the dice, the verdict with the
// time above it, the statistics, and the buttons with the file row under them.
TRozlozeni Rozmisti(int W, int sirkaTrefy, int sirkaBoxu, int sirkaTrojice) {
  const int sirkaKostek = 2 * ZorvanKostkaKrok + ZorvanKostka;
  // Halves truncate toward zero, and the bounds compare signed, as designed.
  const int a = std::max((W - sirkaKostek) / 2, X(PrvekKostka1));
  const int b = std::max((W - sirkaTrefy) / 2, X(PrvekTrefa));
  const int c = std::max((W - sirkaBoxu) / 2, X(PrvekBoxStatist));
  const int d = std::max((W - sirkaTrojice) / 2, X(PrvekTrojice));
  const auto odTrefy = [b](int prvek) { return b + X(prvek) - X(PrvekTrefa); };
  const auto odTrojice = [d](int prvek) { return d + X(prvek) - X(PrvekTrojice); };
  return TRozlozeni{{a, a + ZorvanKostkaKrok, a + 2 * ZorvanKostkaKrok},
                    b,
                    odTrefy(PrvekLabel5),
                    odTrefy(PrvekAktCas),
                    c,
                    d,
                    odTrojice(PrvekStart),
                    odTrojice(PrvekStop),
                    odTrojice(PrvekSoubor),
                    odTrojice(PrvekUkladat),
                    odTrojice(PrvekLabel1),
                    odTrojice(PrvekVyber)};
}

}  // namespace zorvan
