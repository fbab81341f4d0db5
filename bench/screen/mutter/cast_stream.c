// SPDX-License-Identifier: MIT
#define _GNU_SOURCE
#include "cast_stream.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/param/video/type-info.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// Connects to a PipeWire node as a video consumer and hands its frames to on_frame on the loop's
// own thread. cast_stream_open builds the loop, context, core and stream in that order, and
// PipeWire then drives the callbacks: on_param_changed learns the format and answers with the
// buffers wanted, and on_process turns filled buffers into mr_frame views. The pixels stay
// PipeWire's, so on_frame must copy what it keeps. The error buffer is the caller's and must
// outlive the stream, since a state change can write to it long after opening.
struct cast_stream {
  uint32_t node;
  struct pw_thread_loop* loop;
  struct pw_context* context;
  struct pw_core* core;
  struct pw_stream* stream;
  struct spa_hook stream_listener;
  struct spa_video_info_raw format;
  // Set by the first raw format that parses. Until then the size in format means nothing and
  // on_process passes no frames on.
  int have_format;
  int streaming;
  mr_frame_fn on_frame;
  void* user;
  char* error;
  size_t error_size;
};

// The monotonic clock does not jump when the wall clock is set, so differences between two
// readings hold.
static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static int fail(cast_stream* s, const char* what) {
  snprintf(s->error, s->error_size, "%s", what);
  return -1;
}

static void on_param_changed(void* data, uint32_t id, const struct spa_pod* param) {
  cast_stream* s = data;
  // param is NULL when a format is withdrawn, and parameters other than the format come through
  // here too.
  if (!param || id != SPA_PARAM_Format) return;
  uint32_t media_type = 0, media_subtype = 0;
  if (spa_format_parse(param, &media_type, &media_subtype) < 0 ||
      media_type != SPA_MEDIA_TYPE_video || media_subtype != SPA_MEDIA_SUBTYPE_raw)
    return;
  if (spa_format_video_raw_parse(param, &s->format) < 0) return;
  s->have_format = 1;

  // The pods are built inside this stack buffer and params points into it, so both must last until
  // pw_stream_update_params returns.
  uint8_t buffer[1024];
  struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const struct spa_pod* params[2];
  // Plain memory: the frames are read on the CPU, and this machine has no GPU anyway.
  params[0] = spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(8, 2, 16), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd)));
  // Asks for the header that carries a frame's time. Without it on_process finds no header and
  // reports pts_ns as 0.
  params[1] =
      spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                 SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
                                 SPA_POD_Int(sizeof(struct spa_meta_header)));
  pw_stream_update_params(s->stream, params, 2);
}

static void on_state_changed(void* data, enum pw_stream_state old, enum pw_stream_state state,
                             const char* error) {
  (void)old;
  cast_stream* s = data;
  s->streaming = state == PW_STREAM_STATE_STREAMING;
  if (state == PW_STREAM_STATE_ERROR)
    snprintf(s->error, s->error_size, "PipeWire stream: %s", error ? error : "error");
}

static void on_process(void* data) {
  cast_stream* s = data;
  struct pw_buffer* b;
  // Every frame goes on, in order: a face on show for one frame only must not be missed.
  while ((b = pw_stream_dequeue_buffer(s->stream)) != NULL) {
    // Read before on_frame runs, so the time spent copying this frame does not count in its
    // arrival.
    const double arrived = now_ms();
    struct spa_buffer* sb = b->buffer;
    struct spa_meta_header* h = spa_buffer_find_meta_data(sb, SPA_META_Header, sizeof *h);
    struct spa_data* d = &sb->datas[0];
    const int corrupted = d->chunk && (d->chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
    // A buffer that is unmapped, empty, corrupted or ahead of the format is not passed on, but it
    // still goes back to the stream below.
    if (d->data && d->chunk && d->chunk->size > 0 && !corrupted && s->have_format) {
      mr_frame f;
      f.pts_ns = h ? (uint64_t)h->pts : 0;
      f.arrived_ms = arrived;
      f.width = (int)s->format.size.width;
      f.height = (int)s->format.size.height;
      // The chunk's stride is in bytes and the frame's in pixels of 4 bytes: 1024 becomes 256.
      // Zero or a negative value is taken as rows without padding.
      f.stride = d->chunk->stride > 0 ? d->chunk->stride / 4 : f.width;
      f.pixels = (const uint32_t*)((const uint8_t*)d->data + d->chunk->offset);
      if (s->on_frame) s->on_frame(s->user, &f);
    }
    // Each dequeued buffer must be returned, used or not, or the producer runs out of buffers and
    // the cast stalls. From here on its pixels may be overwritten.
    pw_stream_queue_buffer(s->stream, b);
  }
}

// The listener hook keeps a pointer to this table and no copy, so it has to live as long as the
// stream.
static const struct pw_stream_events stream_events = {
    PW_VERSION_STREAM_EVENTS,
    .state_changed = on_state_changed,
    .param_changed = on_param_changed,
    .process = on_process,
};

// On failure it returns -1 and leaves what it has built in s, for cast_stream_open to take down
// through cast_stream_close.
static int connect_stream(cast_stream* s) {
  pw_init(NULL, NULL);
  s->loop = pw_thread_loop_new("zorvan-bench-cast", NULL);
  if (!s->loop) return fail(s, "pw_thread_loop_new failed");
  s->context = pw_context_new(pw_thread_loop_get_loop(s->loop), NULL, 0);
  if (!s->context) return fail(s, "pw_context_new failed");
  if (pw_thread_loop_start(s->loop) < 0) return fail(s, "pw_thread_loop_start failed");
  // The loop's thread is running by now, so the calls on the core and the stream are made under
  // its lock. The early exit below has to release it as well.
  pw_thread_loop_lock(s->loop);
  s->core = pw_context_connect(s->context, NULL, 0);
  if (!s->core) {
    pw_thread_loop_unlock(s->loop);
    return fail(s, "cannot connect to PipeWire (is it running in this XDG_RUNTIME_DIR?)");
  }
  s->stream = pw_stream_new(s->core, "zorvan-bench",
                            pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                              "Capture", PW_KEY_MEDIA_ROLE, "Screen", NULL));
  pw_stream_add_listener(s->stream, &s->stream_listener, &stream_events, s);

  uint8_t buffer[1024];
  struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const struct spa_pod* params[1];
  const struct spa_rectangle def = SPA_RECTANGLE(256, 256), lo = SPA_RECTANGLE(1, 1),
                             hi = SPA_RECTANGLE(8192, 8192);
  // A rate of 0/1 is PipeWire's way to say variable, so the range starts there to admit casts that
  // send frames only on change.
  const struct spa_fraction f0 = SPA_FRACTION(0, 1), f60 = SPA_FRACTION(60, 1),
                            fmax = SPA_FRACTION(1000, 1);
  // BGRx appears twice because the first entry of an enum choice is the default and the rest are
  // the alternatives. Both formats take 4 bytes per pixel, which on_process relies on when it
  // divides the stride by 4.
  params[0] = spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&def, &lo, &hi),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&f60, &f0, &fmax));
  // MAP_BUFFERS has PipeWire map the memory, so that on_process finds a usable data pointer. A
  // result of 0 means connecting has begun, not that frames flow: later errors come through
  // on_state_changed.
  const int r =
      pw_stream_connect(s->stream, PW_DIRECTION_INPUT, s->node,
                        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS, params, 1);
  pw_thread_loop_unlock(s->loop);
  if (r < 0) {
    snprintf(s->error, s->error_size, "pw_stream_connect: %s", spa_strerror(r));
    return -1;
  }
  return 0;
}

cast_stream* cast_stream_open(uint32_t node, mr_frame_fn on_frame, void* user, char* error,
                              size_t error_size) {
  cast_stream* s = calloc(1, sizeof *s);
  s->node = node;
  s->on_frame = on_frame;
  s->user = user;
  s->error = error;
  s->error_size = error_size;
  if (connect_stream(s)) {
    cast_stream_close(s);
    return NULL;
  }
  return s;
}

// Takes NULL and half-connected streams. It must not be called from on_frame, as it waits for the
// very thread that runs on_frame.
void cast_stream_close(cast_stream* s) {
  if (!s) return;
  // Stopped first, without holding the loop's lock. Once the thread has ended no callback can run,
  // and the rest can be destroyed without locking.
  if (s->loop) pw_thread_loop_stop(s->loop);
  // Taken down in the reverse order of creation, since each object rests on the one made before
  // it. The loop itself goes last.
  if (s->stream) pw_stream_destroy(s->stream);
  if (s->core) pw_core_disconnect(s->core);
  if (s->context) pw_context_destroy(s->context);
  if (s->loop) pw_thread_loop_destroy(s->loop);
  free(s);
}
