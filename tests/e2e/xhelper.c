/* SPDX-License-Identifier: MIT */
/* A little X client for the end-to-end tests: does what a window manager or a watching person
 * would.
 *   xhelper close WIN        ask the window to close (WM_DELETE_WINDOW), as a close box does
 *   xhelper ready WIN        whether the window takes input now: viewable and holding the
 *                              input focus (under a window manager also _NET_ACTIVE_WINDOW);
 *                              else status 1 and what is missing
 *   xhelper popup            the topmost menu on the screen (a viewable override-redirect
 *                              window), status 1 when none is
 *   xhelper sum WIN X Y W H  a checksum of what the box shows, to see it change
 *   xhelper top WIN [SCALE]  the menu bar's height: where the dice row starts, less its place
 *   xhelper dice WIN TOP [SCALE]  the pips shown by the three dice, e.g. "4 4 4"
 *   xhelper grey WIN X Y W H  how many pixels of the box are neither black nor white
 *   xhelper pixel WIN X Y    the colour at (X, Y) as "r g b"
 *   xhelper select TEXT      owns the PRIMARY selection with TEXT, as text selected in another
 *                              program, says "owned" and hands it over until a client has
 *                              taken it as text; status 1 when none has within 20 s
 *   xhelper cover WIN        a grey window over WIN, as a notification would lie over it,
 *                              until this process is ended
 *   xhelper pos NAME         the middle of a designed part of the main window, "x y" in client
 *                              pixels (below the menu bar); no display needed
 *   xhelper rect NAME        the part's "x y w h" */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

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

/* A window a query names may be gone by the time it is asked about; that is an answer too. */
static int Ignore(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

/* A property holding one window id, or None. */
static Window WindowProperty(Display* d, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  Window v = None;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_WINDOW, &type, &format,
                         &n, &after, &data) == Success &&
      data && type == XA_WINDOW && format == 32 && n == 1)
    v = (Window)((unsigned long*)data)[0];
  if (data) XFree(data);
  return v;
}

/* Whether w is top or lies inside it. */
static int Within(Display* d, Window w, Window top) {
  while (w != None && w != top) {
    Window root, parent, *children = NULL;
    unsigned n;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (w == root) return 0;
    w = parent;
  }
  return w == top && top != None;
}

/* A window manager is running when the root names a check window that names itself. */
static int WindowManager(Display* d) {
  const Window check = WindowProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK");
  return check != None && WindowProperty(d, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

/* Keys go to w: it is viewable and holds the X input focus, and a window manager, when one
 * runs, has made it the active window too. */
static int Ready(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) {
    printf("0x%lx does not exist\n", (unsigned long)w);
    return 1;
  }
  if (a.map_state != IsViewable) {
    printf("0x%lx is not viewable (%s)\n", (unsigned long)w,
           a.map_state == IsUnmapped ? "unmapped" : "an ancestor is unmapped");
    return 1;
  }
  Window focus;
  int revert;
  XGetInputFocus(d, &focus, &revert);
  const int wm = WindowManager(d);
  const Window active = wm ? WindowProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW") : None;
  if (Within(d, focus, w) && (!wm || active == w)) return 0;
  if (focus == PointerRoot)
    printf("the input focus is PointerRoot");
  else if (focus == None)
    printf("the input focus is None");
  else
    printf("the input focus is on 0x%lx", (unsigned long)focus);
  if (wm) printf(", the active window 0x%lx", (unsigned long)active);
  printf(", not 0x%lx\n", (unsigned long)w);
  return 1;
}

/* The topmost viewable override-redirect window: a menu that Qt opened. */
static int Popup(Display* d) {
  Window root, parent, *children = NULL;
  unsigned n;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 1;
  int found = 1;
  for (unsigned i = n; i-- > 0;) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        a.override_redirect && a.width > 1 && a.height > 1) {
      printf("0x%lx\n", (unsigned long)children[i]);
      found = 0;
      break;
    }
  }
  if (children) XFree(children);
  return found;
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
  fprintf(stderr, "xhelper: no part named %s\n", name);
  return 2;
}

/* The selection's owner: answers TARGETS and the text targets, refuses any other. */
static int Select(Display* d, const char* text) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom plain = XInternAtom(d, "text/plain;charset=utf-8", False);
  XSetSelectionOwner(d, XA_PRIMARY, w, CurrentTime);
  if (XGetSelectionOwner(d, XA_PRIMARY) != w) return 1;
  printf("owned\n");
  fflush(stdout);
  int taken = 0;
  for (int waited = 0; !taken && waited < 2000;) {
    if (!XPending(d)) {
      struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
      if (poll(&p, 1, 10) == 0) ++waited;
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == SelectionClear) return 1;
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent* r = &e.xselectionrequest;
    XSelectionEvent n;
    memset(&n, 0, sizeof n);
    n.type = SelectionNotify;
    n.requestor = r->requestor;
    n.selection = r->selection;
    n.target = r->target;
    n.time = r->time;
    /* An obsolete client names no property: the target then is one. */
    const Atom property = r->property != None ? r->property : r->target;
    if (r->target == targets) {
      const Atom list[] = {targets, utf8, plain, XA_STRING};
      XChangeProperty(d, r->requestor, property, XA_ATOM, 32, PropModeReplace,
                      (const unsigned char*)list, 4);
      n.property = property;
    } else if (r->target == utf8 || r->target == plain || r->target == XA_STRING) {
      XChangeProperty(d, r->requestor, property, r->target, 8, PropModeReplace,
                      (const unsigned char*)text, (int)strlen(text));
      n.property = property;
      taken = 1;
    }
    XSendEvent(d, r->requestor, False, NoEventMask, (XEvent*)&n);
    XSync(d, False);
  }
  return taken ? 0 : 1;
}

/* One command on an open display. */
static int Run(Display* d, int argc, char** argv) {
  if (!strcmp(argv[1], "popup")) return Popup(d);
  if (argc < 3) return 2;
  if (!strcmp(argv[1], "select")) return Select(d, argv[2]);
  Window w = (Window)strtoul(argv[2], NULL, 0);
  if (!strcmp(argv[1], "ready")) return Ready(d, w);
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
    /* The row in one image: the server answers one request between two of the window's
     * paints, so the three faces read are of one throw, never two halves of a change. */
    const int x0 = k * ZorvanPrvky[PrvekKostka1].x;
    const int sirka = k * ZorvanPrvky[PrvekKostka3].x + side - x0;
    XImage* img = Grab(d, w, x0, k * ZorvanPrvky[PrvekKostka1].y + top, sirka, side);
    if (!img) return 5;
    for (int i = 0; i < 3; ++i) {
      const int dx = k * ZorvanPrvky[PrvekKostka1 + i].x - x0;
      long black = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) black += Pixel(img, dx + x, y) == 0;
      printf(i < 2 ? "%ld " : "%ld\n", (black + disc / 2) / disc);
    }
    XDestroyImage(img);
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
  } else if (!strcmp(argv[1], "sum") && argc >= 7) {
    const int bw = atoi(argv[5]), bh = atoi(argv[6]);
    XImage* img = Grab(d, w, atoi(argv[3]), atoi(argv[4]), bw, bh);
    if (!img) return 5;
    unsigned long long h = 14695981039346656037ull; /* FNV-1a */
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        h ^= Pixel(img, x, y);
        h *= 1099511628211ull;
      }
    printf("%016llx\n", h);
    XDestroyImage(img);
  } else if (!strcmp(argv[1], "pixel") && argc >= 5) {
    XImage* img = Grab(d, w, atoi(argv[3]), atoi(argv[4]), 1, 1);
    if (!img) return 5;
    const unsigned long p = Pixel(img, 0, 0);
    printf("%lu %lu %lu\n", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    XDestroyImage(img);
  } else if (!strcmp(argv[1], "cover")) {
    int rx = 0, ry = 0;
    Window child;
    if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child)) return 5;
    XSetWindowAttributes wa;
    wa.override_redirect = True;
    wa.background_pixel = 0x808080;
    const Window c = XCreateWindow(d, DefaultRootWindow(d), rx, ry, (unsigned)a.width,
                                   (unsigned)a.height, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &wa);
    XMapRaised(d, c);
    XSync(d, False);
    for (;;) pause();
  } else {
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc >= 3 && (!strcmp(argv[1], "pos") || !strcmp(argv[1], "rect")))
    return Part(argv[1], argv[2]);
  Display* d = XOpenDisplay(NULL);
  if (!d) return 3;
  XSetErrorHandler(Ignore);
  const int status = Run(d, argc, argv);
  /* Closed on every path, so that a sanitizer build reports no leak. */
  XCloseDisplay(d);
  return status;
}
