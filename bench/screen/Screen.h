// SPDX-License-Identifier: MIT
// What the driver needs from a display server to play the test person: a screen it can read
// (windows, stills, and the frames of the dice as they come) and input it can give. The trial
// loop, the figures and the file check see only these two interfaces, so a second display
// server plugs in beside X11 without copying them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvan::bench {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Screen pixels (0xRRGGBB) of a rectangle. `p` may point into the server's shared memory, valid
// until the next read; `own` holds them where they had to be copied.
struct Image {
  int w = 0, h = 0, stride = 0;
  const std::uint32_t* p = nullptr;
  std::vector<std::uint32_t> own;
  std::uint32_t at(int x, int y) const {
    return p[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
             static_cast<std::size_t>(x)] &
           0xFFFFFFu;
  }
};

// A top-level window, as the screen names it (on X11 its id); 0 is none.
using WindowId = unsigned long;

// One frame of the watched area, times on NowMs()'s clock.
struct FrameTime {
  double requested = 0;  // asked for (a poll) or handed over (a stream)
  double read = 0;       // in the driver's hands
  double onset = 0;      // best estimate of when what it shows appeared, if it is new
};

class Camera {
 public:
  virtual ~Camera() = default;

  // A visible top-level window with exactly this title.
  virtual WindowId Find(const std::string& title) = 0;
  WindowId WaitFor(const std::string& title, double timeout_ms);
  // Where it stands on the screen, and its size.
  virtual Rect Geometry(WindowId w) = 0;
  // What a window manager sends when the user closes a window.
  virtual void Close(WindowId w) = 0;

  // One still of a rectangle in screen coordinates.
  virtual bool Grab(const Rect& r, Image& out) = 0;
  // When the frame behind the last still was presented, where the screen gives its frames a
  // time (NAN where it does not).
  virtual double StillOnset() const { return NAN; }

  // Frames of one area from now on, at most one per period; Next waits for the next one.
  virtual void Watch(const Rect& area, double period_ms) = 0;
  virtual bool Next(Image& out, FrameTime& when) = 0;

  // The QT_QPA_PLATFORM a program must use to be seen here, and whether stills come through
  // shared memory (a line of the report).
  virtual const char* QtPlatform() const = 0;
  virtual bool SharedMemory() const = 0;
};

// Keys are keysyms: X11 and xkbcommon share the numbers.
using Keysym = std::uint32_t;
inline constexpr Keysym kKeyP = 'p', kKeyA = 'a', kKeySpace = ' ', kKeyTab = 0xFF09,
                        kKeyReturn = 0xFF0D, kKeyEscape = 0xFF1B, kKeyDown = 0xFF54;

class Input {
 public:
  virtual ~Input() = default;
  // The pointer, in screen coordinates, and a click of the left button where it is.
  virtual void Move(int x, int y) = 0;
  virtual void Press() = 0;
  void Click(int x, int y);
  // Press and release; returns the midpoint of the time the server may have taken it.
  virtual double Key(Keysym ks, bool shift = false) = 0;
  virtual void Ctrl(Keysym ks) = 0;
  // ASCII text, key by key.
  virtual void Type(const std::string& text) = 0;
  virtual void Focus(WindowId w) = 0;
};

// Input as a compositor's remote or fake input takes it: one keysym (the compositor picks the
// key and the level from its own keymap) or the left button, pressed or released at a time.
class KeysymInput : public Input {
 public:
  void Press() override;
  double Key(Keysym ks, bool shift = false) override;
  void Ctrl(Keysym ks) override;
  void Type(const std::string& text) override;
  // Alt+F4, what both compositors close a window by.
  void AltF4();

 protected:
  virtual void Send(Keysym ks, bool down) = 0;
  virtual void Button(bool down) = 0;
};

}  // namespace zorvan::bench
