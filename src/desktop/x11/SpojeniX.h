// SPDX-License-Identifier: MIT
// Qt's X11 connection and what every X11 unit asks of it: atoms, replies to free, the root.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zorvan {

struct TUvolniX {
  void operator()(void* p) const { std::free(p); }
};
// xcb hands every reply over to be freed by its caller.
template <class T>
using TOdpovedX = std::unique_ptr<T, TUvolniX>;

// Qt's connection, or none off X11.
xcb_connection_t* SpojeniX();

// None where the server has no such atom and `jenExistujici` forbids making it.
xcb_atom_t AtomX(xcb_connection_t* c, const char* jmeno, bool jenExistujici = false);

// One round trip: the server has carried out every request sent before it.
void ObehX(xcb_connection_t* c);

// The X screen Qt opened Zorvan's windows on, and its root window on connection `c` to the
// same server (a root's id is the same on every connection).
int ObrazovkaX();
xcb_window_t KorenX(xcb_connection_t* c);

}  // namespace zorvan
