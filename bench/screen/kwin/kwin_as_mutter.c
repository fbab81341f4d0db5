// SPDX-License-Identifier: MIT
// mutter_remote.h's interface answered on KWin, so that one helper serves both compositors'
// tests.
#include "kwin_remote.h"
#include "mutter_remote.h"

// Passes each mr_ call on to its kr_ namesake with the arguments unchanged. The session pointer is
// merely cast: what callers hold as an mr_session is really a kr_session, so it must go back
// through these functions and never be read as a struct mr_session. Results and error texts return
// as kr_ gives them.
mr_session* mr_open_cast(const mr_area* area, mr_frame_fn on_frame, void* user,
                         const char** error) {
  return (mr_session*)kr_open_cast(area, on_frame, user, error);
}
mr_session* mr_open_input(const char** error) {
  return (mr_session*)kr_open_input(error);
}
void mr_close(mr_session* s) {
  kr_close((kr_session*)s);
}
int mr_keysym(mr_session* s, uint32_t keysym, int pressed) {
  return kr_keysym((kr_session*)s, keysym, pressed);
}
int mr_pointer_move(mr_session* s, double x, double y) {
  return kr_pointer_move((kr_session*)s, x, y);
}
int mr_pointer_button(mr_session* s, int button, int pressed) {
  return kr_pointer_button((kr_session*)s, button, pressed);
}
const char* mr_last_error(mr_session* s) {
  return kr_last_error((kr_session*)s);
}
