// SPDX-License-Identifier: MIT
// The floor on Wayland: the least a Wayland client can do between the dice being presented and
// a key arriving. The dice where Zorvan's window has them (no menu bar), with Zorvan's faces,
// thrown on a timer; a triple is held until "p". Each throw's onset is the time the compositor says
// it presented the frame (wp_presentation), the key's time a clock read first thing in its handler.
// Writes a results file like Zorvan's, with fractional milliseconds.
//
// usage: zorvan-floor-wayland RESULTS_FILE [INTERVAL_MS]
// A click on the "Nové měření" button area starts, a click on "Konec měření" stops, the
// compositor's close request ends the program when it is not measuring.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "Geometrie.h"
#include "floor_measure.h"
#include "presentation-time-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// Throws three dice on a timer and logs how long after a throw appeared the p key came. The poll
// loop in main waits on the Wayland socket and a timerfd: the timer leads to throw_dice, which
// commits a frame through show and sets the next deadline, and a press of p leads to confirm,
// which logs the key's time less shown_at and restarts the interval. shown_at begins as a clock
// read in show and is replaced by fb_presented once the compositor reports the frame. Clicks take
// the state from idle to running to finished.
enum { kW = ZorvanSirkaKlienta, kH = ZorvanVyskaKlienta, kDie = ZorvanKostka };
static const int kDieY = ZorvanKostkaY;
static int die_x(int i) {
  return ZorvanPrvky[PrvekKostka1 + i].x;
}
// The left and top edges count, the right and bottom do not: with x 10 and w 20, a click at 10
// hits and one at 30 misses.
static int inside(double x, double y, int part) {
  const TZorvanPrvek* p = &ZorvanPrvky[part];
  return x >= p->x && x < p->x + p->w && y >= p->y && y < p->y + p->h;
}
// Zorvan's own pip masks: bit 8 is top left, bit 0 bottom right.
static const int kMask[6] = {ZORVAN_MASKY};

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static double clock_ms(clockid_t id) {
  struct timespec ts;
  clock_gettime(id, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

struct buffer {
  struct wl_buffer* wl;
  uint32_t* px;
  // Set when show commits the buffer, cleared by buffer_release; in between the compositor may be
  // reading px, so show must not draw there.
  int busy;
};

static struct {
  struct wl_display* dpy;
  struct wl_compositor* compositor;
  struct wl_shm* shm;
  struct xdg_wm_base* wm;
  struct wl_seat* seat;
  struct wp_presentation* presentation;
  clockid_t clock;
  struct wl_surface* surface;
  struct xdg_surface* xsurface;
  struct xdg_toplevel* toplevel;
  struct wl_keyboard* keyboard;
  struct wl_pointer* pointer;
  struct xkb_context* xkb;
  struct xkb_keymap* keymap;
  struct xkb_state* state;
  struct buffer buf[2];
  int configured, closing;
  double px, py;
} w;

static int faces[3];
static FloorFile soubor;
static double shown_at;
// held keeps the timer from throwing while a triple waits for p. throws numbers the commits tagged
// for feedback, the drawing before the start included, and stays 0 without wp_presentation.
static int running, held, until_triple, finished, throws;
static double interval = 100, next_tick;
static int timer_fd;
static const char* results_path;

static void die(const char* why) {
  fprintf(stderr, "zorvan-floor-wayland: %s\n", why);
  exit(1);
}

static int is_triple(void) {
  return floor_triple(faces);
}

// No clipping: the rectangle must lie inside kW by kH, as px is written directly, kW pixels to a
// row.
static void fill(uint32_t* px, int x0, int y0, int ww, int hh, uint32_t c) {
  for (int y = y0; y < y0 + hh; ++y)
    for (int x = x0; x < x0 + ww; ++x) px[y * kW + x] = c;
}

static void draw(uint32_t* px) {
  fill(px, 0, 0, kW, kH, 0xFFF0F0F0u);
  // The grid and the pips' size as a die draws them.
  const int step = kDie / 4, r = kDie / 10;
  // Pip centres sit at one, two and three quarters of the die: for a die 40 wide, step is 10, r is
  // 4 and the centres are 10, 20 and 30.
  for (int i = 0; i < 3; ++i) {
    fill(px, die_x(i), kDieY, kDie, kDie, 0xFFFFFFFFu);
    // Walks the mask row by row: 0x100, 0x080 and 0x040 on top, then the middle row, whose centre
    // pip is 0x010. The shift is in the inner loop's header, so a skipped pip still advances it.
    int bit = 0x100;
    for (int cy = step; cy <= 3 * step; cy += step)
      for (int cx = step; cx <= 3 * step; cx += step, bit >>= 1) {
        if (!(kMask[faces[i]] & bit)) continue;
        // A disc around the pip's centre, by pixel centres.
        for (int y = cy - r; y < cy + r; ++y)
          for (int x = cx - r; x < cx + r; ++x) {
            // The half moves from the pixel's corner to its centre. With r 4, offsets 3.5 and 1.5
            // give 14.5, within 16, and are painted; 3.5 and 2.5 give 18.5 and are not.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= (double)(r * r))
              px[(kDieY + y) * kW + die_x(i) + x] = 0xFF000000u;
          }
      }
  }
}

static void buffer_release(void* data, struct wl_buffer* b) {
  (void)b;
  ((struct buffer*)data)->busy = 0;
}
static const struct wl_buffer_listener buffer_listener = {buffer_release};

static void make_buffers(void) {
  const int stride = kW * 4, size = stride * kH;
  const int fd = memfd_create("zorvan-floor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 2 * size) < 0) die("memfd");
  uint8_t* p = mmap(NULL, (size_t)(2 * size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) die("mmap");
  struct wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, 2 * size);
  for (int i = 0; i < 2; ++i) {
    w.buf[i].px = (uint32_t*)(p + i * size);
    w.buf[i].wl = wl_shm_pool_create_buffer(pool, i * size, kW, kH, stride, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(w.buf[i].wl, &buffer_listener, &w.buf[i]);
  }
  // The buffers keep the pool's memory alive for the compositor and the mapping keeps it alive
  // here, so the pool object and the descriptor can go.
  wl_shm_pool_destroy(pool);
  close(fd);
}

// ---- presentation ----

static void fb_sync_output(void* d, struct wp_presentation_feedback* f, struct wl_output* o) {
  (void)d, (void)f, (void)o;
}

// Runs from a dispatch after show has stored its own clock read, and replaces that value. A
// discarded frame gets fb_discarded instead, so its clock read stands.
static void fb_presented(void* data, struct wp_presentation_feedback* f, uint32_t hi, uint32_t lo,
                         uint32_t nsec, uint32_t refresh, uint32_t seq_hi, uint32_t seq_lo,
                         uint32_t flags) {
  (void)refresh, (void)seq_hi, (void)seq_lo, (void)flags;
  // Seconds come as two 32-bit halves. On a foreign clock the frame's age is what carries over:
  // presented at 5000, with that clock now at 5020 and the monotonic one at 1020, the onset is
  // 1000.
  const double t = ((double)(((uint64_t)hi << 32) | lo)) * 1e3 + nsec / 1e6;
  // Onto the clock the key is read on.
  const double onset = w.clock == CLOCK_MONOTONIC ? t : t - clock_ms(w.clock) + now_ms();
  if ((intptr_t)data == (intptr_t)throws) shown_at = onset;
  wp_presentation_feedback_destroy(f);
}

static void fb_discarded(void* data, struct wp_presentation_feedback* f) {
  (void)data;
  wp_presentation_feedback_destroy(f);
}

static const struct wp_presentation_feedback_listener feedback_listener = {
    fb_sync_output, fb_presented, fb_discarded};

// Draws into a buffer the compositor does not hold and commits it. Releases arrive through
// buffer_release, so the wait for one has to dispatch events, not just sleep.
static void show(void) {
  struct buffer* b = !w.buf[0].busy ? &w.buf[0] : !w.buf[1].busy ? &w.buf[1] : NULL;
  if (!b) {
    // Both still with the compositor: wait for one back rather than tear.
    while (w.buf[0].busy && w.buf[1].busy)
      if (wl_display_dispatch(w.dpy) < 0) die("display connection lost");
    b = !w.buf[0].busy ? &w.buf[0] : &w.buf[1];
  }
  draw(b->px);
  wl_surface_attach(w.surface, b->wl, 0, 0);
  wl_surface_damage_buffer(w.surface, die_x(0), kDieY, die_x(2) + kDie - die_x(0), kDie);
  if (w.presentation) {
    // Tagged with its throw, so a late feedback cannot move a later throw's onset.
    struct wp_presentation_feedback* f = wp_presentation_feedback(w.presentation, w.surface);
    // Feedback covers the surface's next commit, so it is requested before wl_surface_commit.
    wp_presentation_feedback_add_listener(f, &feedback_listener, (void*)(intptr_t)++throws);
  }
  wl_surface_commit(w.surface);
  b->busy = 1;
  wl_display_flush(w.dpy);
  shown_at = now_ms();  // until the compositor tells
}

// ---- the measurement ----

static void arm_timer(double at_ms) {
  struct itimerspec its = {{0, 0}, {0, 0}};
  // Splits the deadline into seconds and the rest: 12345.5 gives 12 s and 345500000 ns. The time
  // is absolute, so one already past expires at once.
  its.it_value.tv_sec = (time_t)(at_ms / 1e3);
  its.it_value.tv_nsec = (long)((at_ms - (double)its.it_value.tv_sec * 1e3) * 1e6);
  // An all-zero time would disarm the timer, so the smallest nonzero one is used.
  if (its.it_value.tv_sec == 0 && its.it_value.tv_nsec == 0) its.it_value.tv_nsec = 1;
  timerfd_settime(timer_fd, TFD_TIMER_ABSTIME, &its, NULL);
}

// A zero time stops the timer, and setting it also drops an expiry not yet read.
static void disarm_timer(void) {
  struct itimerspec its = {{0, 0}, {0, 0}};
  timerfd_settime(timer_fd, 0, &its, NULL);
}

// A triple stops the timer until p; otherwise the next deadline is set. With an interval of 100, a
// throw due at 1100 that runs at 1103 still sets the next for 1200.
static void throw_dice(void) {
  floor_throw(faces, &until_triple);
  show();
  if (is_triple()) {
    held = 1;
    disarm_timer();
  } else {
    next_tick += interval;  // from the last deadline: no drift
    arm_timer(next_tick);
  }
}

// A p on anything but a triple is logged too, as a miss. Either way the interval restarts from the
// key: pressed at 5030 with an interval of 100, the next throw is due at 5130, in place of any
// deadline already set.
static void confirm(double t_key) {
  floor_file_attempt(&soubor, is_triple(), t_key - shown_at);
  held = 0;
  next_tick = t_key + interval;
  arm_timer(next_tick);
}

static void click(double x, double y) {
  if (!running && !finished && inside(x, y, PrvekStart)) {
    // Opened before running is set, because running lets kb_key through to confirm, which writes
    // to the file.
    if (!floor_file_open(&soubor, results_path)) exit(1);
    running = 1;
    until_triple = 1 + rand() % 3;
    next_tick = now_ms();
    throw_dice();
  } else if (running && inside(x, y, PrvekStop)) {
    running = 0;
    finished = 1;
    disarm_timer();
    floor_file_close(&soubor);
  }
}

// ---- input ----

static void kb_keymap(void* d, struct wl_keyboard* k, uint32_t format, int32_t fd, uint32_t size) {
  (void)d, (void)k;
  // The descriptor is this handler's to close, on each path; the mapping below outlives the close.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  char* map = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return;
  struct xkb_keymap* km = xkb_keymap_new_from_string(w.xkb, map, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                     XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(map, size);
  // A keymap that fails to compile leaves the old one and its state in use, so they are released
  // only after this test.
  if (!km) return;
  if (w.state) xkb_state_unref(w.state);
  if (w.keymap) xkb_keymap_unref(w.keymap);
  w.keymap = km;
  w.state = xkb_state_new(km);
}
static void kb_enter(void* d, struct wl_keyboard* k, uint32_t s, struct wl_surface* f,
                     struct wl_array* keys) {
  (void)d, (void)k, (void)s, (void)f, (void)keys;
}
static void kb_leave(void* d, struct wl_keyboard* k, uint32_t s, struct wl_surface* f) {
  (void)d, (void)k, (void)s, (void)f;
}
static void kb_key(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t time, uint32_t key,
                   uint32_t state) {
  // Stamped first thing, as the key arrives.
  const double t_key = now_ms();
  (void)d, (void)k, (void)serial, (void)time;
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !w.state || !running) return;
  // XKB keycodes are the evdev codes plus 8: KEY_P, 25, is looked up as 33. The symbol follows
  // layout and modifiers, so Shift gives P, which does not match.
  if (xkb_state_key_get_one_sym(w.state, key + 8) == XKB_KEY_p) confirm(t_key);
}
static void kb_modifiers(void* d, struct wl_keyboard* k, uint32_t s, uint32_t dep, uint32_t lat,
                         uint32_t lock, uint32_t group) {
  (void)d, (void)k, (void)s;
  if (w.state) xkb_state_update_mask(w.state, dep, lat, lock, 0, 0, group);
}
// Repeating a held key is the client's job and is not done here, so one press confirms at most
// once.
static void kb_repeat(void* d, struct wl_keyboard* k, int32_t rate, int32_t delay) {
  (void)d, (void)k, (void)rate, (void)delay;
}
static const struct wl_keyboard_listener keyboard_listener = {kb_keymap, kb_enter,     kb_leave,
                                                              kb_key,    kb_modifiers, kb_repeat};

static void pt_enter(void* d, struct wl_pointer* p, uint32_t s, struct wl_surface* f, wl_fixed_t x,
                     wl_fixed_t y) {
  (void)d, (void)p, (void)s, (void)f;
  w.px = wl_fixed_to_double(x);
  w.py = wl_fixed_to_double(y);
}
static void pt_leave(void* d, struct wl_pointer* p, uint32_t s, struct wl_surface* f) {
  (void)d, (void)p, (void)s, (void)f;
}
static void pt_motion(void* d, struct wl_pointer* p, uint32_t t, wl_fixed_t x, wl_fixed_t y) {
  (void)d, (void)p, (void)t;
  w.px = wl_fixed_to_double(x);
  w.py = wl_fixed_to_double(y);
}
static void pt_button(void* d, struct wl_pointer* p, uint32_t s, uint32_t t, uint32_t button,
                      uint32_t state) {
  (void)d, (void)p, (void)s, (void)t;
  if (button == BTN_LEFT && state == WL_POINTER_BUTTON_STATE_PRESSED) click(w.px, w.py);
}
static void pt_axis(void* d, struct wl_pointer* p, uint32_t t, uint32_t a, wl_fixed_t v) {
  (void)d, (void)p, (void)t, (void)a, (void)v;
}
static void pt_frame(void* d, struct wl_pointer* p) {
  (void)d, (void)p;
}
static void pt_axis_source(void* d, struct wl_pointer* p, uint32_t s) {
  (void)d, (void)p, (void)s;
}
static void pt_axis_stop(void* d, struct wl_pointer* p, uint32_t t, uint32_t a) {
  (void)d, (void)p, (void)t, (void)a;
}
static void pt_axis_discrete(void* d, struct wl_pointer* p, uint32_t a, int32_t v) {
  (void)d, (void)p, (void)a, (void)v;
}
// Handlers that do nothing still need an entry: libwayland aborts on an event whose listener is
// null.
static const struct wl_pointer_listener pointer_listener = {
    .enter = pt_enter,
    .leave = pt_leave,
    .motion = pt_motion,
    .button = pt_button,
    .axis = pt_axis,
    .frame = pt_frame,
    .axis_source = pt_axis_source,
    .axis_stop = pt_axis_stop,
    .axis_discrete = pt_axis_discrete,
};

// Capabilities can be announced more than once; the null tests keep a second keyboard or pointer
// from being made.
static void seat_caps(void* d, struct wl_seat* seat, uint32_t caps) {
  (void)d;
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !w.keyboard) {
    w.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(w.keyboard, &keyboard_listener, NULL);
  }
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !w.pointer) {
    w.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(w.pointer, &pointer_listener, NULL);
  }
}
static void seat_name(void* d, struct wl_seat* s, const char* n) {
  (void)d, (void)s, (void)n;
}
static const struct wl_seat_listener seat_listener = {seat_caps, seat_name};

// ---- shell ----

static void wm_ping(void* d, struct xdg_wm_base* b, uint32_t serial) {
  (void)d;
  xdg_wm_base_pong(b, serial);
}
static const struct xdg_wm_base_listener wm_listener = {wm_ping};

static void xs_configure(void* d, struct xdg_surface* s, uint32_t serial) {
  (void)d;
  // The acknowledgement must come before the commit that answers it. No buffer may be attached
  // before the first configure, so the first drawing happens here and not in main.
  xdg_surface_ack_configure(s, serial);
  if (!w.configured) {
    w.configured = 1;
    show();
  }
}
static const struct xdg_surface_listener xsurface_listener = {xs_configure};

static void tl_configure(void* d, struct xdg_toplevel* t, int32_t ww, int32_t hh,
                         struct wl_array* st) {
  (void)d, (void)t, (void)ww, (void)hh, (void)st;
}
static void tl_close(void* d, struct xdg_toplevel* t) {
  (void)d, (void)t;
  if (!running) w.closing = 1;
}
static const struct xdg_toplevel_listener toplevel_listener = {.configure = tl_configure,
                                                               .close = tl_close};

static void pres_clock(void* d, struct wp_presentation* p, uint32_t id) {
  (void)d, (void)p;
  w.clock = (clockid_t)id;
}
static const struct wp_presentation_listener presentation_listener = {pres_clock};

static void global(void* d, struct wl_registry* r, uint32_t name, const char* iface, uint32_t ver) {
  (void)d;
  if (!strcmp(iface, wl_compositor_interface.name))
    w.compositor = wl_registry_bind(r, name, &wl_compositor_interface, ver < 4 ? ver : 4);
  else if (!strcmp(iface, wl_shm_interface.name))
    w.shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
  else if (!strcmp(iface, xdg_wm_base_interface.name)) {
    w.wm = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(w.wm, &wm_listener, NULL);
  } else if (!strcmp(iface, wl_seat_interface.name) && !w.seat) {
    // Capped at 5, as the keyboard and pointer listeners cover the events up to that version; a
    // higher one could bring events with no entry.
    w.seat = wl_registry_bind(r, name, &wl_seat_interface, ver < 5 ? ver : 5);
    wl_seat_add_listener(w.seat, &seat_listener, NULL);
  } else if (!strcmp(iface, wp_presentation_interface.name)) {
    w.presentation = wl_registry_bind(r, name, &wp_presentation_interface, 1);
    wp_presentation_add_listener(w.presentation, &presentation_listener, NULL);
  }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) {
  (void)d, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s RESULTS_FILE [INTERVAL_MS]\n", argv[0]);
    return 2;
  }
  results_path = argv[1];
  if (argc > 2) interval = atof(argv[2]);
  srand((unsigned)(now_ms() * 1000.0));
  for (int i = 0; i < 3; ++i) faces[i] = rand() % 6;
  w.clock = CLOCK_MONOTONIC;
  w.dpy = wl_display_connect(NULL);
  if (!w.dpy) die("no Wayland display (WAYLAND_DISPLAY unset?)");
  w.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  struct wl_registry* reg = wl_display_get_registry(w.dpy);
  wl_registry_add_listener(reg, &registry_listener, NULL);
  wl_display_roundtrip(w.dpy);
  // The first round trip delivers the globals, which global binds; the second delivers what the
  // binds set off, such as the presentation clock and the seat's capabilities.
  wl_display_roundtrip(w.dpy);
  if (!w.compositor || !w.shm || !w.wm)
    die("the compositor lacks wl_compositor, wl_shm or xdg_wm_base");
  if (!w.presentation)
    fprintf(stderr, "zorvan-floor-wayland: no wp_presentation, onsets are clock reads\n");
  make_buffers();
  w.surface = wl_compositor_create_surface(w.compositor);
  w.xsurface = xdg_wm_base_get_xdg_surface(w.wm, w.surface);
  xdg_surface_add_listener(w.xsurface, &xsurface_listener, NULL);
  w.toplevel = xdg_surface_get_toplevel(w.xsurface);
  xdg_toplevel_add_listener(w.toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(w.toplevel, "Zorvan floor");
  xdg_toplevel_set_app_id(w.toplevel, "zorvan-floor");
  // Equal minimum and maximum ask for a fixed size, since the buffers are made once and
  // tl_configure ignores sizes.
  xdg_toplevel_set_min_size(w.toplevel, kW, kH);
  xdg_toplevel_set_max_size(w.toplevel, kW, kH);
  // A commit with no buffer, which prompts the first configure.
  wl_surface_commit(w.surface);

  // Nonblocking, since a handler may re-arm or disarm the timer between poll and read; the read
  // then fails and does not stall the loop.
  timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (timer_fd < 0) die("timerfd");
  struct pollfd fds[2] = {{wl_display_get_fd(w.dpy), POLLIN, 0}, {timer_fd, POLLIN, 0}};
  // wl_display_prepare_read succeeds only with the event queue empty, hence the dispatching until
  // it does. Each success must be matched by a read or a cancel before the next round.
  while (!w.closing) {
    while (wl_display_prepare_read(w.dpy) != 0) wl_display_dispatch_pending(w.dpy);
    wl_display_flush(w.dpy);
    if (poll(fds, 2, -1) < 0 && errno != EINTR) die("poll");
    if (fds[0].revents & POLLIN) {
      if (wl_display_read_events(w.dpy) < 0) die("display connection lost");
    } else {
      wl_display_cancel_read(w.dpy);
    }
    if (wl_display_dispatch_pending(w.dpy) < 0) die("display connection lost");
    // Wayland events were handled first, so a p or a stop from the same wakeup takes effect before
    // this throw is decided. The read also clears the expiry count, or poll would return at once
    // again.
    if (fds[1].revents & POLLIN) {
      uint64_t n;
      if (read(timer_fd, &n, sizeof n) == (ssize_t)sizeof n && running && !held) throw_dice();
    }
  }
  if (w.state) xkb_state_unref(w.state);
  if (w.keymap) xkb_keymap_unref(w.keymap);
  xkb_context_unref(w.xkb);
  // Every proxy goes before the connection, or its memory goes with nothing pointing to it.
  if (w.keyboard) wl_keyboard_destroy(w.keyboard);
  if (w.pointer) wl_pointer_destroy(w.pointer);
  for (int i = 0; i < 2; ++i) wl_buffer_destroy(w.buf[i].wl);
  // xdg-shell wants the role objects gone first: toplevel, xdg_surface, then wl_surface, and the
  // wm base after its surfaces.
  xdg_toplevel_destroy(w.toplevel);
  xdg_surface_destroy(w.xsurface);
  wl_surface_destroy(w.surface);
  if (w.presentation) wp_presentation_destroy(w.presentation);
  if (w.seat) wl_seat_destroy(w.seat);
  xdg_wm_base_destroy(w.wm);
  wl_shm_destroy(w.shm);
  wl_compositor_destroy(w.compositor);
  wl_registry_destroy(reg);
  wl_display_disconnect(w.dpy);
  return 0;
}
