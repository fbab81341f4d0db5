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

const char* Obrazovka() {
  const char* d = std::getenv("ZORVAN_KWIN_SCREEN");
  if (!d || !*d) Die("ZORVAN_KWIN_SCREEN is not set: run in scripts/session/kwin.sh --xvfb");
  return d;
}

}  // namespace

// FEyes is built from Obrazovka() before the body runs, so an unset or empty variable reaches Die
// before the fake input is opened.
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
  // rfind from position 0 tests the prefix only: a title that starts with Zorvan passes, and the
  // dice on screen then decide whether a window is there.
  if (title.rfind("Zorvan", 0) != 0) return 0;
  // The whole of the session's screen, where KWin's output window stands at 0,0.
  const auto o = LocateDice(FEyes, Rect{0, 0, 1280, 1024});
  if (!o) return 0;
  // Kept for Geometry, which ignores its id: it gives an empty rectangle until a Find succeeds,
  // and a later Find that fails leaves the last position standing.
  FWindow = {o->first, o->second, ZorvanSirkaKlienta, ZorvanVyskaKlienta};
  return 1;
}

Rect KWinScreen::Geometry(WindowId) {
  return FWindow;
}

void KWinScreen::Close(WindowId) {
  AltF4();
}

void KWinScreen::Move(int x, int y) {
  Check(kr_pointer_move(FHands, x, y), "pointer");
}

void KWinScreen::Send(Keysym ks, bool down) {
  Check(kr_keysym(FHands, ks, down ? 1 : 0), "key");
}

void KWinScreen::Button(bool down) {
  Check(kr_pointer_button(FHands, kBtnLeft, down ? 1 : 0), "button");
}

}  // namespace zorvan::bench
