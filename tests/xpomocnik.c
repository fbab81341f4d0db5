/* SPDX-License-Identifier: MIT */
/* A little X client for the end-to-end tests: does what a window manager or a watching person
 * would.
 *   xpomocnik close WIN        ask the window to close (WM_DELETE_WINDOW), as a close box does
 *   xpomocnik top WIN          y of the dice row's top edge in the window (below the menu bar)
 *   xpomocnik dice WIN TOP     the pips shown by the three dice, e.g. "4 4 4"
 *   xpomocnik pixel WIN X Y    the colour at (X, Y) as "r g b" */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long Pixel(XImage* img, int x, int y) { return XGetPixel(img, x, y) & 0xFFFFFF; }

int main(int argc, char** argv) {
  if (argc < 3) return 2;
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
    XImage* img = XGetImage(d, w, 80, 0, 1, 200, AllPlanes, ZPixmap);
    if (!img) return 5;
    int y = 0;
    while (y < 200 && Pixel(img, 0, y) != 0xFFFFFF) ++y;
    printf("%d\n", y < 200 ? y - 60 : -1);
    XDestroyImage(img);
  } else if (!strcmp(argv[1], "dice") && argc >= 4) {
    const int top = atoi(argv[3]);
    for (int i = 0; i < 3; ++i) {
      XImage* img = XGetImage(d, w, 75 + 200 * i, 60 + top, 150, 150, AllPlanes, ZPixmap);
      if (!img) return 5;
      long black = 0;
      for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) black += Pixel(img, x, y) == 0;
      printf(i < 2 ? "%ld " : "%ld\n", (black + 353) / 707);
      XDestroyImage(img);
    }
  } else if (!strcmp(argv[1], "pixel") && argc >= 5) {
    XImage* img = XGetImage(d, w, atoi(argv[3]), atoi(argv[4]), 1, 1, AllPlanes, ZPixmap);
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
