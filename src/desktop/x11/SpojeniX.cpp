// SPDX-License-Identifier: MIT
#include "SpojeniX.h"

#include <QtGui/qguiapplication_platform.h>
#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>

#include <cstring>

#include "Platforma.h"

namespace zorvan {

xcb_connection_t* SpojeniX() {
  // The offscreen platform answers for X11 too, without a connection.
  if (Platforma() != TPlatforma::X11) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t AtomX(xcb_connection_t* c, const char* jmeno, bool jenExistujici) {
  const TOdpovedX<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c,
                            xcb_intern_atom(c, jenExistujici ? 1 : 0,
                                            static_cast<std::uint16_t>(std::strlen(jmeno)), jmeno),
                            nullptr));
  // A failed request ends here as well: its error is dropped, and the caller sees only
  // XCB_ATOM_NONE.
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void ObehX(xcb_connection_t* c) {
  // The answer itself is of no use. The server takes a connection's requests in order, so having
  // this reply means the earlier ones are done.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int ObrazovkaX() {
  QPlatformNativeInterface* nativni = QGuiApplication::platformNativeInterface();
  // The number comes as the pointer's own value, screen 1 as address 1, so it is cast and never
  // dereferenced.
  return nativni ? static_cast<int>(reinterpret_cast<qintptr>(
                       nativni->nativeResourceForIntegration(QByteArrayLiteral("x11screen"))))
                 : 0;
}

xcb_window_t KorenX(xcb_connection_t* c) {
  auto obrazovky = xcb_setup_roots_iterator(xcb_get_setup(c));
  // `rem` counts the current screen too, so the walk stops on the last one: number 5 of two
  // screens takes one step.
  for (int i = ObrazovkaX(); i > 0 && obrazovky.rem > 1; --i) xcb_screen_next(&obrazovky);
  return obrazovky.data->root;
}

}  // namespace zorvan
