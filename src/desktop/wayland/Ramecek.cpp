// SPDX-License-Identifier: MIT
#include "Ramecek.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "SpojeniWaylandu.h"

namespace zorvan {

void VyberRamecek() {
  if (qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION")) return;
  wl_display* displej = DisplejWaylandu();
  if (!displej) return;
  // gtk_shell1 is mutter's own.
  bool mutter = false;
  static const wl_registry_listener naslouchac = {
      [](void* data, wl_registry*, std::uint32_t, const char* rozhrani, std::uint32_t) {
        if (std::strcmp(rozhrani, "gtk_shell1") == 0) *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  { const TRegistrWaylandu registr(displej, naslouchac, &mutter); }
  if (!mutter) return;
  // Named where Qt's missing plugin would be only a warning and bradient after all.
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/wayland-decoration-client/libadwaita.so");
  if (QFileInfo::exists(plugin)) qputenv("QT_WAYLAND_DECORATION", "adwaita");
}

}  // namespace zorvan
