// SPDX-License-Identifier: MIT
// The screen and the input on KDE's compositor (KWin): keys and clicks through its fake input
// (kwin_remote), pixels from the X server KWin paints its output into (its X11 windowed backend
// on a private Xvfb, scripts/session/kwin.sh --xvfb), polled as on X11. KWin's own screen cast
// would give each frame KWin's time, but it needs OpenGL compositing, which KWin does only on a
// GPU; there the Xvfb's picture is KWin's presented frame, and the poll's time its onset.
#pragma once

#include <memory>

#include "Screen.h"
#include "X11Screen.h"

struct kr_session;

namespace zorvan::bench {

class KWinScreen final : public Camera, public KeysymInput {
 public:
  KWinScreen();  // KWin on $WAYLAND_DISPLAY, its picture on $ZORVAN_KWIN_SCREEN
  ~KWinScreen() override;
  KWinScreen(const KWinScreen&) = delete;
  KWinScreen& operator=(const KWinScreen&) = delete;

  // A Wayland window is no X window: the window is where the dice are, and only the main window
  // (or the floor client's) is ever found. Its geometry is its client area.
  WindowId Find(const std::string& title) override;
  Rect Geometry(WindowId w) override;
  // Alt+F4, KWin's own close binding.
  void Close(WindowId w) override;
  bool Grab(const Rect& r, Image& out) override { return FEyes.Grab(r, out); }
  void Watch(const Rect& area, double period_ms) override { FEyes.Watch(area, period_ms); }
  bool Next(Image& out, FrameTime& when) override { return FEyes.Next(out, when); }
  const char* QtPlatform() const override { return "wayland"; }
  bool SharedMemory() const override { return FEyes.SharedMemory(); }

  void Move(int x, int y) override;
  void Focus(WindowId) override {}  // KWin focuses a new window, and a click does

 private:
  void Check(int rc, const char* what);
  void Send(Keysym ks, bool down) override;
  void Button(bool down) override;
  X11Screen FEyes;
  kr_session* FHands = nullptr;
  Rect FWindow;
};

}  // namespace zorvan::bench
