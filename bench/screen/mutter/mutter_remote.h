// SPDX-License-Identifier: MIT
// A robot's hands and eyes on GNOME's compositor: keys and pointer through mutter's remote
// desktop (org.gnome.Mutter.RemoteDesktop), frames through its screen cast
// (org.gnome.Mutter.ScreenCast) consumed with PipeWire, each with the time mutter gives the
// painted frame. Needs a session bus with mutter on it and PipeWire with a session manager in
// the same XDG_RUNTIME_DIR (bench/wayland-session.sh sets that up).
#ifndef ZORVAN_BENCH_MUTTER_REMOTE_H
#define ZORVAN_BENCH_MUTTER_REMOTE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One frame as it came: 32-bit pixels, 0x00RRGGBB in memory order B, G, R, x.
typedef struct mr_frame {
  uint64_t pts_ns;    // the compositor's time for this frame, CLOCK_MONOTONIC; 0 when absent
  double arrived_ms;  // CLOCK_MONOTONIC when the consumer got it
  int width, height, stride;  // stride in pixels
  const uint32_t* pixels;     // valid only during the callback
} mr_frame;

// Called on PipeWire's own thread for every frame that carries pixels.
typedef void (*mr_frame_fn)(void* user, const mr_frame* frame);

typedef struct mr_session mr_session;

// What to cast. An area is in the monitor's (the stage's) coordinates.
typedef struct {
  int monitor;  // the whole of the primary monitor; otherwise the area below
  int x, y, width, height;
} mr_area;

// A screen cast of its own, started, its stream consumed: frames go to on_frame. NULL on
// failure, with the reason in *error (static storage).
mr_session* mr_open_cast(const mr_area* area, mr_frame_fn on_frame, void* user, const char** error);
// A remote-desktop session for keys and pointer. Its linked cast records the monitor only so
// that the pointer has coordinates; nothing consumes it, so it costs mutter no copies.
mr_session* mr_open_input(const char** error);
void mr_close(mr_session* s);

// Input (mr_open_input's session only); each returns 0 when mutter accepted it. Keys go by keysym,
// so the compositor's keymap picks the key and its level.
int mr_keysym(mr_session* s, uint32_t keysym, int pressed);
// The pointer, in the monitor's coordinates.
int mr_pointer_move(mr_session* s, double x, double y);
// evdev button code (BTN_LEFT is 0x110).
int mr_pointer_button(mr_session* s, int button, int pressed);

// The last D-Bus or PipeWire error, for messages.
const char* mr_last_error(mr_session* s);

#ifdef __cplusplus
}
#endif

#endif
