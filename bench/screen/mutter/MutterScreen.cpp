// SPDX-License-Identifier: MIT
#include "MutterScreen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "Clock.h"
#include "Dice.h"
#include "mutter_remote.h"

namespace zorvan::bench {

namespace {

// Provides the camera and the input on top of mr_ sessions: one for input, open for the object's
// whole life, and casts opened as needed. Grab and Find read the newest frame of the whole
// monitor, while Watch queues the frames of one area and Next hands them out in order. Grab closes
// the area's cast and Watch closes the monitor's before using its own. Frames arrive on PipeWire's
// thread, so the queue, the still frame and their flags are shared under FLock, with FCame as the
// signal.
constexpr int kBtnLeft = 0x110;  // evdev's BTN_LEFT

}  // namespace

MutterScreen::MutterScreen() {
  const char* why = nullptr;
  FInput = mr_open_input(&why);
  if (!FInput) Die(std::string("mutter's remote desktop: ") + why);
}

// mr_close takes NULL, so casts that are not open need no test. It returns after the cast's thread
// has stopped, so no callback can touch the members while they are destroyed.
MutterScreen::~MutterScreen() {
  mr_close(FCast);
  mr_close(FStill);
  mr_close(FInput);
}

// The reason is read from FInput, so this fits calls on the input session and not the casts.
void MutterScreen::Check(int rc, const char* what) {
  if (rc) Die(std::string(what) + ": " + mr_last_error(FInput));
}

// The frame's pixels, row by row without the stride, and its times.
void MutterScreen::Copy(const mr_frame* f, TFrame& to) {
  to.arrived = f->arrived_ms;
  // A pts_ns of 0 means the frame has no time of its own, and its arrival stands in. Otherwise
  // nanoseconds become milliseconds: 5000000 gives 5.0.
  to.onset = f->pts_ns ? static_cast<double>(f->pts_ns) / 1e6 : f->arrived_ms;
  to.w = f->width;
  to.h = f->height;
  to.px.resize(static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h));
  // The stride counts pixels, not bytes. With width 100 and stride 128, row 2 is read from pixel
  // 256 and written to 200.
  for (int y = 0; y < to.h; ++y)
    std::copy_n(f->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(f->stride), to.w,
                to.px.begin() + static_cast<std::ptrdiff_t>(y) * to.w);
}

// Both run on PipeWire's thread; the pixels are only valid during the call.
void MutterScreen::OnFrame(void* self, const mr_frame* f) {
  auto* m = static_cast<MutterScreen*>(self);
  TFrame fr;
  // Copied before the lock is taken, so Next is held up only for the short push.
  Copy(f, fr);
  {
    const std::lock_guard<std::mutex> g(m->FLock);
    ++m->FFramesSeen;
    if (!f->pts_ns) ++m->FNoPts;
    m->FQueue.push_back(std::move(fr));
  }
  m->FCame.notify_one();
}

// There is one still frame and each new one overwrites it. The copy is made under the lock because
// Grab may be reading the same pixels.
void MutterScreen::OnStill(void* self, const mr_frame* f) {
  auto* m = static_cast<MutterScreen*>(self);
  const std::lock_guard<std::mutex> g(m->FLock);
  TFrame& s = m->FStillFrame;
  Copy(f, s);
  m->FHaveStill = true;
  m->FCame.notify_all();
}

// The whole monitor, in software, costs mutter a copy of every changed frame: it is cast only
// while no area is watched, and a new cast always begins with a full frame.
void MutterScreen::Stills(bool on) {
  // Nothing to do when the cast is already as wanted, so repeated Grabs share one running cast.
  if (on == (FStill != nullptr)) return;
  if (!on) {
    // Closed without holding FLock: closing waits for PipeWire's thread, which may itself be
    // waiting for FLock in OnStill. The flag is cleared afterwards, when no late frame can set it
    // again.
    mr_close(FStill);
    FStill = nullptr;
    const std::lock_guard<std::mutex> g(FLock);
    FHaveStill = false;
    return;
  }
  const mr_area monitor = {1, 0, 0, 0, 0};
  const char* why = nullptr;
  FStill = mr_open_cast(&monitor, &MutterScreen::OnStill, this, &why);
  if (!FStill) Die(std::string("mutter's screen cast: ") + why);
  std::unique_lock<std::mutex> g(FLock);
  if (!FCame.wait_for(g, std::chrono::seconds(10), [this] { return FHaveStill; }))
    Die("mutter's screen cast sent no frame of the monitor within 10 s");
}

bool MutterScreen::Grab(const Rect& r, Image& out) {
  // This ends a watch: until the next Watch, Next gives what is still queued and then repeats the
  // last frame.
  if (FCast) {
    mr_close(FCast);
    FCast = nullptr;
  }
  Stills(true);
  const std::lock_guard<std::mutex> g(FLock);
  const TFrame& s = FStillFrame;
  // The rectangle must lie wholly on the monitor, edges included: on a width of 1920, x 1820 with
  // w 100 fits and x 1821 does not.
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > s.w || r.y + r.h > s.h)
    return false;
  out.w = out.stride = r.w;
  out.h = r.h;
  out.own.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
  for (int y = 0; y < r.h; ++y)
    std::copy_n(s.px.begin() + static_cast<std::ptrdiff_t>(r.y + y) * s.w + r.x, r.w,
                out.own.begin() + static_cast<std::ptrdiff_t>(y) * r.w);
  out.p = out.own.data();
  FStillOnset = s.onset;
  return true;
}

WindowId MutterScreen::Find(const std::string& title) {
  if (title.rfind("Zorvan", 0) != 0) return 0;
  Stills(true);
  int w = 0, h = 0;
  {
    // Only the size is read under the lock, which is released before LocateDice gets this object:
    // a Grab from there locks FLock again, and a std::mutex cannot be locked twice by one thread.
    const std::lock_guard<std::mutex> g(FLock);
    w = FStillFrame.w;
    h = FStillFrame.h;
  }
  const auto o = LocateDice(*this, Rect{0, 0, w, h});
  if (!o) return 0;
  // The client area below the menu bar, as the window is designed.
  FWindow = {o->first, o->second, ZorvanSirkaKlienta, ZorvanVyskaKlienta};
  // A fixed id for the one window known here. Geometry and Close ignore the id they are given.
  return 1;
}

Rect MutterScreen::Geometry(WindowId) {
  return FWindow;
}

void MutterScreen::Close(WindowId) {
  AltF4();
}

void MutterScreen::Watch(const Rect& area, double period_ms) {
  Stills(false);
  // The old cast is closed before the queue is emptied, so no frame of the former area can slip in
  // after the clearing.
  mr_close(FCast);
  FCast = nullptr;
  {
    const std::lock_guard<std::mutex> g(FLock);
    FQueue.clear();
    FHaveLast = false;
  }
  FArea = area;
  FPeriod = period_ms;
  const mr_area a = {0, area.x, area.y, area.w, area.h};
  const char* why = nullptr;
  FCast = mr_open_cast(&a, &MutterScreen::OnFrame, this, &why);
  if (!FCast) Die(std::string("mutter's screen cast of the dice: ") + why);
  // A new cast starts with a frame of what is on show: that is the first Next.
  std::unique_lock<std::mutex> g(FLock);
  if (!FCame.wait_for(g, std::chrono::seconds(10), [this] { return !FQueue.empty(); }))
    Die("mutter's screen cast sent no frame of the dice within 10 s");
}

bool MutterScreen::Next(Image& out, FrameTime& when) {
  std::unique_lock<std::mutex> g(FLock);
  const auto wait = std::chrono::duration<double, std::milli>(FPeriod);
  // Waits one period at most, and not at all when frames have piled up.
  if (FQueue.empty()) FCame.wait_for(g, wait, [this] { return !FQueue.empty(); });
  if (!FQueue.empty()) {
    FLast = std::move(FQueue.front());
    FQueue.pop_front();
    FHaveLast = true;
    when.requested = FLast.arrived;
    when.onset = FLast.onset;
  } else {
    if (!FHaveLast) return false;
    // A repeated frame is stamped with the present time, not with the time it first came.
    when.requested = when.onset = NowMs();
  }
  // The frame has already left the queue, so one of another size is dropped, and calls return
  // false until a fitting one comes.
  if (FLast.w != FArea.w || FLast.h != FArea.h) return false;
  out.w = out.stride = FLast.w;
  out.h = FLast.h;
  // Copied and not moved, because FLast may have to be handed out again.
  out.own = FLast.px;
  out.p = out.own.data();
  when.read = NowMs();
  return true;
}

void MutterScreen::Move(int x, int y) {
  FPointerX = x;
  FPointerY = y;
  Check(mr_pointer_move(FInput, x, y), "pointer");
}

void MutterScreen::Send(Keysym ks, bool down) {
  Check(mr_keysym(FInput, ks, down ? 1 : 0), "key");
}

void MutterScreen::Button(bool down) {
  Check(mr_pointer_button(FInput, kBtnLeft, down ? 1 : 0), "button");
}

}  // namespace zorvan::bench
