// SPDX-License-Identifier: MIT
#include "Snimky.h"

#include <algorithm>

namespace zorvan {

std::int64_t NejblizsiSnimek(std::int64_t cil, const TMrizka& mrizka) {
  const std::int64_t r = mrizka.Perioda;
  const std::int64_t d = cil - mrizka.Snimek + r / 2;
  // Whole periods rounded down, also for a target before the known frame.
  const std::int64_t k = d >= 0 ? d / r : -((-d + r - 1) / r);
  return mrizka.Snimek + k * r;
}

bool NaMrizce(std::int64_t predchozi, const TMrizka& mrizka) {
  if (mrizka.Perioda <= 0) return false;
  const std::int64_t odchylka = predchozi - NejblizsiSnimek(predchozi, mrizka);
  return odchylka >= -250000 && odchylka <= 250000 && predchozi != mrizka.Snimek;
}

std::int64_t CasPrekresleni(std::int64_t cil, std::int64_t ted, const TMrizka& mrizka) {
  return std::max(NejblizsiSnimek(cil, mrizka) - mrizka.Perioda / 2, ted);
}

}  // namespace zorvan
