// SPDX-License-Identifier: MIT
#include "Displej.h"

#include <poll.h>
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace zorvan {

namespace {

const char* Promenna(const char* jmeno) {
  const char* v = std::getenv(jmeno);
  return v && *v ? v : nullptr;
}

// What was wrong with the environment, for the line that says no display answers.
std::string gPotiz;

// A server that takes the connection and never answers would hold Qt, and the program, for
// ever: each display gets this long, both at once.
constexpr int kOdpovedS = 5;
using THodiny = std::chrono::steady_clock;

// The X server's answer to a connection and a request. xcb waits for it without end, so the
// asking is a thread's; one still waiting when the time is up is left to it.
class TOtazkaX {
 public:
  TOtazkaX() : FStav(std::make_shared<TStav>()) {
    if (!Promenna("DISPLAY")) {
      FStav->Hotovo = true;
      return;
    }
    try {
      std::thread([stav = FStav] { Zeptej(*stav); }).detach();
    } catch (const std::system_error&) {
      Zeptej(*FStav);
    }
  }
  bool Odpoved(THodiny::time_point mez) {
    std::unique_lock z(FStav->Zamek);
    if (!FStav->Zmena.wait_until(z, mez, [&] { return FStav->Hotovo; })) {
      gPotiz += std::string("X server ") + Promenna("DISPLAY") + " neodpověděl do " +
                std::to_string(kOdpovedS) + " s; ";
      return false;
    }
    return FStav->Odpovida;
  }

 private:
  struct TStav {
    std::mutex Zamek;
    std::condition_variable Zmena;
    bool Hotovo = false;
    bool Odpovida = false;
  };
  static void Zeptej(TStav& stav) {
    xcb_connection_t* spojeni = xcb_connect(nullptr, nullptr);
    bool ok = xcb_connection_has_error(spojeni) == 0;
    if (ok) {
      xcb_get_input_focus_reply_t* odpoved =
          xcb_get_input_focus_reply(spojeni, xcb_get_input_focus(spojeni), nullptr);
      ok = odpoved != nullptr;
      std::free(odpoved);
    }
    xcb_disconnect(spojeni);
    {
      const std::lock_guard z(stav.Zamek);
      stav.Hotovo = true;
      stav.Odpovida = ok;
    }
    stav.Zmena.notify_all();
  }
  std::shared_ptr<TStav> FStav;
};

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

// Where libwayland looks: WAYLAND_DISPLAY (default wayland-0) in XDG_RUNTIME_DIR, or a path;
// the compositor there answers a round trip by `mez`.
bool WaylandOdpovida(THodiny::time_point mez) {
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
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return false;
  bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&adresa), sizeof adresa) == 0;
  // wl_display (object 1) asked for sync (opcode 0) into a new callback (object 2), the
  // message's size (12 bytes) in the high half of its second word: any compositor answers.
  const std::uint32_t sync[] = {1, 12u << 16, 2};
  ok = ok && ::send(s, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync);
  if (ok) {
    pollfd p{s, POLLIN, 0};
    int n;
    do {
      const auto zbyva =
          std::chrono::duration_cast<std::chrono::milliseconds>(mez - THodiny::now()).count();
      n = ::poll(&p, 1, static_cast<int>(std::max<long long>(zbyva, 0)));
    } while (n < 0 && errno == EINTR);
    char bajt;
    ok = n == 1 && ::recv(s, &bajt, 1, 0) == 1;
    if (n == 0)
      gPotiz += "Wayland " + cesta + " neodpověděl do " + std::to_string(kOdpovedS) + " s; ";
  }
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
  const auto mez = THodiny::now() + std::chrono::seconds(kOdpovedS);
  TOtazkaX otazka;
  const bool wayland = WaylandOdpovida(mez);
  const bool x = otazka.Odpoved(mez);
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
