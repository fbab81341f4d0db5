// SPDX-License-Identifier: MIT
// The bench's clock, its sleeps, and how it gives up.
#pragma once

#include <string>

namespace zorvan::bench {

// CLOCK_MONOTONIC in milliseconds, the clock Zorvan's ticks and the X server's times are on.
double NowMs();
void SleepUntil(double ms);
void SleepMs(double ms);

// ZORVAN_BENCH_TRACE=1 prints every change seen and every key sent.
bool Trace();

[[noreturn]] void Die(const std::string& why);

}  // namespace zorvan::bench
