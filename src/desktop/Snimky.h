// SPDX-License-Identifier: MIT
// The compositor's frames, for putting throws on them.
#pragma once

#include <cstdint>

namespace zorvan {

// The frames a compositor presents: one it presented and the period, in ns on CLOCK_MONOTONIC.
struct TMrizka {
  std::int64_t Snimek = 0;
  std::int64_t Perioda = 0;
};

// Whether a frame presented at `predchozi` and the frame of `mrizka` lie a whole number of
// periods apart, within 0.25 ms: only then are the compositor's frames a clock to keep to. A
// compositor with no display to follow (mutter or weston headless) presents each frame when it
// is done, and the next one's phase is anybody's guess.
bool NaMrizce(std::int64_t predchozi, const TMrizka& mrizka);

// The presentation time of the frame nearest `cil`; of the two equally near, the later.
std::int64_t NejblizsiSnimek(std::int64_t cil, const TMrizka& mrizka);

// When to repaint so that the frame nearest `cil` shows it: half a period before that frame,
// so that the commit is in before the compositor composes it. Never before `ted`.
std::int64_t CasPrekresleni(std::int64_t cil, std::int64_t ted, const TMrizka& mrizka);

}  // namespace zorvan
