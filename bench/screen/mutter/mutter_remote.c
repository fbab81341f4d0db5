// SPDX-License-Identifier: MIT
#define _GNU_SOURCE
#include "mutter_remote.h"

#include <gio/gio.h>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/param/video/type-info.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

// Opens mutter sessions over D-Bus and receives their frames through PipeWire. open_session serves
// both kinds: it creates the session, asks for a monitor or area stream, starts it, waits for the
// stream's node number and, if there is a frame callback, connects to that node. From then on
// PipeWire's thread negotiates the format and passes each usable buffer to the callback, while the
// input functions make blocking D-Bus calls from the caller's thread. Errors are kept as text in
// the session, and mr_close takes down a complete or a half-built one.
#define RD_BUS "org.gnome.Mutter.RemoteDesktop"
#define RD_PATH "/org/gnome/Mutter/RemoteDesktop"
#define SC_BUS "org.gnome.Mutter.ScreenCast"
#define SC_PATH "/org/gnome/Mutter/ScreenCast"

// Allocated zeroed, so a NULL pointer or a 0 id means that the step was not reached; mr_close
// relies on this to release just what exists.
struct mr_session {
  GDBusConnection* bus;
  // Private main context that receives the stream signal; it is run only while the session is
  // being opened.
  GMainContext* ctx;
  char* rd_path;       // remote-desktop session, when keys were asked for
  char* sc_path;       // screen-cast session
  char* stream_path;   // the stream consumed
  char* pointer_path;  // a monitor stream the pointer is placed on (never consumed)
  // Meaningful only once node_seen is set.
  guint32 node;        // PipeWire node of the consumed stream
  int node_seen;
  guint signal_id;

  struct pw_thread_loop* loop;
  struct pw_context* context;
  struct pw_core* core;
  struct pw_stream* stream;
  struct spa_hook stream_listener;
  // Written when the format is negotiated and read for every buffer; valid only once have_format
  // is set.
  struct spa_video_info_raw format;
  int have_format;
  int streaming;

  mr_frame_fn on_frame;
  void* user;
  char error[512];
};

// Monotonic milliseconds, so a change of the wall clock cannot stretch or cut short a timeout.
static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

// Takes over e and frees it; e may be NULL when the failure has no GError, and then only the text
// in what is kept.
static void set_error(mr_session* s, const char* what, GError* e) {
  snprintf(s->error, sizeof s->error, "%s%s%s", what, e ? ": " : "", e ? e->message : "");
  if (e) g_error_free(e);
}

// A method call and its reply, or NULL with the error noted.
static GVariant* call(mr_session* s, const char* bus, const char* path, const char* iface,
                      const char* method, GVariant* args, const char* reply_type) {
  GError* e = NULL;
  // Blocks for up to 10 s. A floating args is consumed by the call, so callers need not release
  // what they build inline; a reply of a type other than reply_type counts as a failure.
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
  // This makes a copy of the path, which the caller owns and frees with g_free, so the reply can
  // be released right after.
  g_variant_get(r, "(o)", &out);
  g_variant_unref(r);
  return out;
}

static void on_stream_added(GDBusConnection* c, const char* sender, const char* path,
                            const char* iface, const char* signal, GVariant* args, gpointer data) {
  (void)c, (void)sender, (void)iface, (void)signal;
  mr_session* s = data;
  // Only this session's own stream may set the node, or the wait in open_session would end with
  // another stream's number.
  if (s->stream_path && strcmp(path, s->stream_path) == 0) {
    g_variant_get(args, "(u)", &s->node);
    s->node_seen = 1;
  }
}

// ---- PipeWire ----

static void on_param_changed(void* data, uint32_t id, const struct spa_pod* param) {
  mr_session* s = data;
  // A NULL param means the format was cleared; the one parsed before then stays in place.
  if (!param || id != SPA_PARAM_Format) return;
  uint32_t media_type = 0, media_subtype = 0;
  if (spa_format_parse(param, &media_type, &media_subtype) < 0 ||
      media_type != SPA_MEDIA_TYPE_video || media_subtype != SPA_MEDIA_SUBTYPE_raw)
    return;
  if (spa_format_video_raw_parse(param, &s->format) < 0) return;
  // on_process skips buffers until this is set, as it could not tell their width and height.
  s->have_format = 1;

  // The params built below point into this stack buffer, so it has to live until
  // pw_stream_update_params has returned.
  uint8_t buffer[1024];
  struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const struct spa_pod* params[2];
  // Plain memory: the frames are read on the CPU, and this machine has no GPU anyway.
  params[0] = spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(8, 2, 16), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd)));
  // Asks for the header that carries each frame's time; without it on_process has no pts to pass
  // on.
  params[1] =
      spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                 SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
                                 SPA_POD_Int(sizeof(struct spa_meta_header)));
  pw_stream_update_params(s->stream, params, 2);
}

static void on_state_changed(void* data, enum pw_stream_state old, enum pw_stream_state state,
                             const char* error) {
  (void)old;
  mr_session* s = data;
  s->streaming = state == PW_STREAM_STATE_STREAMING;
  if (state == PW_STREAM_STATE_ERROR)
    snprintf(s->error, sizeof s->error, "PipeWire stream: %s", error ? error : "error");
}

static void on_process(void* data) {
  mr_session* s = data;
  struct pw_buffer* b;
  // Every frame goes on, in order: a face on show for one frame only must not be missed.
  while ((b = pw_stream_dequeue_buffer(s->stream)) != NULL) {
    // Taken before the callback, so the time spent copying pixels does not count as delay.
    const double arrived = now_ms();
    struct spa_buffer* sb = b->buffer;
    struct spa_meta_header* h = spa_buffer_find_meta_data(sb, SPA_META_Header, sizeof *h);
    // BGRx and BGRA keep all their channels in one plane, so the first data block holds the whole
    // picture.
    struct spa_data* d = &sb->datas[0];
    const int corrupted = d->chunk && (d->chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
    // A buffer with no mapped memory, an empty or corrupted chunk, or no known format yet is not
    // shown to the callback, but is still given back below.
    if (d->data && d->chunk && d->chunk->size > 0 && !corrupted && s->have_format) {
      mr_frame f;
      f.pts_ns = h ? (uint64_t)h->pts : 0;
      f.arrived_ms = arrived;
      f.width = (int)s->format.size.width;
      f.height = (int)s->format.size.height;
      // The chunk's stride is in bytes and the frame's in 4-byte pixels: 7680 becomes 1920.
      // Without a positive stride the rows are taken as packed.
      f.stride = d->chunk->stride > 0 ? d->chunk->stride / 4 : f.width;
      // The offset is in bytes, so it is added before the cast to 32-bit pixels.
      f.pixels = (const uint32_t*)((const uint8_t*)d->data + d->chunk->offset);
      if (s->on_frame) s->on_frame(s->user, &f);
    }
    // Given back only after the callback, since the producer may then overwrite it; this is why
    // the pixels are valid only during the call. A buffer kept back would shrink the small pool
    // until no frames came.
    pw_stream_queue_buffer(s->stream, b);
  }
}

static const struct pw_stream_events stream_events = {
    PW_VERSION_STREAM_EVENTS,
    .state_changed = on_state_changed,
    .param_changed = on_param_changed,
    .process = on_process,
};

// Needs s->node, so it runs only after the stream signal. On failure it returns -1 and leaves what
// it has made in s, for mr_close to release.
static int connect_stream(mr_session* s) {
  pw_init(NULL, NULL);
  s->loop = pw_thread_loop_new("zorvan-bench-cast", NULL);
  // set_error returns nothing; the comma expression notes the error and yields -1.
  if (!s->loop) return set_error(s, "pw_thread_loop_new failed", NULL), -1;
  s->context = pw_context_new(pw_thread_loop_get_loop(s->loop), NULL, 0);
  if (!s->context) return set_error(s, "pw_context_new failed", NULL), -1;
  if (pw_thread_loop_start(s->loop) < 0)
    return set_error(s, "pw_thread_loop_start failed", NULL), -1;
  // The loop's thread is already running, so the core and the stream must be made under its lock,
  // and each way out from here has to unlock it.
  pw_thread_loop_lock(s->loop);
  s->core = pw_context_connect(s->context, NULL, 0);
  if (!s->core) {
    pw_thread_loop_unlock(s->loop);
    return set_error(s, "cannot connect to PipeWire (is it running in this XDG_RUNTIME_DIR?)",
                     NULL),
           -1;
  }
  s->stream = pw_stream_new(s->core, "zorvan-bench",
                            pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                              "Capture", PW_KEY_MEDIA_ROLE, "Screen", NULL));
  // Added before connecting, so that the first state and format events are not missed.
  pw_stream_add_listener(s->stream, &s->stream_listener, &stream_events, s);

  uint8_t buffer[1024];
  struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const struct spa_pod* params[1];
  const struct spa_rectangle def = SPA_RECTANGLE(256, 256), lo = SPA_RECTANGLE(1, 1),
                             hi = SPA_RECTANGLE(8192, 8192);
  const struct spa_fraction f0 = SPA_FRACTION(0, 1), f60 = SPA_FRACTION(60, 1),
                            fmax = SPA_FRACTION(1000, 1);
  // In an enum choice the first value is the default and the alternatives follow, hence BGRx twice
  // and a count of 3. Both formats store blue, green, red and a fourth byte, which readers mask
  // off. A size or rate is given as default, lowest and highest.
  params[0] = spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&def, &lo, &hi),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&f60, &f0, &fmax));
  // MAP_BUFFERS has PipeWire map the memory, so that on_process can read d->data directly.
  const int r =
      pw_stream_connect(s->stream, PW_DIRECTION_INPUT, s->node,
                        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS, params, 1);
  pw_thread_loop_unlock(s->loop);
  if (r < 0) {
    snprintf(s->error, sizeof s->error, "pw_stream_connect: %s", spa_strerror(r));
    return -1;
  }
  return 0;
}

// ---- sessions ----

static mr_session* open_session(const mr_area* o, int with_keys, mr_frame_fn on_frame, void* user,
                                const char** error) {
  // Static because the reason must outlive the session, which is freed on failure. The next
  // failure overwrites it, so callers should use it at once.
  static char failure[512];
  mr_session* s = g_new0(mr_session, 1);
  s->on_frame = on_frame;
  s->user = user;
  s->ctx = g_main_context_new();
  // GDBus delivers a signal to the context that was the thread's default at subscription, so this
  // must come before the subscription, and both ways out must pop it again.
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
  // The remote-desktop session's id, passed to the cast's CreateSession, links the two, so that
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
  // Turns the floating reference into an owned one, so the dictionary outlasts the call that uses
  // it and is released on both paths below.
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
  // A copy of its own, because mr_close frees both paths.
  if (with_keys) s->pointer_path = g_strdup(s->stream_path);

  // Subscribed before Start, because the signal may follow at once and would otherwise be missed.
  s->signal_id = g_dbus_connection_signal_subscribe(
      s->bus, SC_BUS, SC_BUS ".Stream", "PipeWireStreamAdded", s->stream_path, NULL,
      G_DBUS_SIGNAL_FLAGS_NONE, on_stream_added, s, NULL);
  // A linked cast starts with its remote-desktop session.
  if (s->rd_path ? call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "Start", NULL)
                 : call_void(s, SC_BUS, s->sc_path, SC_BUS ".Session", "Start", NULL))
    goto fail;
  // The context is polled without blocking, with 1 ms sleeps, so the deadline holds even when no
  // signal comes.
  const double end = now_ms() + 10000;
  while (!s->node_seen && now_ms() < end) g_main_context_iteration(s->ctx, FALSE), g_usleep(1000);
  if (!s->node_seen) {
    set_error(s, "no PipeWireStreamAdded from mutter within 10 s", NULL);
    goto fail;
  }
  // An input session has no callback, so its stream stays unconnected and its PipeWire fields stay
  // NULL.
  if (on_frame && connect_stream(s)) goto fail;
  if (with_keys) {
    // mutter drops the first key of a session; a Shift alone changes nothing.
    mr_keysym(s, 0xFFE1, 1);
    mr_keysym(s, 0xFFE1, 0);
  }
  g_main_context_pop_thread_default(s->ctx);
  return s;

fail:
  // Copied out before mr_close frees the text together with the session.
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

mr_session* mr_open_input(const char** error) {
  const mr_area monitor = {1, 0, 0, 0, 0};
  return open_session(&monitor, 1, NULL, NULL, error);
}

void mr_close(mr_session* s) {
  if (!s) return;
  // Stopping joins PipeWire's thread, so no callback runs after this and the rest can go without
  // the loop's lock. For the same reason mr_close must not be called from the frame callback, nor
  // with a lock held that the callback takes.
  if (s->loop) pw_thread_loop_stop(s->loop);
  // Taken down in reverse order of creation: the stream depends on the core, the core on the
  // context, and the context on the loop.
  if (s->stream) pw_stream_destroy(s->stream);
  if (s->core) pw_core_disconnect(s->core);
  if (s->context) pw_context_destroy(s->context);
  if (s->loop) pw_thread_loop_destroy(s->loop);
  if (s->bus) {
    // The handler was given s as its data, so it has to be removed before s is freed.
    if (s->signal_id) g_dbus_connection_signal_unsubscribe(s->bus, s->signal_id);
    GVariant* r = NULL;
    // As with Start, a linked cast is stopped through its remote-desktop session. The wait is
    // limited to 2 s and errors are ignored, so closing goes on even if mutter no longer answers.
    if (s->rd_path)
      r = g_dbus_connection_call_sync(s->bus, RD_BUS, s->rd_path, RD_BUS ".Session", "Stop", NULL,
                                      NULL, G_DBUS_CALL_FLAGS_NONE, 2000, NULL, NULL);
    else if (s->sc_path)
      r = g_dbus_connection_call_sync(s->bus, SC_BUS, s->sc_path, SC_BUS ".Session", "Stop", NULL,
                                      NULL, G_DBUS_CALL_FLAGS_NONE, 2000, NULL, NULL);
    if (r) g_variant_unref(r);
    // The session bus connection is shared within the process; this drops only this session's
    // reference.
    g_object_unref(s->bus);
  }
  if (s->ctx) g_main_context_unref(s->ctx);
  g_free(s->rd_path);
  g_free(s->sc_path);
  g_free(s->stream_path);
  g_free(s->pointer_path);
  g_free(s);
}

// Sends one half of a keystroke: the caller must follow each press with a release, or the key
// stays down.
int mr_keysym(mr_session* s, uint32_t keysym, int pressed) {
  if (!s->rd_path) return set_error(s, "no remote-desktop session", NULL), -1;
  return call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "NotifyKeyboardKeysym",
                   g_variant_new("(ub)", keysym, pressed ? TRUE : FALSE));
}

// The position is relative to the stream named by pointer_path, which only an input session has; a
// cast session gets -1.
int mr_pointer_move(mr_session* s, double x, double y) {
  if (!s->pointer_path) return set_error(s, "no remote-desktop session", NULL), -1;
  return call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "NotifyPointerMotionAbsolute",
                   g_variant_new("(sdd)", s->pointer_path, x, y));
}

int mr_pointer_button(mr_session* s, int button, int pressed) {
  if (!s->rd_path) return set_error(s, "no remote-desktop session", NULL), -1;
  return call_void(s, RD_BUS, s->rd_path, RD_BUS ".Session", "NotifyPointerButton",
                   g_variant_new("(ib)", button, pressed ? TRUE : FALSE));
}

// Points into the session, so it is valid only until mr_close. A success does not clear it, so it
// is meaningful only right after a failure.
const char* mr_last_error(mr_session* s) {
  return s->error;
}
