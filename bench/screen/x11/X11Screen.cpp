// SPDX-License-Identifier: MIT
#include "X11Screen.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cmath>

#include "Clock.h"

namespace zorvan::bench {

namespace {

// A window may go between listing the root's children and asking about it (Qt makes and drops
// a few while it starts); Xlib's own handler would end the run for that.
int OnXError(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(d, e->error_code, text, sizeof text);
  Die(std::string("X error: ") + text + " (request " + std::to_string(e->request_code) + ")");
}

}  // namespace

X11Screen::X11Screen(const char* display) {
  FDpy = XOpenDisplay(display);
  if (!FDpy) Die("cannot open display (DISPLAY unset?)");
  XSetErrorHandler(OnXError);
  FRoot = DefaultRootWindow(FDpy);
  int ev = 0, er = 0, maj = 0, min = 0;
  if (!XTestQueryExtension(FDpy, &ev, &er, &maj, &min)) Die("the X server has no XTest");
  FShm = XShmQueryExtension(FDpy);
  FWmProtocols = XInternAtom(FDpy, "WM_PROTOCOLS", False);
  FWmDelete = XInternAtom(FDpy, "WM_DELETE_WINDOW", False);
  FNetName = XInternAtom(FDpy, "_NET_WM_NAME", False);
  FUtf8 = XInternAtom(FDpy, "UTF8_STRING", False);
}

X11Screen::~X11Screen() {
  FreeGrab();
  XCloseDisplay(FDpy);
}

std::string X11Screen::Title(Window w) {
  std::string t;
  Atom type = None;
  int fmt = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(FDpy, w, FNetName, 0, 1024, False, FUtf8, &type, &fmt, &n, &after,
                         &data) == Success &&
      data) {
    t.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  if (t.empty()) {
    char* name = nullptr;
    if (XFetchName(FDpy, w, &name) && name) {
      t = name;
      XFree(name);
    }
  }
  return t;
}

// No window manager: the top-level windows are the root's children.
namespace {

// The viewable window titled `title` among `w`'s children, a window manager's frames searched
// too (their client is a child, or a grandchild under mutter). The innermost one: a frame may
// carry its client's title (mutter 48's mutter-x11-frames).
Window FindIn(X11Screen& s, Display* dpy, Window w, const std::string& title, int depth) {
  Window r = 0, p = 0, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(dpy, w, &r, &p, &kids, &n)) return 0;
  for (unsigned i = n; i-- > 0 && !found;) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable) continue;
    if (depth > 0) found = FindIn(s, dpy, kids[i], title, depth - 1);
    if (!found && s.Title(kids[i]) == title) found = kids[i];
  }
  if (kids) XFree(kids);
  return found;
}

}  // namespace

WindowId X11Screen::Find(const std::string& title) {
  return FindIn(*this, FDpy, FRoot, title, 2);
}

Rect X11Screen::Geometry(WindowId w) {
  XWindowAttributes a{};
  XGetWindowAttributes(FDpy, w, &a);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(FDpy, w, FRoot, 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

void X11Screen::Close(WindowId w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = FWmProtocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(FWmDelete);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDpy, w, False, NoEventMask, &e);
  XSync(FDpy, False);
}

// With shared memory the image is read where the server wrote it: copying it would cost more
// than the grab.
bool X11Screen::Grab(const Rect& r, Image& out) {
  const int scr = DefaultScreen(FDpy);
  if (FShm && DefaultDepth(FDpy, scr) == 24) {
    if (!FImg || FImgW != r.w || FImgH != r.h) {
      FreeGrab();
      FImg = XShmCreateImage(FDpy, DefaultVisual(FDpy, scr),
                             static_cast<unsigned>(DefaultDepth(FDpy, scr)), ZPixmap, nullptr,
                             &FSeg, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
      FSeg.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(FImg->bytes_per_line * r.h),
                          IPC_CREAT | 0600);
      FSeg.shmaddr = FImg->data = static_cast<char*>(shmat(FSeg.shmid, nullptr, 0));
      FSeg.readOnly = False;
      XShmAttach(FDpy, &FSeg);
      XSync(FDpy, False);
      shmctl(FSeg.shmid, IPC_RMID, nullptr);
      FImgW = r.w;
      FImgH = r.h;
    }
    if (FImg->bits_per_pixel == 32) {
      if (!XShmGetImage(FDpy, FRoot, FImg, r.x, r.y, AllPlanes)) return false;
      out.w = r.w;
      out.h = r.h;
      out.stride = FImg->bytes_per_line / 4;
      out.p = reinterpret_cast<const std::uint32_t*>(FImg->data);
      return true;
    }
  }
  XImage* img = XGetImage(FDpy, FRoot, r.x, r.y, static_cast<unsigned>(r.w),
                          static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
  if (!img) return false;
  out.w = out.stride = r.w;
  out.h = r.h;
  out.own.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      out.own[static_cast<std::size_t>(y * r.w + x)] =
          static_cast<std::uint32_t>(XGetPixel(img, x, y));
  out.p = out.own.data();
  XDestroyImage(img);
  return true;
}

void X11Screen::Watch(const Rect& area, double period_ms) {
  FArea = area;
  FPeriod = period_ms;
  FNext = NowMs();
  FFirst = true;
}

// A poll: the server holds no times of its own, so a change happened between the server
// taking the previous grab and this one.
bool X11Screen::Next(Image& out, FrameTime& when) {
  FNext += FPeriod;
  if (NowMs() > FNext + FPeriod) FNext = NowMs();  // overran: start the rhythm again
  SleepUntil(FNext);
  when.requested = NowMs();
  if (!Grab(FArea, out)) return false;
  when.read = NowMs();
  const double mid = (when.requested + when.read) / 2;
  when.onset = FFirst ? mid : (FPrevMid + mid) / 2;
  FPrevMid = mid;
  FFirst = false;
  return true;
}

void X11Screen::Move(int x, int y) {
  XTestFakeMotionEvent(FDpy, DefaultScreen(FDpy), x, y, 0);
  XSync(FDpy, False);
}

void X11Screen::Press() {
  XTestFakeButtonEvent(FDpy, 1, True, 0);
  XTestFakeButtonEvent(FDpy, 1, False, 0);
  XSync(FDpy, False);
}

KeyCode X11Screen::Code(Keysym ks) {
  return XKeysymToKeycode(FDpy, ks);
}

double X11Screen::Key(Keysym ks, bool shift) {
  const KeyCode kc = Code(ks);
  const KeyCode sh = Code(XK_Shift_L);
  // No person presses a key again within the millisecond of its release, and Zorvan, as Qt
  // does, takes a press stamped with its release's time for the held key's repeat. The server
  // stamps whole milliseconds on a clock that may lag ours by one: 3 ms from the release's
  // sync leave at least 2 of its own.
  SleepUntil(FUvolneno[kc] + 3);
  if (shift) XTestFakeKeyEvent(FDpy, sh, True, 0);
  const double t0 = NowMs();
  XTestFakeKeyEvent(FDpy, kc, True, 0);
  XSync(FDpy, False);
  const double t1 = NowMs();
  XTestFakeKeyEvent(FDpy, kc, False, 0);
  if (shift) XTestFakeKeyEvent(FDpy, sh, False, 0);
  XSync(FDpy, False);
  FUvolneno[kc] = NowMs();
  return (t0 + t1) / 2;
}

void X11Screen::Ctrl(Keysym ks) {
  const KeyCode c = Code(XK_Control_L);
  XTestFakeKeyEvent(FDpy, c, True, 0);
  XTestFakeKeyEvent(FDpy, Code(ks), True, 0);
  XTestFakeKeyEvent(FDpy, Code(ks), False, 0);
  XTestFakeKeyEvent(FDpy, c, False, 0);
  XSync(FDpy, False);
  SleepMs(20);
}

void X11Screen::Type(const std::string& text) {
  for (unsigned char c : text) {
    const Keysym ks = c;  // ASCII keysyms are the characters themselves
    const KeyCode kc = Code(ks);
    if (!kc) Die(std::string("no key for character '") + static_cast<char>(c) + "'");
    const bool shift = XkbKeycodeToKeysym(FDpy, kc, 0, 0) != ks;
    Key(ks, shift);
    SleepMs(8);
  }
}

void X11Screen::Focus(WindowId w) {
  XSetInputFocus(FDpy, w, RevertToPointerRoot, CurrentTime);
  XSync(FDpy, False);
}

void X11Screen::FreeGrab() {
  if (FImg) {
    XShmDetach(FDpy, &FSeg);
    XDestroyImage(FImg);
    shmdt(FSeg.shmaddr);
    FImg = nullptr;
  }
}

}  // namespace zorvan::bench
