// SPDX-License-Identifier: MIT
// The pseudo-random generator shared by every draw.
#pragma once

#include <array>
#include <cstdint>

namespace zorvan {

class TGenerator {
 public:
  virtual ~TGenerator() = default;
  // The next value of the sequence, 0 to 2^31 - 1.
  virtual std::int32_t Lrand() = 0;
};

// xoshiro256**: 256 bits of state, passes BigCrush and PractRand, and needs nothing but shifts.
// Its top 31 bits are the value; taken modulo 6 the bias is below 1e-9.
class TXoshiro final : public TGenerator {
 public:
  using TStav = std::array<std::uint64_t, 4>;
  // A fixed state, for tests. An all-zero state would stay zero, so it is replaced.
  explicit TXoshiro(const TStav& stav);
  // The state drawn from the system's entropy source.
  static TXoshiro ZEntropie();

  std::int32_t Lrand() override;

 private:
  TStav FStav;
};

}  // namespace zorvan
