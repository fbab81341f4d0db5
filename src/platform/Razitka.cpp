// SPDX-License-Identifier: MIT
#include "Razitka.h"

namespace zorvan {

namespace {

std::int64_t Ns(const timespec& ts) {
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

std::optional<TSouhra> CtiSouhru(clockid_t hodiny) {
  timespec pred{}, cizi{}, po{};
  if (clock_gettime(CLOCK_MONOTONIC, &pred) != 0 || clock_gettime(hodiny, &cizi) != 0 ||
      clock_gettime(CLOCK_MONOTONIC, &po) != 0)
    return std::nullopt;
  return TSouhra{Ns(pred), Ns(cizi), Ns(po)};
}

std::int64_t NaMonotonni(std::int64_t cas, clockid_t hodiny, const TSouhra& ted) {
  if (hodiny == CLOCK_MONOTONIC) return cas;
  // The other clock was read halfway between the two monotonic reads.
  const std::int64_t stred = ted.Pred + (ted.Po - ted.Pred) / 2;
  return cas + (stred - ted.Cizi);
}

bool TRazitkaUdalosti::Poznej(std::uint64_t razitko, std::uint32_t tik, std::uint32_t realne) {
  // Every server stamps 32 bits; anything wider was made up. X's CurrentTime, 0, is no time.
  if (FZdroj == TZdroj::Nezjisteno && razitko != 0 && razitko <= UINT32_MAX) {
    const auto r = static_cast<std::uint32_t>(razitko);
    // Unsigned differences: a stamp after the read comes out near 2^32, above every age.
    if (tik - r < Stari)
      FZdroj = TZdroj::Monotonni;
    else if (realne - r < Stari)
      FZdroj = TZdroj::Realne;
  }
  return FZdroj != TZdroj::Nezjisteno;
}

std::optional<std::uint32_t> TRazitkaUdalosti::NaTiky(std::uint64_t razitko, std::uint32_t tik,
                                                      std::uint32_t realne) {
  if (!Poznej(razitko, tik, realne) || razitko == 0 || razitko > UINT32_MAX) return std::nullopt;
  const auto r = static_cast<std::uint32_t>(razitko);
  if (FZdroj == TZdroj::Monotonni) {
    if (tik - r < 0x80000000u) return r;
  } else if (realne - r < 0x80000000u) {
    return tik - (realne - r);
  }
  return std::nullopt;
}

std::uint32_t RealneMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace zorvan
