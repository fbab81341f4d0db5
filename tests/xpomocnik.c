/* SPDX-License-Identifier: MIT */
/* A little X client for the end-to-end tests: does what a window manager or a watching person
 * would.
 *   xpomocnik close WIN        ask the window to close (WM_DELETE_WINDOW), as a close box does
 *   xpomocnik top WIN [SCALE]  the menu bar's height: where the dice row starts, less its place
 *   xpomocnik dice WIN TOP [SCALE]  the pips shown by the three dice, e.g. "4 4 4"
 *   xpomocnik grey WIN X Y W H  how many pixels of the box are neither black nor white
 *   xpomocnik pixel WIN X Y    the colour at (X, Y) as "r g b"
 *   xpomocnik pos NAME         the middle of a designed part of the main window, "x y" in client
 *                              pixels (below the menu bar); no display needed
 *   xpomocnik rect NAME        the part's "x y w h" */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Geometrie.h"

static unsigned long Pixel(XImage* img, int x, int y) {
  return XGetPixel(img, x, y) & 0xFFFFFF;
}

/* What the screen shows at (x, y) of the window, w x h: read from the root window, which unlike
 * the window itself answers whatever overlaps or clips it. */
static XImage* Grab(Display* d, Window w, int x, int y, int width, int height) {
  int rx = 0, ry = 0;
  Window child;
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child)) return NULL;
  return XGetImage(d, DefaultRootWindow(d), rx, ry, (unsigned)width, (unsigned)height, AllPlanes,
                   ZPixmap);
}

/* The designed parts by name, as the window names its widgets. */
static int Part(const char* what, const char* name) {
  for (int i = 0; i < PocetPrvku; ++i) {
    const TZorvanPrvek* p = &ZorvanPrvky[i];
    if (strcmp(p->jmeno, name) != 0) continue;
    if (!strcmp(what, "pos"))
      printf("%d %d\n", p->x + p->w / 2, p->y + p->h / 2);
    else
      printf("%d %d %d %d\n", p->x, p->y, p->w, p->h);
    return 0;
  }
  fprintf(stderr, "xpomocnik: no part named %s\n", name);
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (!strcmp(argv[1], "pos") || !strcmp(argv[1], "rect")) return Part(argv[1], argv[2]);
  Display* d = XOpenDisplay(NULL);
  if (!d) return 3;
  Window w = (Window)strtoul(argv[2], NULL, 0);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 4;
  if (!strcmp(argv[1], "close")) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
  } else if (!strcmp(argv[1], "top")) {
    /* Down a column through the first die, clear of its pips, to its white top edge. */
    const int k = argc >= 4 ? atoi(argv[3]) : 1;
    const int depth = k * (ZorvanKostkaY + ZorvanKostka);
    XImage* img = Grab(d, w, k * (ZorvanKostkaX + 5), 0, 1, depth);
    if (!img) return 5;
    int y = 0;
    while (y < depth && Pixel(img, 0, y) != 0xFFFFFF) ++y;
    printf("%d\n", y < depth ? y - k * ZorvanKostkaY : -1);
    XDestroyImage(img);
  } else if (!strcmp(argv[1], "dice") && argc >= 4) {
    const int top = atoi(argv[3]);
    const int k = argc >= 5 ? atoi(argv[4]) : 1;
    /* A pip is a disc of a tenth of the side in radius. */
    const int r = k * ZorvanKostka / 10, side = k * ZorvanKostka;
    const long disc = (long)(3.14159265 * r * r + 0.5);
    for (int i = 0; i < 3; ++i) {
      const TZorvanPrvek* p = &ZorvanPrvky[PrvekKostka1 + i];
      XImage* img = Grab(d, w, k * p->x, k * p->y + top, side, side);
      if (!img) return 5;
      long black = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) black += Pixel(img, x, y) == 0;
      printf(i < 2 ? "%ld " : "%ld\n", (black + disc / 2) / disc);
      XDestroyImage(img);
    }
  } else if (!strcmp(argv[1], "grey") && argc >= 7) {
    const int bw = atoi(argv[5]), bh = atoi(argv[6]);
    XImage* img = Grab(d, w, atoi(argv[3]), atoi(argv[4]), bw, bh);
    if (!img) return 5;
    long grey = 0;
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        const unsigned long p = Pixel(img, x, y);
        grey += p != 0 && p != 0xFFFFFF;
      }
    printf("%ld\n", grey);
    XDestroyImage(img);
  } else if (!strcmp(argv[1], "pixel") && argc >= 5) {
    XImage* img = Grab(d, w, atoi(argv[3]), atoi(argv[4]), 1, 1);
    if (!img) return 5;
    const unsigned long p = Pixel(img, 0, 0);
    printf("%lu %lu %lu\n", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    XDestroyImage(img);
  } else {
    return 2;
  }
  XCloseDisplay(d);
  return 0;
}
