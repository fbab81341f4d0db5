// SPDX-License-Identifier: MIT
#include "Platforma.h"

#include <QGuiApplication>

namespace zorvan {

TPlatforma Platforma() {
  const QString jmeno = QGuiApplication::platformName();
  // "wayland", and "wayland-egl" where Qt names the buffer integration too.
  if (jmeno.startsWith(QLatin1String("wayland"))) return TPlatforma::Wayland;
  if (jmeno == QLatin1String("xcb")) return TPlatforma::X11;
  return TPlatforma::Jina;
}

}  // namespace zorvan
