// SPDX-License-Identifier: MIT
// A screen cast's PipeWire stream consumed, frame by frame, on a thread of its own: the part that
// mutter's and KWin's casts share once the compositor has named the stream's node.
#ifndef ZORVAN_BENCH_CAST_STREAM_H
#define ZORVAN_BENCH_CAST_STREAM_H

#include <stddef.h>
#include <stdint.h>

#include "mutter_remote.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct cast_stream cast_stream;

// Connects to PipeWire in $XDG_RUNTIME_DIR and to the node; frames go to on_frame. NULL on
// failure, the reason in error.
cast_stream* cast_stream_open(uint32_t node, mr_frame_fn on_frame, void* user, char* error,
                              size_t error_size);
void cast_stream_close(cast_stream* c);

#ifdef __cplusplus
}
#endif

#endif
