// SPDX-License-Identifier: MIT
#include "Nahoda.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zorvan {

namespace {

// Produces pseudo-random 31-bit numbers with the xoshiro256** generator, whose state comes from
// the caller or from the kernel's entropy. Each draw scrambles one state word for the result and
// then advances the whole state, so equal starting states give equal sequences.
constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// splitmix64 spreads a poor seed over the whole state.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

TXoshiro::TXoshiro(const TStav& stav) : FStav(stav) {
  // An all-zero state would yield zeros for ever, so it is replaced by a fixed nonzero one.
  if (FStav == TStav{}) {
    std::uint64_t s = 0;
    for (auto& w : FStav) w = SplitMix(s);
  }
}

TXoshiro TXoshiro::ZEntropie() {
  TStav stav{};
  auto* p = reinterpret_cast<unsigned char*>(stav.data());
  std::size_t mame = 0;
  while (mame < sizeof stav) {
    const ssize_t n = getrandom(p + mame, sizeof stav - mame, 0);
    if (n > 0) {
      // getrandom may deliver fewer bytes than asked; the loop continues behind them and retries
      // after a signal.
      mame += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (mame < sizeof stav) {
    // No entropy source: the clock still keeps two runs apart.
    std::uint64_t s =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // XOR keeps whatever entropy did arrive.
    for (auto& w : stav) w ^= SplitMix(s);
  }
  return TXoshiro(stav);
}

std::int32_t TXoshiro::Lrand() {
  const std::uint64_t vysledek = Rotl(FStav[1] * 5, 7) * 9;
  const std::uint64_t t = FStav[1] << 17;
  FStav[2] ^= FStav[0];
  FStav[3] ^= FStav[1];
  FStav[1] ^= FStav[2];
  FStav[0] ^= FStav[3];
  FStav[2] ^= t;
  FStav[3] = Rotl(FStav[3], 45);
  // Keeps the top 31 bits, so the result is never negative.
  return static_cast<std::int32_t>(vysledek >> 33);
}

}  // namespace zorvan
