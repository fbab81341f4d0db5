// SPDX-License-Identifier: MIT
#include "Displej.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan {

namespace {

// Points Qt at a display server that answers, by probing X and Wayland and rewriting
// QT_QPA_PLATFORM to match. VyberDisplej has to run before the application object is made, because
// Qt reads the variable then. An empty variable counts as unset throughout.
const char* Promenna(const char* jmeno) {
  const char* v = std::getenv(jmeno);
  return v && *v ? v : nullptr;
}

bool XOdpovida() {
  if (!Promenna("DISPLAY")) return false;
  xcb_connection_t* spojeni = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even when it fails, so the error is asked for
  // separately and the object is released either way.
  const bool ok = xcb_connection_has_error(spojeni) == 0;
  xcb_disconnect(spojeni);
  return ok;
}

// Where libwayland looks: WAYLAND_DISPLAY (default wayland-0) in XDG_RUNTIME_DIR, or a path.
bool WaylandOdpovida() {
  // This variable names a descriptor that is already open and meant for libwayland, so it is left
  // untouched.
  if (Promenna("WAYLAND_SOCKET")) return true;
  const char* jmeno = Promenna("WAYLAND_DISPLAY");
  if (!jmeno) jmeno = "wayland-0";
  std::string cesta = jmeno;
  if (cesta.front() != '/') {
    const char* adresar = Promenna("XDG_RUNTIME_DIR");
    if (!adresar) return false;
    cesta = std::string(adresar) + "/" + jmeno;
  }
  sockaddr_un adresa{};
  adresa.sun_family = AF_UNIX;
  // The copy below includes the terminating zero, so a path that exactly fills sun_path is already
  // too long.
  if (cesta.size() >= sizeof adresa.sun_path) return false;
  std::memcpy(adresa.sun_path, cesta.c_str(), cesta.size() + 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&adresa), sizeof adresa) == 0;
  ::close(s);
  return ok;
}

enum class TDruh { X11, Wayland, Jiny };

TDruh Druh(std::string_view polozka) {
  const std::string_view jmeno = polozka.substr(0, polozka.find(':'));
  if (jmeno == "xcb") return TDruh::X11;
  if (jmeno == "wayland" || jmeno == "wayland-egl") return TDruh::Wayland;
  return TDruh::Jiny;
}

}  // namespace

bool VyberDisplej() {
  const char* pozadovano = Promenna("QT_QPA_PLATFORM");
  std::vector<std::string> polozky;
  for (std::string_view zbytek = pozadovano ? pozadovano : ""; !zbytek.empty();) {
    const std::size_t konec = zbytek.find(';');
    const std::string_view p = zbytek.substr(0, konec);
    if (!p.empty()) {
      // One entry of another kind, such as offscreen, leaves the whole list as it is, with no
      // probing.
      if (Druh(p) == TDruh::Jiny) return true;
      polozky.emplace_back(p);
    }
    // Without the npos case, konec + 1 would wrap to 0 and the loop would never end.
    zbytek = konec == std::string_view::npos ? std::string_view{} : zbytek.substr(konec + 1);
  }
  const bool x = XOdpovida();
  const bool wayland = WaylandOdpovida();
  if (!x && !wayland) {
    std::fputs(
        "zorvan: žádný displej: neodpovídá X server (DISPLAY) ani Wayland (WAYLAND_DISPLAY); "
        "spusťte Zorvan v grafickém sezení, nebo nastavte DISPLAY, např. DISPLAY=:0 zorvan\n",
        stderr);
    return false;
  }
  // Qt's own choice follows the session type; with only one display answering, that one.
  if (polozky.empty()) {
    if (!x || !wayland) ::setenv("QT_QPA_PLATFORM", x ? "xcb" : "wayland", 1);
    return true;
  }
  // Order is kept: "wayland;xcb" with only X answering becomes "xcb". If nothing is left, the
  // server that answers is used.
  std::string zbyle;
  for (const auto& p : polozky) {
    if ((Druh(p) == TDruh::X11 ? x : wayland)) zbyle += (zbyle.empty() ? "" : ";") + p;
  }
  ::setenv("QT_QPA_PLATFORM", zbyle.empty() ? (x ? "xcb" : "wayland") : zbyle.c_str(), 1);
  return true;
}

}  // namespace zorvan
