// SPDX-License-Identifier: MIT
#define _GNU_SOURCE
#include "mutter_remote.h"

#include "cast_stream.h"

#include <gio/gio.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

// Opens a mutter screen cast over the session bus, linked to a remote-desktop session when input
// is wanted. open_session creates the sessions, records a monitor or an area, subscribes to the
// stream's signal, starts, and waits for the PipeWire node, which goes to cast_stream when there
// is an on_frame. Input is then one blocking method call per event on the remote-desktop path.
// Reasons for failure are kept in the session, and a failed opening copies its own to a static
// buffer.
#define RD_BUS "org.gnome.Mutter.RemoteDesktop"
#define RD_PATH "/org/gnome/Mutter/RemoteDesktop"
#define SC_BUS "org.gnome.Mutter.ScreenCast"
#define SC_PATH "/org/gnome/Mutter/ScreenCast"

struct mr_session {
  GDBusConnection* bus;
  // A context of the session's own: the stream's signal is dispatched only while open_session
  // iterates it, not from the program's main loop.
  GMainContext* ctx;
  char* rd_path;       // remote-desktop session, when keys were asked for
  char* sc_path;       // screen-cast session
  char* stream_path;   // the stream consumed
  char* pointer_path;  // a monitor stream the pointer is placed on (never consumed)
  guint32 node;        // PipeWire node of the consumed stream
  int node_seen;
  // 0 until subscribed, which tells mr_close that there is nothing to undo.
  guint signal_id;

  cast_stream* cast;

  mr_frame_fn on_frame;
  void* user;
  char error[512];
};

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

// Takes over e and frees it, so the caller must not use it afterwards. With e NULL the text is
// what alone.
static void set_error(mr_session* s, const char* what, GError* e) {
  snprintf(s->error, sizeof s->error, "%s%s%s", what, e ? ": " : "", e ? e->message : "");
  if (e) g_error_free(e);
}

// A method call and its reply, or NULL with the error noted.
static GVariant* call(mr_session* s, const char* bus, const char* path, const char* iface,
                      const char* method, GVariant* args, const char* reply_type) {
  GError* e = NULL;
  // Blocks for up to 10000 ms. When reply_type is given, a reply of another type counts as an
  // error and gives NULL; without it any reply will do.
  GVariant* r = g_dbus_connection_call_sync(s->bus, bus, path, iface, method, args,
                                            reply_type ? G_VARIANT_TYPE(reply_type) : NULL,
                                            G_DBUS_CALL_FLAGS_NONE, 10000, NULL, &e);
  if (!r) {
    char what[256];
    snprintf(what, sizeof what, "%s.%s", iface, method);
    set_error(s, what, e);
  }
  return r;
}

static int call_void(mr_session* s, const char* bus, const char* path, const char* iface,
                     const char* method, GVariant* args) {
  GVariant* r = call(s, bus, path, iface, method, args, NULL);
  if (!r) return -1;
  g_variant_unref(r);
  return 0;
}

static char* call_path(mr_session* s, const char* bus, const char* path, const char* iface,
                       const char* method, GVariant* args) {
  GVariant* r = call(s, bus, path, iface, method, args, "(o)");
  if (!r) return NULL;
  char* out = NULL;
  // This gives a newly allocated string, so the path stays valid after r is released. It belongs
  // to the caller, and mr_close frees the ones stored in the session.
  g_variant_get(r, "(o)", &out);
  g_variant_unref(r);
  return out;
}

static void on_stream_added(GDBusConnection* c, const char* sender, const char* path,
                            const char* iface, const char* signal, GVariant* args, gpointer data) {
  (void)c, (void)sender, (void)iface, (void)signal;
  mr_session* s = data;
  if (s->stream_path && strcmp(path, s->stream_path) == 0) {
    g_variant_get(args, "(u)", &s->node);
    s->node_seen = 1;
  }
}

// ---- sessions ----

static mr_session* open_session(const mr_area* o, int with_keys, mr_frame_fn on_frame, void* user,
                                const char** error) {
  // Static because the session's own buffer is freed before the caller reads the reason. The next
  // failed opening overwrites it.
  static char failure[512];
  mr_session* s = g_new0(mr_session, 1);
  s->on_frame = on_frame;
  s->user = user;
  s->ctx = g_main_context_new();
  // GDBus delivers a signal to the context that was the thread's default when it was subscribed,
  // so this must come before the subscription. Both ways out pop it again.
  g_main_context_push_thread_default(s->ctx);
  GError* e = NULL;
  s->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &e);
  if (!s->bus) {
    set_error(s, "no session bus", e);
    goto fail;
  }
  if (with_keys) {
    s->rd_path = call_path(s, RD_BUS, RD_PATH, RD_BUS, "CreateSession", NULL);
    if (!s->rd_path) goto fail;
  }
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  // Passing the remote-desktop session's id when the cast is created links the two, so that
  // pointer positions can refer to the cast's stream.
  if (s->rd_path) {
    GVariant* id = call(s, RD_BUS, s->rd_path, "org.freedesktop.DBus.Properties", "Get",
                        g_variant_new("(ss)", RD_BUS ".Session", "SessionId"), "(v)");
    if (!id) goto fail;
    GVariant* v = NULL;
    g_variant_get(id, "(v)", &v);
    g_variant_builder_add(&props, "{sv}", "remote-desktop-session-id", v);
    g_variant_unref(id);
  }
  // Animations would move what the driver is reading.
  g_variant_builder_add(&props, "{sv}", "disable-animations", g_variant_new_boolean(TRUE));
  s->sc_path =
      call_path(s, SC_BUS, SC_PATH, SC_BUS, "CreateSession", g_variant_new("(a{sv})", &props));
  if (!s->sc_path) goto fail;

  // The cursor stays out of the pictures: it would cover the dice.
  GVariantBuilder sp;
  g_variant_builder_init(&sp, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&sp, "{sv}", "cursor-mode", g_variant_new_uint32(0));
  GVariant* sprops = g_variant_builder_end(&sp);
  // Sinking gives us a reference of our own. The '@' format would otherwise consume the floating
  // one, and the unrefs below would release what is no longer ours.
  g_variant_ref_sink(sprops);
  if (o->monitor)
    s->stream_path = call_path(s, SC_BUS, s->sc_path, SC_BUS ".Session", "RecordMonitor",
                               g_variant_new("(s@a{sv})", "", sprops));
  else
    s->stream_path =
        call_path(s, SC_BUS, s->sc_path, SC_BUS ".Session", "RecordArea",
                  g_variant_new("(iiii@a{sv})", o->x, o->y, o->width, o->height, sprops));
  if (!s->stream_path) {
    g_variant_unref(sprops);
    goto fail;
  }
  g_variant_unref(sprops);
  // mr_pointer_move names this stream with its x and y, so positions count from the corner of the
  // recorded monitor.
  if (with_keys) s->pointer_path = g_strdup(s->stream_path);

  // Subscribed before Start, since starting is what makes mutter announce the node and a later
  // subscription could miss it. It cannot come sooner because it filters on the stream's path.
  s->signal_id = g_dbus_connection_signal_subscribe(
      s->bus, SC_BUS, SC_BUS ".Stream", "PipeWireStreamAdded", s->stream_path, NULL,
      G_DBUS_SIGNAL_FLAGS_NONE, on_stream_added, s, NULL);
  // A linked cast starts with its remote-desktop session.
  if (s->rd_path ? call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "Start", NULL)
                 : call_void(s, SC_BUS, s->sc_path, SC_BUS ".Session", "Start", NULL))
    goto fail;
  // Looks once a millisecond for up to 10 s. The iteration does not block, so the deadline holds
  // even when no signal comes.
  const double end = now_ms() + 10000;
  while (!s->node_seen && now_ms() < end) g_main_context_iteration(s->ctx, FALSE), g_usleep(1000);
  if (!s->node_seen) {
    set_error(s, "no PipeWireStreamAdded from mutter within 10 s", NULL);
    goto fail;
  }
  // mr_open_input passes NULL: its stream only gives the pointer a place, and no PipeWire consumer
  // is made.
  if (on_frame) {
    s->cast = cast_stream_open(s->node, on_frame, user, s->error, sizeof s->error);
    if (!s->cast) goto fail;
  }
  if (with_keys) {
    // mutter drops the first key of a session; a Shift alone changes nothing.
    mr_keysym(s, 0xFFE1, 1);
    mr_keysym(s, 0xFFE1, 0);
  }
  g_main_context_pop_thread_default(s->ctx);
  return s;

fail:
  // Copied out before mr_close frees the session.
  snprintf(failure, sizeof failure, "%s", s->error);
  *error = failure;
  g_main_context_pop_thread_default(s->ctx);
  mr_close(s);
  return NULL;
}

mr_session* mr_open_cast(const mr_area* area, mr_frame_fn on_frame, void* user,
                         const char** error) {
  return open_session(area, 0, on_frame, user, error);
}

// Records a monitor although no one reads its frames, because absolute pointer motion has to name
// a stream.
mr_session* mr_open_input(const char** error) {
  const mr_area monitor = {1, 0, 0, 0, 0};
  return open_session(&monitor, 1, NULL, NULL, error);
}

// Takes NULL and sessions from any stage of a failed opening, since g_new0 left the fields not
// reached at zero.
void mr_close(mr_session* s) {
  if (!s) return;
  // Ends PipeWire's thread first, so no frame is delivered and nothing writes to the error buffer
  // during the rest.
  cast_stream_close(s->cast);
  if (s->bus) {
    // on_stream_added holds s as its data, so the subscription must end before s is freed.
    if (s->signal_id) g_dbus_connection_signal_unsubscribe(s->bus, s->signal_id);
    GVariant* r = NULL;
    // One Stop is enough, on the same session that got Start: a linked cast ends with its
    // remote-desktop session. Errors are ignored, and the 2000 ms limit bounds how long closing
    // can take.
    if (s->rd_path)
      r = g_dbus_connection_call_sync(s->bus, RD_BUS, s->rd_path, RD_BUS ".Session", "Stop", NULL,
                                      NULL, G_DBUS_CALL_FLAGS_NONE, 2000, NULL, NULL);
    else if (s->sc_path)
      r = g_dbus_connection_call_sync(s->bus, SC_BUS, s->sc_path, SC_BUS ".Session", "Stop", NULL,
                                      NULL, G_DBUS_CALL_FLAGS_NONE, 2000, NULL, NULL);
    if (r) g_variant_unref(r);
    // The session bus connection is shared within the process, so only this reference is dropped
    // and the connection is not closed.
    g_object_unref(s->bus);
  }
  if (s->ctx) g_main_context_unref(s->ctx);
  g_free(s->rd_path);
  g_free(s->sc_path);
  g_free(s->stream_path);
  g_free(s->pointer_path);
  g_free(s);
}

// The keysym goes to mutter as it is, and mutter finds the key. The call returns after mutter's
// reply, so successive events keep their order.
int mr_keysym(mr_session* s, uint32_t keysym, int pressed) {
  if (!s->rd_path) return set_error(s, "no remote-desktop session", NULL), -1;
  return call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "NotifyKeyboardKeysym",
                   g_variant_new("(ub)", keysym, pressed ? TRUE : FALSE));
}

int mr_pointer_move(mr_session* s, double x, double y) {
  // pointer_path is set only in a session opened with keys, which has an rd_path too, so this one
  // test covers both.
  if (!s->pointer_path) return set_error(s, "no remote-desktop session", NULL), -1;
  return call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "NotifyPointerMotionAbsolute",
                   g_variant_new("(sdd)", s->pointer_path, x, y));
}

// The button is an evdev code sent unchanged, such as the 0x110 MutterScreen uses for the left
// one.
int mr_pointer_button(mr_session* s, int button, int pressed) {
  if (!s->rd_path) return set_error(s, "no remote-desktop session", NULL), -1;
  return call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "NotifyPointerButton",
                   g_variant_new("(ib)", button, pressed ? TRUE : FALSE));
}

// The text belongs to the session and is valid until mr_close. A success does not clear it, so it
// means something only after a call has failed.
const char* mr_last_error(mr_session* s) {
  return s->error;
}
