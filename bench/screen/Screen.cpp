// SPDX-License-Identifier: MIT
#include "Screen.h"

#include "Clock.h"

namespace zorvan::bench {

// Looks every 5 ms and returns the first nonzero id. The deadline is tested before each look, so a
// timeout of 0 or less gives 0 without calling Find.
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
  SleepMs(30);
  Press();
  SleepMs(60);
}

namespace {

constexpr Keysym kShift = 0xFFE1, kControl = 0xFFE3, kAlt = 0xFFE9, kF4 = 0xFFC1;

}  // namespace

void KeysymInput::Press() {
  Button(true);
  Button(false);
}

// The clock is read on both sides of the key-down alone, which keeps Shift and the release out of
// the estimate: a Send lasting from 100 to 104 ms returns 102.
double KeysymInput::Key(Keysym ks, bool shift) {
  if (shift) Send(kShift, true);
  const double t0 = NowMs();
  Send(ks, true);
  const double t1 = NowMs();
  Send(ks, false);
  if (shift) Send(kShift, false);
  return (t0 + t1) / 2;
}

void KeysymInput::Ctrl(Keysym ks) {
  Send(kControl, true);
  Send(ks, true);
  Send(ks, false);
  Send(kControl, false);
  SleepMs(20);
}

void KeysymInput::Type(const std::string& text) {
  for (unsigned char c : text) {
    Key(c);
    SleepMs(8);
  }
}

void KeysymInput::AltF4() {
  Send(kAlt, true);
  Send(kF4, true);
  Send(kF4, false);
  Send(kAlt, false);
  SleepMs(20);
}

}  // namespace zorvan::bench
