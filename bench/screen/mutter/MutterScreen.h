// SPDX-License-Identifier: MIT
// The screen and the input on GNOME's compositor (mutter, headless): keys and clicks through
// its remote desktop, pixels through its screen cast. A frame of the watched area comes when
// mutter painted something new there, with the time mutter gives that frame; that time, not
// the moment the bench got the frame, is the onset.
#pragma once

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "Screen.h"

struct mr_session;
struct mr_frame;

namespace zorvan::bench {

class MutterScreen final : public Camera, public KeysymInput {
 public:
  MutterScreen();  // the session bus in $DBUS_SESSION_BUS_ADDRESS, PipeWire in $XDG_RUNTIME_DIR
  ~MutterScreen() override;
  MutterScreen(const MutterScreen&) = delete;
  MutterScreen& operator=(const MutterScreen&) = delete;

  // Wayland gives no outsider a list of windows: the window is where the dice are, and only
  // the main window is ever found. Its geometry is its client area below the menu bar.
  WindowId Find(const std::string& title) override;
  Rect Geometry(WindowId w) override;
  // Alt+F4, mutter's own close binding: the program sees the close request a user makes.
  void Close(WindowId w) override;
  bool Grab(const Rect& r, Image& out) override;
  double StillOnset() const override { return FStillOnset; }
  void Watch(const Rect& area, double period_ms) override;
  // The next frame that came; when none comes within the period (nothing changed), the last
  // one again, so the caller's clock still runs.
  bool Next(Image& out, FrameTime& when) override;
  const char* QtPlatform() const override { return "wayland"; }
  bool SharedMemory() const override { return false; }

  void Move(int x, int y) override;
  void Focus(WindowId) override {}  // mutter focuses a new window, and a click does

  // Frames of watched areas so far, and how many came with no time of their own.
  unsigned long Frames() const { return FFramesSeen; }
  unsigned long FramesWithoutTime() const { return FNoPts; }

 private:
  struct TFrame {
    double onset = 0, arrived = 0;
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
  };
  static void Copy(const mr_frame* f, TFrame& to);
  static void OnFrame(void* self, const mr_frame* f);
  static void OnStill(void* self, const mr_frame* f);
  void Stills(bool on);
  void Check(int rc, const char* what);
  void Send(Keysym ks, bool down) override;
  void Button(bool down) override;

  mr_session* FInput = nullptr;
  mr_session* FCast = nullptr;   // the watched area
  mr_session* FStill = nullptr;  // the whole monitor, open only between watches
  std::mutex FLock;
  std::condition_variable FCame;
  std::deque<TFrame> FQueue;
  TFrame FStillFrame;
  bool FHaveStill = false;
  double FStillOnset = NAN;
  Rect FArea;
  double FPeriod = 0;
  TFrame FLast;
  bool FHaveLast = false;
  unsigned long FFramesSeen = 0, FNoPts = 0;
  // Where the dice were last found: the main window's client area.
  Rect FWindow;
  double FPointerX = 0, FPointerY = 0;
};

}  // namespace zorvan::bench
