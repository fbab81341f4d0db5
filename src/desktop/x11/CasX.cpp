// SPDX-License-Identifier: MIT
#include "CasX.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "Razitka.h"
#include "Tiky.h"
#include "x11/SpojeniX.h"

namespace zorvan {

// Reads the X server's clock by provoking an event: a private connection makes a window that is
// never mapped, writes a property on it and takes the time from the notification. Every way out
// closes the connection.
std::optional<std::uint32_t> CasServeruX() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return std::nullopt;
  }
  const xcb_window_t okno = xcb_generate_id(c);
  const std::uint32_t maska = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, okno, KorenX(c), 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &maska);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, okno, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "z");
  xcb_flush(c);
  std::optional<std::uint32_t> cas;
  // A fixed end in milliseconds: each pass polls only for what is left, so an interrupted poll or
  // another event does not lengthen the wait.
  const std::int64_t konec = MonotonniNs() / 1000000 + TRazitkaUdalosti::Stari;
  for (std::int64_t ted = MonotonniNs() / 1000000; !cas && ted < konec;
       ted = MonotonniNs() / 1000000) {
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&p, 1, static_cast<int>(konec - ted));
    while (xcb_generic_event_t* u = xcb_poll_for_event(c)) {
      // The mask drops the top bit, which marks events sent by another client.
      if ((u->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
        cas = reinterpret_cast<xcb_property_notify_event_t*>(u)->time;
      std::free(u);
    }
    if (xcb_connection_has_error(c)) break;
  }
  xcb_disconnect(c);
  return cas;
}

}  // namespace zorvan
