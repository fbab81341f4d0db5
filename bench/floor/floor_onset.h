// SPDX-License-Identifier: MIT
// The X11 floor's onset, by the route Zorvan takes on the same desktop, so that the floor is
// that route's own limit: the round trip on a bare X server, mutter's _NET_WM_FRAME_DRAWN answer
// on an extended sync counter where it is offered, damage on the root and one pixel read back
// where another compositor paints the screen.
#pragma once

#include <X11/Xlib.h>

typedef enum { OnsetRoundTrip, OnsetFrameDrawn, OnsetDamage } OnsetRoute;

// Before the window is mapped: finds who paints the screen and sets the window up for the route.
// ZORVAN_FLOOR_ROUTE=round-trip|frame-drawn|damage forces one.
OnsetRoute onset_init(Display* dpy, Window win, int screen);
const char* onset_route_name(OnsetRoute r);

// Once the window is on screen, and again when it moves: where its client area is on the root.
void onset_placed(void);

// Around one throw's drawing. `pixel_x/y` (window coordinates) is a pixel the throw changes,
// `colour` its new value. onset_after returns the first estimate of the onset (ms, monotonic):
// the time after the round trip; the route's answer replaces it through onset_event/onset_poll.
void onset_before(void);
double onset_after(int pixel_x, int pixel_y, unsigned long colour);

// A client message for the window: 1 when it was the route's (consumed); *shown set when it
// gave the onset of the throw on show.
int onset_client_message(const XClientMessageEvent* e, double* shown);
// The route's own connection (damage), -1 when none: poll it, then call onset_poll.
int onset_fd(void);
// Reads the route's events; *shown set when they gave the onset. Returns the ms left until the
// route gives up waiting (-1: not waiting).
int onset_poll(double* shown);
// How many throws the route has not answered (the estimate stood), for the floor's report.
int onset_unanswered(void);
void onset_close(void);
