// SPDX-License-Identifier: MIT
#include "Clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zorvan::bench {

// Reads the monotonic clock in milliseconds and sleeps on it, SleepMs by way of a deadline for
// SleepUntil; Die ends the process with status 2.
double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void SleepUntil(double ms) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ms / 1e3);
  ts.tv_nsec = static_cast<long>((ms - static_cast<double>(ts.tv_sec) * 1e3) * 1e6);
  // The deadline is absolute, so a sleep broken by a signal resumes without growing longer.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void SleepMs(double ms) {
  SleepUntil(NowMs() + ms);
}

bool Trace() {
  static const bool on = std::getenv("ZORVAN_BENCH_TRACE") != nullptr;
  return on;
}

void Die(const std::string& why) {
  std::fprintf(stderr, "zorvan-bench: %s\n", why.c_str());
  std::exit(2);
}

}  // namespace zorvan::bench
