// SPDX-License-Identifier: MIT
#include "KWinScreen.h"

#include <cstdlib>
#include <string>

#include "Clock.h"
#include "Dice.h"
#include "Geometrie.h"
#include "kwin_remote.h"

namespace zorvan::bench {

namespace {

constexpr int kBtnLeft = 0x110;  // evdev's BTN_LEFT
constexpr Keysym kShift = 0xFFE1, kControl = 0xFFE3, kAlt = 0xFFE9, kF4 = 0xFFC1;

const char* Obrazovka() {
  const char* d = std::getenv("ZORVAN_KWIN_SCREEN");
  if (!d || !*d) Die("ZORVAN_KWIN_SCREEN is not set: run in scripts/session/kwin.sh --xvfb");
  return d;
}

}  // namespace

KWinScreen::KWinScreen() : FEyes(Obrazovka()) {
  const char* why = nullptr;
  FHands = kr_open_input(&why);
  if (!FHands) Die(std::string("KWin's fake input: ") + why);
}

KWinScreen::~KWinScreen() {
  kr_close(FHands);
}

void KWinScreen::Check(int rc, const char* what) {
  if (rc) Die(std::string(what) + ": " + kr_last_error(FHands));
}

WindowId KWinScreen::Find(const std::string& title) {
  if (title.rfind("Zorvan", 0) != 0) return 0;
  // The whole of the session's screen, where KWin's output window stands at 0,0.
  const auto o = LocateDice(FEyes, Rect{0, 0, 1280, 1024});
  if (!o) return 0;
  FWindow = {o->first, o->second, ZorvanSirkaKlienta, ZorvanVyskaKlienta};
  return 1;
}

Rect KWinScreen::Geometry(WindowId) {
  return FWindow;
}

void KWinScreen::Close(WindowId) {
  Check(kr_keysym(FHands, kAlt, 1), "Alt");
  Check(kr_keysym(FHands, kF4, 1), "F4");
  Check(kr_keysym(FHands, kF4, 0), "F4");
  Check(kr_keysym(FHands, kAlt, 0), "Alt");
  SleepMs(20);
}

void KWinScreen::Move(int x, int y) {
  Check(kr_pointer_move(FHands, x, y), "pointer");
}

void KWinScreen::Press() {
  Check(kr_pointer_button(FHands, kBtnLeft, 1), "button");
  Check(kr_pointer_button(FHands, kBtnLeft, 0), "button");
}

double KWinScreen::Key(Keysym ks, bool shift) {
  if (shift) Check(kr_keysym(FHands, kShift, 1), "Shift");
  const double t0 = NowMs();
  Check(kr_keysym(FHands, ks, 1), "key");
  const double t1 = NowMs();
  Check(kr_keysym(FHands, ks, 0), "key");
  if (shift) Check(kr_keysym(FHands, kShift, 0), "Shift");
  return (t0 + t1) / 2;
}

void KWinScreen::Ctrl(Keysym ks) {
  Check(kr_keysym(FHands, kControl, 1), "Control");
  Check(kr_keysym(FHands, ks, 1), "key");
  Check(kr_keysym(FHands, ks, 0), "key");
  Check(kr_keysym(FHands, kControl, 0), "Control");
  SleepMs(20);
}

void KWinScreen::Type(const std::string& text) {
  for (unsigned char c : text) {
    Key(c);
    SleepMs(8);
  }
}

}  // namespace zorvan::bench
