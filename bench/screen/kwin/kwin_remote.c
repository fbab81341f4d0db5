// SPDX-License-Identifier: MIT
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "cast_stream.h"
#include "fake-input-client-protocol.h"
#include "kwin_remote.h"
#include "zkde-screencast-unstable-v1-client-protocol.h"

// Opens a Wayland connection to KWin, binds the globals it offers, then either starts a screen
// cast or prepares fake input. Listener callbacks fill the session's fields while
// wl_display_roundtrip dispatches events, so the opening code repeats roundtrips until the node or
// the keymap has come. Frames then arrive through a cast_stream, while keysyms are looked up in
// the keymap and sent as key codes. Failures leave their reason in the session's error buffer,
// which a failed opening copies out before the session is freed.
struct kr_session {
  struct wl_display* display;
  struct wl_registry* registry;
  struct org_kde_kwin_fake_input* input;
  struct wl_seat* seat;
  struct wl_keyboard* keyboard;
  struct xkb_context* xkb;
  struct xkb_keymap* keymap;
  struct zkde_screencast_unstable_v1* screencast;
  struct wl_output* output;
  struct zkde_screencast_stream_unstable_v1* stream;
  uint32_t node;
  // 0 while KWin has not answered, 1 once node is valid, -1 after a refusal. Either nonzero value
  // ends start_cast's wait.
  int node_seen;
  cast_stream* cast;
  // Also lent to cast_stream_open, which keeps the pointer, so the session must outlive its cast.
  char error[512];
};

static void on_keymap(void* data, struct wl_keyboard* k, uint32_t format, int32_t fd,
                      uint32_t size) {
  (void)k;
  kr_session* s = data;
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    // The descriptor belongs to the receiver of the event, so a refused format must close it too.
    close(fd);
    return;
  }
  char* map = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A mapping outlives its descriptor, and closing it here covers a failed mmap as well.
  close(fd);
  if (map == MAP_FAILED) return;
  // The event can come again, for instance when the layout changes, so the earlier keymap's
  // reference is dropped before the new one replaces it.
  if (s->keymap) xkb_keymap_unref(s->keymap);
  s->keymap = xkb_keymap_new_from_string(s->xkb, map, XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(map, size);
}
static void on_enter(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* sf,
                     struct wl_array* keys) {
  (void)d, (void)k, (void)serial, (void)sf, (void)keys;
}
static void on_leave(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* sf) {
  (void)d, (void)k, (void)serial, (void)sf;
}
static void on_key(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t t, uint32_t key,
                   uint32_t state) {
  (void)d, (void)k, (void)serial, (void)t, (void)key, (void)state;
}
static void on_modifiers(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t dep,
                         uint32_t lat, uint32_t lock, uint32_t group) {
  (void)d, (void)k, (void)serial, (void)dep, (void)lat, (void)lock, (void)group;
}
static void on_repeat(void* d, struct wl_keyboard* k, int32_t rate, int32_t delay) {
  (void)d, (void)k, (void)rate, (void)delay;
}
// The entries stand in the order of the protocol's events. Only the keymap is used, but the others
// still need a handler: libwayland aborts when an event meets a NULL entry.
static const struct wl_keyboard_listener keyboard_listener = {
    on_keymap, on_enter, on_leave, on_key, on_modifiers, on_repeat,
};

// Called for each global KWin announces. The first seat and the first output are kept, so with two
// monitors a monitor cast shows the one announced first. A global that is absent or too old leaves
// its field NULL, and the opening code tests for that.
static void on_global(void* data, struct wl_registry* r, uint32_t name, const char* iface,
                      uint32_t version) {
  kr_session* s = data;
  // The version is a minimum for the offer and the fixed version bound: an offer of 3 is passed
  // over, one of 5 is bound as 4. Binding above the offer would be a protocol error, which ends
  // the connection.
  if (strcmp(iface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    s->input = wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4);
  else if (strcmp(iface, wl_seat_interface.name) == 0 && !s->seat)
    s->seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
  else if (strcmp(iface, zkde_screencast_unstable_v1_interface.name) == 0 && version >= 3)
    s->screencast = wl_registry_bind(r, name, &zkde_screencast_unstable_v1_interface, 3);
  else if (strcmp(iface, wl_output_interface.name) == 0 && !s->output)
    s->output = wl_registry_bind(r, name, &wl_output_interface, 1);
}
static void on_global_remove(void* d, struct wl_registry* r, uint32_t name) {
  (void)d, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void on_closed(void* data, struct zkde_screencast_stream_unstable_v1* st) {
  (void)st;
  kr_session* s = data;
  snprintf(s->error, sizeof s->error, "KWin closed the screen cast");
}
static void on_created(void* data, struct zkde_screencast_stream_unstable_v1* st, uint32_t node) {
  (void)st;
  kr_session* s = data;
  s->node = node;
  s->node_seen = 1;
}
// Setting -1 ends the wait at once and keeps KWin's own reason from being replaced by start_cast's
// general message.
static void on_failed(void* data, struct zkde_screencast_stream_unstable_v1* st, const char* why) {
  (void)st;
  kr_session* s = data;
  snprintf(s->error, sizeof s->error, "KWin's screen cast failed: %s", why);
  s->node_seen = -1;
}
static const struct zkde_screencast_stream_unstable_v1_listener stream_listener = {
    on_closed, on_created, on_failed};

// The stream of the area (or of the output), once KWin has made its PipeWire node.
static int start_cast(kr_session* s, const mr_area* a, mr_frame_fn on_frame, void* user) {
  if (!s->screencast || !s->output) {
    snprintf(s->error, sizeof s->error, "KWin offers no screen cast (kwin-common's plugin)");
    return -1;
  }
  // The pointer stays out of the pictures: it would cover the dice.
  const uint32_t hidden = ZKDE_SCREENCAST_UNSTABLE_V1_POINTER_HIDDEN;
  // With monitor set the other fields of the area are ignored. For a region, scale 1 asks for one
  // pixel per unit: an area of 200 by 100 gives a picture of 200 by 100.
  s->stream = a->monitor
                  ? zkde_screencast_unstable_v1_stream_output(s->screencast, s->output, hidden)
                  : zkde_screencast_unstable_v1_stream_region(
                        s->screencast, a->x, a->y, (uint32_t)a->width, (uint32_t)a->height,
                        wl_fixed_from_int(1), hidden);
  // The listener has to be in place before the next roundtrip, since that is where the created or
  // failed event is dispatched.
  zkde_screencast_stream_unstable_v1_add_listener(s->stream, &stream_listener, s);
  // One roundtrip only proves that KWin has read the request, and the node may come later, hence
  // the repetition. The bound is a count of roundtrips, not a time.
  for (int i = 0; i < 100 && !s->node_seen; ++i)
    if (wl_display_roundtrip(s->display) < 0) break;
  if (s->node_seen != 1) {
    // At 0 no answer came, so a reason is written here. At -1 on_failed has already stored one,
    // which must stay.
    if (!s->node_seen) snprintf(s->error, sizeof s->error, "KWin made no PipeWire node");
    return -1;
  }
  s->cast = cast_stream_open(s->node, on_frame, user, s->error, sizeof s->error);
  return s->cast ? 0 : -1;
}

// With with_keys 0 the area is required and the session ends up with a running cast. With
// with_keys 1 the area, on_frame and user are not looked at, so kr_open_input may pass NULL for
// them.
static kr_session* open_session(int with_keys, const mr_area* area, mr_frame_fn on_frame,
                                void* user, const char** error) {
  // Static because the caller reads the reason after the session and its buffer are gone. The next
  // failed opening overwrites it.
  static char failure[512];
  kr_session* s = calloc(1, sizeof *s);
  s->display = wl_display_connect(NULL);
  if (!s->display) {
    snprintf(s->error, sizeof s->error, "cannot connect to the Wayland display '%s'",
             getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "");
    goto fail;
  }
  s->registry = wl_display_get_registry(s->display);
  wl_registry_add_listener(s->registry, &registry_listener, s);
  // KWin announces its globals in answer to get_registry, so when this returns on_global has run
  // for those on offer and the fields can be tested.
  wl_display_roundtrip(s->display);
  if (!with_keys) {
    if (start_cast(s, area, on_frame, user)) goto fail;
    return s;
  }
  if (!s->input) {
    snprintf(s->error, sizeof s->error,
             "KWin offers no fake input (version 4) to this client: is the session's "
             "KWIN_WAYLAND_NO_PERMISSION_CHECKS set?");
    goto fail;
  }
  if (!s->seat) {
    snprintf(s->error, sizeof s->error, "KWin has no seat");
    goto fail;
  }
  // The keysyms become the keys of KWin's own keymap, as a keyboard of its seat has it.
  s->xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The xkb context has to exist by now, because on_keymap compiles with it as soon as a roundtrip
  // delivers the keymap.
  s->keyboard = wl_seat_get_keyboard(s->seat);
  wl_keyboard_add_listener(s->keyboard, &keyboard_listener, s);
  org_kde_kwin_fake_input_authenticate(s->input, "zorvan tests", "a robot test person");
  // Leaves the loop at the first keymap. find_key depends on it, so an input session is not handed
  // out without one.
  for (int i = 0; i < 50 && !s->keymap; ++i)
    if (wl_display_roundtrip(s->display) < 0) break;
  if (!s->keymap) {
    snprintf(s->error, sizeof s->error, "KWin sent no keymap");
    goto fail;
  }
  return s;

fail:
  // The reason must be copied before kr_close frees the session that holds it.
  snprintf(failure, sizeof failure, "%s", s->error);
  *error = failure;
  kr_close(s);
  return NULL;
}

kr_session* kr_open_cast(const mr_area* area, mr_frame_fn on_frame, void* user,
                         const char** error) {
  return open_session(0, area, on_frame, user, error);
}

kr_session* kr_open_input(const char** error) {
  return open_session(1, NULL, NULL, NULL, error);
}

// Takes NULL and half-opened sessions, because open_session's failure path calls it from any
// stage: fields not reached yet are still NULL from calloc.
void kr_close(kr_session* s) {
  if (!s) return;
  // The cast goes first. Closing it stops PipeWire's thread, so afterwards on_frame is not called
  // and nothing writes to the error buffer behind our back.
  cast_stream_close(s->cast);
  if (s->stream) zkde_screencast_stream_unstable_v1_close(s->stream);
  if (s->screencast) zkde_screencast_unstable_v1_destroy(s->screencast);
  if (s->output) wl_output_destroy(s->output);
  if (s->keyboard) wl_keyboard_destroy(s->keyboard);
  if (s->seat) wl_seat_destroy(s->seat);
  if (s->input) org_kde_kwin_fake_input_destroy(s->input);
  if (s->registry) wl_registry_destroy(s->registry);
  // The proxies above belong to this connection and must be destroyed before it is disconnected.
  if (s->display) wl_display_disconnect(s->display);
  if (s->keymap) xkb_keymap_unref(s->keymap);
  if (s->xkb) xkb_context_unref(s->xkb);
  free(s);
}

// Until KWin has dealt with every request so far: it answers in order.
static int done(kr_session* s, const char* what) {
  // The roundtrip gives the number of events dispatched, so 0 is a success too, and -1 means the
  // connection is lost. Success says KWin has processed the request, not that a program has
  // reacted to it.
  if (wl_display_roundtrip(s->display) >= 0) return 0;
  snprintf(s->error, sizeof s->error, "%s: the connection to KWin failed", what);
  return -1;
}

// The key and the level that give the keysym in the keymap's first layout.
static int find_key(kr_session* s, uint32_t keysym, xkb_keycode_t* code, int* level) {
  const xkb_keycode_t lo = xkb_keymap_min_keycode(s->keymap),
                      hi = xkb_keymap_max_keycode(s->keymap);
  // The whole keymap is searched at level 0 before level 1, so a key that gives the keysym without
  // Shift wins. On a US layout 'a' is found in the first pass and 'A' in the second.
  for (int l = 0; l < 2; ++l)
    for (xkb_keycode_t k = lo; k <= hi; ++k) {
      const xkb_keysym_t* syms = NULL;
      // The count must be exactly 1: a key with nothing at this level gives 0, and a key that
      // gives several keysyms at once cannot stand for one.
      if (xkb_keymap_key_get_syms_by_level(s->keymap, k, 0, (xkb_level_index_t)l, &syms) == 1 &&
          syms[0] == keysym) {
        *code = k;
        *level = l;
        return 0;
      }
    }
  return -1;
}

// The lookup runs anew for the press and for the release, and both find the same key while the
// keymap stays the same. The caller must send both, or the key stays down.
int kr_keysym(kr_session* s, uint32_t keysym, int pressed) {
  if (!s->input) return snprintf(s->error, sizeof s->error, "no fake input"), -1;
  xkb_keycode_t code = 0;
  int level = 0;
  if (find_key(s, keysym, &code, &level)) {
    snprintf(s->error, sizeof s->error, "no key gives keysym 0x%x in KWin's keymap", keysym);
    return -1;
  }
  // evdev codes: xkb's are 8 above them. The second level is Shift's.
  const uint32_t key = code - 8;
  // Shift goes down before the key and comes up after it, so the key is never down without it. 'A'
  // on a US layout is Shift down, A down on the press, then A up, Shift up on the release.
  if (level && pressed) org_kde_kwin_fake_input_keyboard_key(s->input, KEY_LEFTSHIFT, 1);
  org_kde_kwin_fake_input_keyboard_key(s->input, key, pressed ? 1 : 0);
  if (level && !pressed) org_kde_kwin_fake_input_keyboard_key(s->input, KEY_LEFTSHIFT, 0);
  return done(s, "key");
}

int kr_pointer_move(kr_session* s, double x, double y) {
  if (!s->input) return snprintf(s->error, sizeof s->error, "no fake input"), -1;
  // Wayland's fixed-point numbers have 8 fractional bits, so positions are kept to 1/256: 10.5
  // travels as 2688.
  org_kde_kwin_fake_input_pointer_motion_absolute(s->input, wl_fixed_from_double(x),
                                                  wl_fixed_from_double(y));
  return done(s, "pointer");
}

int kr_pointer_button(kr_session* s, int button, int pressed) {
  if (!s->input) return snprintf(s->error, sizeof s->error, "no fake input"), -1;
  org_kde_kwin_fake_input_button(s->input, (uint32_t)button, pressed ? 1 : 0);
  return done(s, "button");
}

// The text lives in the session, so it is valid until kr_close. A later failure overwrites it and
// a success does not clear it.
const char* kr_last_error(kr_session* s) {
  return s->error;
}
