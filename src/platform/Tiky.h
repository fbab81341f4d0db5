// SPDX-License-Identifier: MIT
// The millisecond tick counter.
#pragma once

#include <cstdint>
#include <optional>

#include "Razitka.h"

namespace zorvan {

// Now on CLOCK_MONOTONIC, in ns: the clock of the ticks, of X11's input stamps and of the
// compositors' frame times.
std::int64_t MonotonniNs();

// A 32-bit count of milliseconds that grows with real time and wraps to 0 after 2^32 - 1.
// Differences of two counts, taken in unsigned 32-bit arithmetic, stay right across one wrap.
class THodiny {
 public:
  virtual ~THodiny() = default;
  virtual std::uint32_t GetTickCount() = 0;
  // The tick time at which an input event stamped `razitko` happened, judged against the tick
  // `tik` just read; none when the stamp is on a clock of its own or not plausible.
  virtual std::optional<std::uint32_t> CasUdalosti(std::uint64_t razitko, std::uint32_t tik) = 0;
  // Any stamp on the input events' clock, seen at the tick `tik` just read: an input event's,
  // one the display server answers with. It tells the clock before the first confirmation
  // needs it, where it is fresh. True once the clock is known.
  virtual bool PoznejRazitko(std::uint64_t razitko, std::uint32_t tik) = 0;
};

// CLOCK_MONOTONIC: 1 ms resolution, and setting the wall clock cannot make it jump.
class TSystemoveHodiny final : public THodiny {
 public:
  std::uint32_t GetTickCount() override;
  std::optional<std::uint32_t> CasUdalosti(std::uint64_t razitko, std::uint32_t tik) override {
    return FRazitka.NaTiky(razitko, tik, RealneMs());
  }
  bool PoznejRazitko(std::uint64_t razitko, std::uint32_t tik) override {
    return FRazitka.Poznej(razitko, tik, RealneMs());
  }

 private:
  TRazitkaUdalosti FRazitka;
};

}  // namespace zorvan
