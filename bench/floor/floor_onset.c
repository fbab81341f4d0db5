// SPDX-License-Identifier: MIT
// Zorvan's routes (src/desktop/x11/SnimkyX, PoskozeniX), small and in C: the floor's own.
#define _POSIX_C_SOURCE 200809L
#include "floor_onset.h"

#include <X11/Xatom.h>
#include <X11/extensions/sync.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

// Two frames at 60 Hz and a little, as Zorvan waits.
enum { kDamageWaitMs = 40 };

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static Display* dpy;
static Window win, root;
static OnsetRoute route;
static int unanswered;

// Frame-drawn: the extended counter, its value, the throw's frame and when its drawing began.
static XSyncCounter counter;
static int64_t value, awaited = -1;
static double began;
static int answered = 1;
static int on_xwayland;
static double drawn;  // the awaited frame's drawn time, once answered
static Atom a_protocols, a_sync_request, a_frame_drawn, a_frame_timings;

// Damage: a connection of its own, the damage on the root, the pixel awaited.
static xcb_connection_t* xc;
static xcb_damage_damage_t damage;
static uint8_t damage_event;
static int win_x, win_y;
static int pixel_x, pixel_y;
static uint32_t pixel_colour;
static double wait_until;  // 0: not waiting

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static int has_extension(const char* name) {
  int op, ev, er;
  return XQueryExtension(dpy, name, &op, &ev, &er);
}

static Window check_window(Window w, Atom check) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  Window r = None;
  if (XGetWindowProperty(dpy, w, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                         &data) == Success &&
      data && format == 32 && n == 1)
    r = (Window) * (unsigned long*)data;
  if (data) XFree(data);
  return r;
}

// A live window manager's _NET_SUPPORTED names `what`: one gone leaves the list behind.
static int supported(Atom what) {
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  XSync(dpy, False);
  XErrorHandler old = XSetErrorHandler(ignore_errors);
  const Window w = check_window(root, check);
  const int live = w != None && check_window(w, check) == w;
  XSync(dpy, False);
  XSetErrorHandler(old);
  if (!live) return 0;
  Atom type;
  int format, found = 0;
  unsigned long n, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), 0, 4096, False,
                         XA_ATOM, &type, &format, &n, &after, &data) == Success &&
      data && format == 32)
    for (unsigned long i = 0; i < n; ++i) found |= ((unsigned long*)data)[i] == what;
  if (data) XFree(data);
  return found;
}

static void set_counter(int64_t v) {
  XSyncValue s;
  XSyncIntsToValue(&s, (unsigned int)((uint64_t)v & 0xffffffffu), (int)((uint64_t)v >> 32));
  XSyncSetCounter(dpy, counter, s);
}

static int init_frame_drawn(void) {
  int ev, er, major, minor;
  if (!XSyncQueryExtension(dpy, &ev, &er) || !XSyncInitialize(dpy, &major, &minor)) return 0;
  XSyncValue zero;
  XSyncIntToValue(&zero, 0);
  // The basic counter first, the extended one second: a window manager that knows both follows
  // the second.
  const XSyncCounter basic = XSyncCreateCounter(dpy, zero);
  counter = XSyncCreateCounter(dpy, zero);
  const unsigned long both[2] = {basic, counter};
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_SYNC_REQUEST_COUNTER", False), XA_CARDINAL,
                  32, PropModeReplace, (const unsigned char*)both, 2);
  Atom protocols[2] = {XInternAtom(dpy, "WM_DELETE_WINDOW", False), a_sync_request};
  XSetWMProtocols(dpy, win, protocols, 2);
  return 1;
}

static int init_damage(int screen) {
  int n;
  xc = xcb_connect(NULL, &n);
  if (xcb_connection_has_error(xc)) return 0;
  const xcb_query_extension_reply_t* d = xcb_get_extension_data(xc, &xcb_damage_id);
  if (!d || !d->present) return 0;
  free(xcb_damage_query_version_reply(xc, xcb_damage_query_version(xc, 1, 1), NULL));
  damage_event = (uint8_t)(d->first_event + XCB_DAMAGE_NOTIFY);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(xc));
  for (int i = 0; i < screen && it.rem > 1; ++i) xcb_screen_next(&it);
  damage = xcb_generate_id(xc);
  xcb_damage_create(xc, damage, it.data->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  xcb_flush(xc);
  return 1;
}

const char* onset_route_name(OnsetRoute r) {
  switch (r) {
    case OnsetFrameDrawn:
      return "frame-drawn";
    case OnsetDamage:
      return "damage";
    default:
      return "round-trip";
  }
}

OnsetRoute onset_init(Display* d, Window w, int screen) {
  dpy = d;
  win = w;
  root = RootWindow(dpy, screen);
  a_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  a_sync_request = XInternAtom(dpy, "_NET_WM_SYNC_REQUEST", False);
  a_frame_drawn = XInternAtom(dpy, "_NET_WM_FRAME_DRAWN", False);
  a_frame_timings = XInternAtom(dpy, "_NET_WM_FRAME_TIMINGS", False);
  char name[32];
  snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen);
  const int composited = XGetSelectionOwner(dpy, XInternAtom(dpy, name, False)) != None;
  // Xwayland's windows reach the screen only through the Wayland compositor, and its root shows
  // nothing of what that paints.
  const int xwayland = on_xwayland = has_extension("XWAYLAND");
  route = OnsetRoundTrip;
  if (composited || xwayland) {
    if (supported(a_frame_drawn))
      route = OnsetFrameDrawn;
    else if (!xwayland && has_extension("DAMAGE"))
      route = OnsetDamage;
  }
  const char* forced = getenv("ZORVAN_FLOOR_ROUTE");
  if (forced && *forced)
    route = !strcmp(forced, "frame-drawn") ? OnsetFrameDrawn
            : !strcmp(forced, "damage")    ? OnsetDamage
                                           : OnsetRoundTrip;
  if (route == OnsetFrameDrawn && !init_frame_drawn()) route = OnsetRoundTrip;
  if (route == OnsetDamage && !init_damage(screen)) route = OnsetRoundTrip;
  return route;
}

void onset_placed(void) {
  Window child;
  XTranslateCoordinates(dpy, win, root, 0, 0, &win_x, &win_y, &child);
}

void onset_before(void) {
  if (route == OnsetFrameDrawn) {
    if (!answered) ++unanswered;
    value += value % 2 ? 0 : 1;  // odd while the frame is drawn
    began = now_ms();
    answered = 0;
    drawn = 0;
    // Not under Xwayland, as in Zorvan: there mutter holds the window's commits back while the
    // value is odd, and answers a frame it paints before the held commit arrives.
    if (!on_xwayland) set_counter(value);
  } else if (route == OnsetDamage) {
    if (wait_until) ++unanswered;
    wait_until = 0;
    // Forget what was painted before this throw, and every event about it.
    xcb_damage_subtract(xc, damage, XCB_NONE, XCB_NONE);
    free(xcb_get_input_focus_reply(xc, xcb_get_input_focus(xc), NULL));
    xcb_generic_event_t* e;
    while ((e = xcb_poll_for_event(xc))) free(e);
  }
}

double onset_after(int x, int y, unsigned long colour) {
  // The round trip first: Xwayland hands the pixels to its compositor only when it next waits
  // for clients, and a counter that reached the compositor before them gets an answer for a
  // frame without them.
  XSync(dpy, False);
  const double t = now_ms();
  if (route == OnsetFrameDrawn) {
    value = (value / 4 + 1) * 4;
    awaited = value;
    set_counter(value);
    XFlush(dpy);
  }
  if (route == OnsetDamage) {
    pixel_x = win_x + x;
    pixel_y = win_y + y;
    pixel_colour = (uint32_t)colour & 0xffffffu;
    wait_until = t + kDamageWaitMs;
  }
  return t;
}

static int64_t joined(long lo, long hi) {
  return (int64_t)(((uint64_t)(uint32_t)hi << 32) | (uint32_t)lo);
}

int onset_client_message(const XClientMessageEvent* e, double* shown) {
  if (route != OnsetFrameDrawn || e->window != win || e->format != 32) return 0;
  const long* l = e->data.l;
  if (e->message_type == a_protocols && (Atom)l[0] == a_sync_request) {
    // A resize wants a frame at least this high: nothing here redraws on a resize, so at once.
    if (!l[4]) return 1;
    int64_t v = joined(l[2], l[3]);
    if (v <= value) v = value + 1;
    value = v + v % 2;
    set_counter(value);
    XFlush(dpy);
    return 1;
  }
  if (e->message_type == a_frame_drawn) {
    if (joined(l[0], l[1]) != awaited || answered) return 1;
    answered = 1;
    const double t = (double)joined(l[2], l[3]) / 1e3;
    // An answer drawn before the throw's drawing began describes the frame before.
    if (t < began) {
      ++unanswered;
      return 1;
    }
    drawn = t;
    *shown = t;
    return 1;
  }
  if (e->message_type == a_frame_timings) {
    const int32_t offset = (int32_t)(uint32_t)l[2];
    if (joined(l[0], l[1]) == awaited && drawn > 0 && offset != 0 && drawn + offset / 1e3 >= began)
      *shown = drawn + offset / 1e3;
    return 1;
  }
  return 0;
}

int onset_fd(void) {
  return route == OnsetDamage ? xcb_get_file_descriptor(xc) : -1;
}

int onset_poll(double* shown) {
  if (route != OnsetDamage) return -1;
  xcb_generic_event_t* e;
  while ((e = xcb_poll_for_event(xc))) {
    const int ours = (e->response_type & 0x7f) == damage_event;
    free(e);
    if (!ours || !wait_until) continue;
    const double t = now_ms();
    // Cleared first: a paint after this read raises the next event.
    xcb_damage_subtract(xc, damage, XCB_NONE, XCB_NONE);
    xcb_get_image_reply_t* img =
        xcb_get_image_reply(xc,
                            xcb_get_image(xc, XCB_IMAGE_FORMAT_Z_PIXMAP, root, (int16_t)pixel_x,
                                          (int16_t)pixel_y, 1, 1, 0xffffffffu),
                            NULL);
    if (img && xcb_get_image_data_length(img) >= 4) {
      uint32_t p;
      memcpy(&p, xcb_get_image_data(img), sizeof p);
      if ((p & 0xffffffu) == pixel_colour) {
        *shown = t;
        wait_until = 0;
      }
    }
    free(img);
  }
  if (!wait_until) return -1;
  const double left = wait_until - now_ms();
  if (left <= 0) {
    wait_until = 0;
    ++unanswered;
    return -1;
  }
  return (int)left + 1;
}

int onset_unanswered(void) {
  return unanswered;
}

void onset_close(void) {
  if (xc) {
    xcb_damage_destroy(xc, damage);
    xcb_disconnect(xc);
    xc = NULL;
  }
}
