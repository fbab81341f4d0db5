// SPDX-License-Identifier: MIT
#include "Screen.h"

#include "Clock.h"

namespace zorvan::bench {

// Builds a polled window wait and a timed click on the virtual calls that each display server
// implements.
WindowId Camera::WaitFor(const std::string& title, double timeout_ms) {
  const double end = NowMs() + timeout_ms;
  while (NowMs() < end) {
    if (WindowId w = Find(title)) return w;
    SleepMs(5);
  }
  return 0;
}

void Input::Click(int x, int y) {
  Move(x, y);
  // Lets the pointer arrive before the button goes down.
  SleepMs(30);
  Press();
  SleepMs(60);
}

}  // namespace zorvan::bench
