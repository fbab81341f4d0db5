// SPDX-License-Identifier: MIT
// A robot's hands and eyes on KDE's compositor, as mutter_remote.h's on mutter: keys and the
// pointer through KWin's fake input (org_kde_kwin_fake_input), frames through its screen cast
// (zkde_screencast_unstable_v1, a plugin of kwin-common) consumed with PipeWire. KWin grants
// both to every client of a session started with KWIN_WAYLAND_NO_PERMISSION_CHECKS
// (scripts/session/kwin.sh). Its screen cast needs KWin to composite with OpenGL, which it does
// only on a GPU's render node: without one kr_open_cast fails with KWin's reason.
#ifndef ZORVAN_BENCH_KWIN_REMOTE_H
#define ZORVAN_BENCH_KWIN_REMOTE_H

#include <stdint.h>

#include "mutter_remote.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kr_session kr_session;

// As their mr_ namesakes; keys go by keysym, turned into KWin's keymap's keys (Shift for the
// second level), and each call returns once KWin has dealt with it.
kr_session* kr_open_cast(const mr_area* area, mr_frame_fn on_frame, void* user, const char** error);
kr_session* kr_open_input(const char** error);
void kr_close(kr_session* s);
int kr_keysym(kr_session* s, uint32_t keysym, int pressed);
int kr_pointer_move(kr_session* s, double x, double y);
int kr_pointer_button(kr_session* s, int button, int pressed);
const char* kr_last_error(kr_session* s);

#ifdef __cplusplus
}
#endif

#endif
