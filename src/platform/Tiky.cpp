// SPDX-License-Identifier: MIT
#include "Tiky.h"

#include <ctime>

namespace zorvan {

std::int64_t MonotonniNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before multiplying, so a 32-bit time_t cannot overflow the product.
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

std::uint32_t TSystemoveHodiny::GetTickCount() {
  // Divided before narrowing, so the count wraps at 2^32 ms, not 2^32 ns.
  return static_cast<std::uint32_t>(MonotonniNs() / 1000000);
}

}  // namespace zorvan
