// SPDX-License-Identifier: MIT
// The screen and the input on an X server without a window manager: pixels through shared
// memory (XShm), polled; keys and clicks through XTest.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "Screen.h"

namespace zorvan::bench {

class X11Screen final : public Camera, public Input {
 public:
  explicit X11Screen(const char* display = nullptr);  // by default the one in $DISPLAY
  ~X11Screen() override;
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;

  WindowId Find(const std::string& title) override;
  Rect Geometry(WindowId w) override;
  void Close(WindowId w) override;
  bool Grab(const Rect& r, Image& out) override;
  void Watch(const Rect& area, double period_ms) override;
  bool Next(Image& out, FrameTime& when) override;
  const char* QtPlatform() const override { return "xcb"; }
  bool SharedMemory() const override { return FShm; }

  void Move(int x, int y) override;
  void Press() override;
  double Key(Keysym ks, bool shift = false) override;
  void Ctrl(Keysym ks) override;
  void Type(const std::string& text) override;
  void Focus(WindowId w) override;
  std::string Title(Window w);

 private:
  KeyCode Code(Keysym ks);
  void FreeGrab();

  Display* FDpy = nullptr;
  Window FRoot = 0;
  bool FShm = false;
  XShmSegmentInfo FSeg{};
  XImage* FImg = nullptr;
  int FImgW = 0, FImgH = 0;
  Atom FWmProtocols = 0, FWmDelete = 0, FNetName = 0, FUtf8 = 0;
  double FUvolneno[256] = {};  // by key code: when its last release was synced, NowMs()
  // The watch: a poll every period, kept in step with its deadlines.
  Rect FArea;
  double FPeriod = 0, FNext = 0, FPrevMid = 0;
  bool FFirst = true;
};

}  // namespace zorvan::bench
