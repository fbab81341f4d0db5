// SPDX-License-Identifier: MIT
#include "Displej.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan {

namespace {

const char* Promenna(const char* jmeno) {
  const char* v = std::getenv(jmeno);
  return v && *v ? v : nullptr;
}

bool XOdpovida() {
  if (!Promenna("DISPLAY")) return false;
  xcb_connection_t* spojeni = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(spojeni) == 0;
  xcb_disconnect(spojeni);
  return ok;
}

// What was wrong with the environment, for the line that says no display answers.
std::string gPotiz;

// WAYLAND_SOCKET, where set, is all libwayland tries: a descriptor the program was started
// with, connected already. One that is not an open socket would fail with nothing else tried,
// and Qt would abort; it goes, and WAYLAND_DISPLAY is asked instead.
bool WaylandSocket() {
  const char* promenna = Promenna("WAYLAND_SOCKET");
  if (!promenna) return false;
  errno = 0;
  char* konec = nullptr;
  const long fd = std::strtol(promenna, &konec, 10);
  struct stat st {};
  if (errno == 0 && konec != promenna && *konec == '\0' && fd >= 0 && fd <= INT_MAX &&
      ::fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode))
    return true;
  gPotiz += std::string("WAYLAND_SOCKET=") + promenna + " není otevřený socket; ";
  ::unsetenv("WAYLAND_SOCKET");
  return false;
}

// Where libwayland looks: WAYLAND_DISPLAY (default wayland-0) in XDG_RUNTIME_DIR, or a path.
bool WaylandOdpovida() {
  if (WaylandSocket()) return true;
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
  if (cesta.size() >= sizeof adresa.sun_path) return false;
  std::memcpy(adresa.sun_path, cesta.c_str(), cesta.size() + 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&adresa), sizeof adresa) == 0;
  ::close(s);
  return ok;
}

enum class TDruh { X11, Wayland, Jiny };

std::string_view Jmeno(std::string_view polozka) {
  return polozka.substr(0, polozka.find(':'));
}

TDruh Druh(std::string_view polozka) {
  const std::string_view jmeno = Jmeno(polozka);
  if (jmeno == "xcb") return TDruh::X11;
  if (jmeno == "wayland" || jmeno == "wayland-egl") return TDruh::Wayland;
  return TDruh::Jiny;
}

// The names Qt's platform plugins answer to, where Qt looks for them: Qt aborts on a name it
// cannot find. Read from the plugins' metadata, without loading them.
QStringList PlatformyQt() {
  QStringList slozky;
  if (const char* p = Promenna("QT_QPA_PLATFORM_PLUGIN_PATH")) slozky << QString::fromLocal8Bit(p);
  if (const char* p = Promenna("QT_PLUGIN_PATH"))
    for (const QString& s : QString::fromLocal8Bit(p).split(QLatin1Char(':'), Qt::SkipEmptyParts))
      slozky << s + QLatin1String("/platforms");
  slozky << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms");
  QStringList jmena;
  for (const QString& slozka : slozky)
    for (const QFileInfo& soubor :
         QDir(slozka).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
      for (const auto& k : QPluginLoader(soubor.filePath())
                               .metaData()
                               .value(QLatin1String("MetaData"))
                               .toObject()
                               .value(QLatin1String("Keys"))
                               .toArray())
        jmena << k.toString();
  return jmena;
}

}  // namespace

bool VyberDisplej() {
  const char* pozadovano = Promenna("QT_QPA_PLATFORM");
  std::vector<std::string> polozky;
  bool jina = false;
  const QStringList qt = pozadovano ? PlatformyQt() : QStringList();
  for (std::string_view zbytek = pozadovano ? pozadovano : ""; !zbytek.empty();) {
    const std::size_t konec = zbytek.find(';');
    const std::string_view p = zbytek.substr(0, konec);
    if (!p.empty() &&
        !qt.contains(QString::fromUtf8(Jmeno(p).data(), Jmeno(p).size()), Qt::CaseInsensitive)) {
      gPotiz += "Qt nemá platformu " + std::string(p) + " (QT_QPA_PLATFORM); ";
    } else if (!p.empty()) {
      jina = jina || Druh(p) == TDruh::Jiny;
      polozky.emplace_back(p);
    }
    zbytek = konec == std::string_view::npos ? std::string_view{} : zbytek.substr(konec + 1);
  }
  // A platform of its own (offscreen, vnc) needs no display.
  if (jina) {
    std::string zbyle;
    for (const auto& p : polozky) zbyle += (zbyle.empty() ? "" : ";") + p;
    ::setenv("QT_QPA_PLATFORM", zbyle.c_str(), 1);
    if (!gPotiz.empty())
      std::fprintf(stderr, "zorvan: %spoužito %s\n", gPotiz.c_str(), zbyle.c_str());
    return true;
  }
  const bool x = XOdpovida();
  const bool wayland = WaylandOdpovida();
  if (!x && !wayland) {
    std::fprintf(
        stderr,
        "zorvan: žádný displej: %sneodpovídá X server (DISPLAY) ani Wayland (WAYLAND_DISPLAY); "
        "spusťte Zorvan v grafickém sezení, nebo nastavte DISPLAY, např. DISPLAY=:0 zorvan\n",
        gPotiz.c_str());
    return false;
  }
  // The program runs on a display that answers; what was set wrong is said once.
  if (!gPotiz.empty())
    std::fprintf(stderr, "zorvan: %spoužit displej, který odpovídá\n", gPotiz.c_str());
  // Qt's own choice follows the session type; with only one display answering, that one.
  if (polozky.empty()) {
    if (!x || !wayland) ::setenv("QT_QPA_PLATFORM", x ? "xcb" : "wayland", 1);
    return true;
  }
  std::string zbyle;
  for (const auto& p : polozky) {
    if ((Druh(p) == TDruh::X11 ? x : wayland)) zbyle += (zbyle.empty() ? "" : ";") + p;
  }
  ::setenv("QT_QPA_PLATFORM", zbyle.empty() ? (x ? "xcb" : "wayland") : zbyle.c_str(), 1);
  return true;
}

}  // namespace zorvan
