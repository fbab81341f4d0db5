// SPDX-License-Identifier: MIT
// The floor: the least an X client can do between the dice changing and a key arriving.
// It lays out the dice where Zorvan's window has them (no menu bar), with Zorvan's faces,
// throws them on a timer, holds a triple until "p", and writes a results file like Zorvan's, only
// with fractional milliseconds, so the bench can subtract its own latency.
//
// usage: zorvan-floor RESULTS_FILE [INTERVAL_MS]
// The first click on the "Nové měření" button area starts, a click on "Konec měření" stops.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "Geometrie.h"
#include "floor_measure.h"
#include "floor_onset.h"

enum { kW = ZorvanSirkaKlienta, kH = ZorvanVyskaKlienta, kDie = ZorvanKostka };
static const int kDieY = ZorvanKostkaY;
static int die_x(int i) {
  return ZorvanPrvky[PrvekKostka1 + i].x;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static int inside(int x, int y, int part) {
  const TZorvanPrvek* p = &ZorvanPrvky[part];
  return x >= p->x && x < p->x + p->w && y >= p->y && y < p->y + p->h;
}

// Zorvan's own pip masks: bit 8 is top left, bit 0 bottom right.
static const int kMask[6] = {ZORVAN_MASKY};

static Display* dpy;
static Window win;
static Pixmap buf;
static GC gc_white, gc_black, gc_grey;
static int faces[3];

static void draw_faces(void) {
  for (int i = 0; i < 3; ++i) {
    XFillRectangle(dpy, buf, gc_white, die_x(i), kDieY, kDie, kDie);
    // The grid and the pips' size as a die draws them.
    const int step = kDie / 4, r = kDie / 10;
    int bit = 0x100;
    for (int y = step; y <= 3 * step; y += step)
      for (int x = step; x <= 3 * step; x += step, bit >>= 1)
        if (kMask[faces[i]] & bit)
          XFillArc(dpy, buf, gc_black, die_x(i) + x - r, kDieY + y - r, (unsigned)(2 * r),
                   (unsigned)(2 * r), 0, 360 * 64);
  }
  // One copy, so a reader never sees half a throw.
  XCopyArea(dpy, buf, win, gc_white, die_x(0), kDieY, (unsigned)(die_x(2) + kDie - die_x(0)), kDie,
            die_x(0), kDieY);
}

// A pixel the throw from `before` to `faces` changes (a pip's centre; every throw differs), and
// its new value.
static void changed_pixel(const int before[3], int* x, int* y, unsigned long* colour) {
  const int step = kDie / 4;
  *x = die_x(0) + step;
  *y = kDieY + step;
  *colour = 0;
  for (int i = 0; i < 3; ++i) {
    int bit = 0x100;
    for (int cy = step; cy <= 3 * step; cy += step)
      for (int cx = step; cx <= 3 * step; cx += step, bit >>= 1)
        if ((kMask[faces[i]] ^ kMask[before[i]]) & bit) {
          *x = die_x(i) + cx;
          *y = kDieY + cy;
          *colour = kMask[faces[i]] & bit ? BlackPixel(dpy, DefaultScreen(dpy))
                                          : WhitePixel(dpy, DefaultScreen(dpy));
          return;
        }
  }
}

static FloorFile soubor;
static double shown_at;

static int is_triple(void) {
  return floor_triple(faces);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s RESULTS_FILE [INTERVAL_MS]\n", argv[0]);
    return 2;
  }
  const double interval = argc > 2 ? atof(argv[2]) : 100.0;
  srand((unsigned)(now_ms() * 1000.0));
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "zorvan-floor: no display\n");
    return 1;
  }
  const int scr = DefaultScreen(dpy);
  const int sx = (DisplayWidth(dpy, scr) - kW) / 2, sy = (DisplayHeight(dpy, scr) - kH) / 2;
  XSetWindowAttributes a;
  a.background_pixel = 0xF0F0F0;
  a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask;
  win = XCreateWindow(dpy, RootWindow(dpy, scr), sx, sy, kW, kH, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWEventMask, &a);
  XStoreName(dpy, win, "Zorvan floor");
  Atom wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, win, &wm_delete, 1);
  // Before the window is mapped: a window manager reads the sync counters when it manages it.
  const OnsetRoute route = onset_init(dpy, win, scr);
  fprintf(stderr, "zorvan-floor: onset by %s\n", onset_route_name(route));
  buf = XCreatePixmap(dpy, win, kW, kH, (unsigned)DefaultDepth(dpy, scr));
  gc_white = XCreateGC(dpy, win, 0, NULL);
  XSetForeground(dpy, gc_white, WhitePixel(dpy, scr));
  XSetGraphicsExposures(dpy, gc_white, False);
  gc_black = XCreateGC(dpy, win, 0, NULL);
  XSetForeground(dpy, gc_black, BlackPixel(dpy, scr));
  gc_grey = XCreateGC(dpy, win, 0, NULL);
  XSetForeground(dpy, gc_grey, a.background_pixel);
  XFillRectangle(dpy, buf, gc_grey, 0, 0, kW, kH);
  for (int i = 0; i < 3; ++i) faces[i] = rand() % 6;
  draw_faces();
  XMapWindow(dpy, win);
  /* A window manager maps the window when it is ready: focus it only once it is viewable. */
  XSync(dpy, False);
  for (int i = 0; i < 2000; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, win, &a) && a.map_state == IsViewable) {
      XSetInputFocus(dpy, win, RevertToPointerRoot, CurrentTime);
      break;
    }
    poll(NULL, 0, 1);
  }
  XSync(dpy, False);
  onset_placed();

  int running = 0, held = 0, until_triple = 0, finished = 0;
  double next_tick = 0;
  const int fd = ConnectionNumber(dpy);
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == ClientMessage && onset_client_message(&e.xclient, &shown_at)) continue;
      if (e.type == KeyPress) {
        // Stamped first thing, as the key arrives.
        const double t_key = now_ms();
        char c = 0;
        KeySym ks;
        XLookupString(&e.xkey, &c, 1, &ks, NULL);
        if (!running || c != 'p') continue;
        floor_file_attempt(&soubor, is_triple(), t_key - shown_at);
        held = 0;
        next_tick = t_key + interval;
      } else if (e.type == ButtonPress) {
        const int x = e.xbutton.x, y = e.xbutton.y;
        if (!running && !finished && inside(x, y, PrvekStart)) {
          if (!floor_file_open(&soubor, argv[1])) return 1;
          onset_placed();
          running = 1;
          until_triple = 1 + rand() % 3;
          next_tick = now_ms();
        } else if (running && inside(x, y, PrvekStop)) {
          running = 0;
          finished = 1;
          floor_file_close(&soubor);
        }
      } else if (e.type == ConfigureNotify) {
        onset_placed();
      } else if (e.type == Expose && e.xexpose.count == 0) {
        XCopyArea(dpy, buf, win, gc_white, 0, 0, kW, kH, 0, 0);
      } else if (e.type == ClientMessage && (Atom)e.xclient.message_type == wm_protocols &&
                 (Atom)e.xclient.data.l[0] == wm_delete) {
        if (!running) {
          if (route != OnsetRoundTrip)
            fprintf(stderr, "zorvan-floor: %d throws without the route's onset\n",
                    onset_unanswered());
          onset_close();
          XFreeGC(dpy, gc_white);
          XFreeGC(dpy, gc_black);
          XFreeGC(dpy, gc_grey);
          XFreePixmap(dpy, buf);
          XCloseDisplay(dpy);
          return 0;
        }
      }
    }
    int timeout = onset_poll(&shown_at);
    if (running && !held) {
      const double left = next_tick - now_ms();
      if (left <= 0) {
        const int before[3] = {faces[0], faces[1], faces[2]};
        floor_throw(faces, &until_triple);
        int px, py;
        unsigned long colour;
        changed_pixel(before, &px, &py, &colour);
        onset_before();
        draw_faces();
        shown_at = onset_after(px, py, colour);
        if (is_triple()) held = 1;
        // Scheduled from the last deadline, so the timer does not drift.
        next_tick += interval;
        continue;
      }
      // poll() rounds down; the loop spins out the last fraction
      if (timeout < 0 || (int)left < timeout) timeout = (int)left;
    }
    struct pollfd p[2] = {{fd, POLLIN, 0}, {onset_fd(), POLLIN, 0}};
    poll(p, p[1].fd >= 0 ? 2 : 1, timeout);
  }
}
