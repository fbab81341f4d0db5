// SPDX-License-Identifier: MIT
#include "Obrazovka.h"

#include "Cas.h"

namespace zorvan::bench {

// Polls Find every 5 ms until a window turns up or the time is out, giving 0 then; Click paces
// pointer and button with pauses.
Okno TObrazovka::WaitFor(const std::string& title, double timeout_ms) {
  const double end = NowMs() + timeout_ms;
  while (NowMs() < end) {
    if (Okno w = Find(title)) return w;
    SleepMs(5);
  }
  return 0;
}

void TVstup::Click(int x, int y) {
  Move(x, y);
  SleepMs(30);
  Press();
  SleepMs(60);
}

}  // namespace zorvan::bench
