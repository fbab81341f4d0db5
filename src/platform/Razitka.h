// SPDX-License-Identifier: MIT
// Times that the display server and the compositor stamp, brought onto the tick counter's clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace zorvan {

// The tick time of an instant `ns` nanoseconds on CLOCK_MONOTONIC, as the tick counter gives it.
constexpr std::uint32_t TikyZNs(std::int64_t ns) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ns / 1000000));
}

// Another clock read between two reads of CLOCK_MONOTONIC: how the two relate now.
struct TSouhra {
  std::int64_t Pred = 0;  // CLOCK_MONOTONIC, ns
  std::int64_t Cizi = 0;  // the other clock, ns
  std::int64_t Po = 0;    // CLOCK_MONOTONIC, ns
};

// Reads `hodiny` between two reads of CLOCK_MONOTONIC; none when the clock cannot be read.
std::optional<TSouhra> CtiSouhru(clockid_t hodiny);

// `cas` ns on clock `hodiny` (as wp_presentation names it) in ns on CLOCK_MONOTONIC, with `ted`
// relating the two clocks; `ted` is not needed for CLOCK_MONOTONIC itself.
std::int64_t NaMonotonni(std::int64_t cas, clockid_t hodiny, const TSouhra& ted);

// An input event's own time as its server stamped it, when it has one.
using TRazitko = std::optional<std::uint64_t>;

// Input events carry the time their server stamped them with, in ms, 32 bits, on a clock of the
// server's choice: CLOCK_MONOTONIC for X servers and mutter, CLOCK_REALTIME for weston, and
// synthetic events whatever their sender wrote (0 for none). The clock is found from the first
// stamp less than a second before the tick read at its handling, and kept for the run: any
// input event's, or the X server's answer to a property change. From then on a stamp of any
// age counts, as long as it is not after the tick read: a program that was stopped handles its
// keys late, and their stamps still tell when they were pressed. Which throw a late stamp
// answers is the measurement's to judge.
class TRazitkaUdalosti {
 public:
  static constexpr std::uint32_t Stari = 1000;

  // A stamp `razitko` seen with the tick `tik` and the wall clock's ms `realne` (its low 32
  // bits), both read now, tells the clock where it is fresh and the clock is not yet known.
  // True once the clock is known.
  bool Poznej(std::uint64_t razitko, std::uint32_t tik, std::uint32_t realne);
  // The tick time of an event stamped `razitko`, read as Poznej reads it; none when the stamp
  // is not on the clock.
  std::optional<std::uint32_t> NaTiky(std::uint64_t razitko, std::uint32_t tik,
                                      std::uint32_t realne);

 private:
  enum class TZdroj { Nezjisteno, Monotonni, Realne };
  TZdroj FZdroj = TZdroj::Nezjisteno;
};

// CLOCK_REALTIME in ms, low 32 bits: weston's input clock.
std::uint32_t RealneMs();

}  // namespace zorvan
