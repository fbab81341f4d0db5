// SPDX-License-Identifier: MIT
#include "Casovani.h"

#include <QGuiApplication>
#include <QScreen>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "Cesty.h"
#include "Platforma.h"
#include "Tiky.h"
#include "wayland/SpojeniWaylandu.h"
#include "x11/CasX.h"
#include "x11/KompozitorX.h"
#include "x11/SpojeniX.h"

namespace zorvan {

namespace {

// Gathers what the display server in use offers into a TProstredi, has VyberCestu pick the onset
// route from it, and prints the result as a report. The Wayland and X11 branches of VypisCasovani
// each fill displej, kompozitor and razitka for the printing they share; other platforms get one
// line and leave early. MozneZpozdeni and ObcasneZpozdeni then turn the route and the refresh
// period into two delay bounds, and these decide the verdict.
std::int64_t MonotonniMs() {
  return MonotonniNs() / 1000000;
}

// The X server's clock against CLOCK_MONOTONIC, from a fresh stamp; none when no stamp came.
std::optional<bool> MonotonniServer() {
  const auto server = CasServeruX();
  if (!server) return std::nullopt;
  // The clock is read after the stamp has come, so on a shared clock the difference is the stamp's
  // small age; read before it, the difference could fall below zero and turn huge in unsigned
  // arithmetic.
  return static_cast<std::uint32_t>(MonotonniMs()) - *server < TRazitkaUdalosti::Stari;
}

// The names of the Wayland compositor's globals, on a queue of our own.
std::set<std::string> Globaly(wl_display* displej) {
  std::set<std::string> jmena;
  // Static because libwayland keeps the pointer to the listener and does not copy the table.
  static const wl_registry_listener naslouchac = {
      [](void* data, wl_registry*, std::uint32_t, const char* rozhrani, std::uint32_t) {
        static_cast<std::set<std::string>*>(data)->insert(rozhrani);
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  // jmena is declared before registr and so outlives it, as the listener writes through its
  // address. The set is returned straight away: the announcements must be in once this constructor
  // is done.
  const TRegistrWaylandu registr(displej, naslouchac, &jmena);
  return jmena;
}

// The name serves the printed line alone; the route rests on the wp_presentation global, not on
// which compositor this is.
const char* WaylandKompozitor(const std::set<std::string>& g) {
  if (g.count("gtk_shell1")) return "mutter (GNOME)";
  if (g.count("org_kde_plasma_shell") || g.count("org_kde_kwin_server_decoration_manager"))
    return "KWin (KDE)";
  if (g.count("weston_capture_v1") || g.count("weston_direct_display_v1")) return "weston";
  if (g.count("zwlr_layer_shell_v1")) return "wlroots";
  return "neznámý";
}

}  // namespace

int VypisCasovani(std::FILE* kam) {
  const QString platforma = QGuiApplication::platformName();
  TProstredi prostredi;
  std::string displej, kompozitor, razitka;
  if (Platforma() == TPlatforma::Wayland) {
    wl_display* wl = DisplejWaylandu();
    // Without a native connection nothing is printed and the exit status is 1.
    if (!wl) return 1;
    const auto g = Globaly(wl);
    prostredi.Wayland = true;
    prostredi.Prezentace = g.count("wp_presentation") > 0;
    displej = "Wayland (" + std::string(qgetenv("WAYLAND_DISPLAY").constData()) + ")";
    kompozitor = WaylandKompozitor(g);
    kompozitor += prostredi.Prezentace ? ", hlásí prezentaci snímků (wp_presentation)"
                                       : ", nehlásí prezentaci snímků";
    razitka =
        "časy kompozitoru, hodiny se určí u první události vstupu (mutter CLOCK_MONOTONIC, "
        "weston CLOCK_REALTIME)";
  } else if (Platforma() == TPlatforma::X11) {
    xcb_connection_t* c = SpojeniX();
    if (!c) return 1;
    const TKompozitorX x(c);
    x.Popis(prostredi);
    const xcb_setup_t* s = xcb_get_setup(c);
    // The vendor string in the setup data has no terminating zero, so its length must go with it.
    displej = x.Xwayland()
                  ? "X11, Xwayland"
                  : "X11, " + std::string(xcb_setup_vendor(s),
                                          static_cast<std::size_t>(xcb_setup_vendor_length(s)));
    if (x.Bezi()) {
      kompozitor = (x.Nazev().isEmpty() ? std::string("neznámý") : x.Nazev().toStdString()) +
                   " (vlastní _NET_WM_CM_S)";
      kompozitor += x.SnimkyVykresleni() ? ", odpovídá na snímky (_NET_WM_FRAME_DRAWN)"
                                         : ", na snímky neodpovídá";
    } else {
      kompozitor = x.Xwayland() ? "kompozitor Waylandu, výběr _NET_WM_CM_S nikdo nevlastní"
                                : "žádný: obraz je, co drží X server";
    }
    const auto monotonni = MonotonniServer();
    // The optional is tested before its value: no stamp came, the server shares our clock, or it
    // keeps another.
    razitka = !monotonni   ? "čas X serveru, nezjištěno (určí se u první události vstupu)"
              : *monotonni ? "čas X serveru = CLOCK_MONOTONIC, ms"
                           : "čas X serveru, jiné hodiny: čte se tik při zpracování";
  } else {
    std::fprintf(kam, "displej: žádný (platforma Qt %s): Zorvan nic neukazuje\n",
                 platforma.toUtf8().constData());
    return 0;
  }

  const TCesta cesta = VyberCestu(prostredi);
  const QScreen* obrazovka = QGuiApplication::primaryScreen();
  const double hz = obrazovka ? obrazovka->refreshRate() : 0;
  // 0 stands for an unknown period, and the test on hz also keeps the division away from zero. 60
  // Hz gives 16667 µs, printed as 16.7 ms.
  const auto perioda_us = hz > 1 ? static_cast<std::uint32_t>(1e6 / hz + 0.5) : 0u;
  std::fprintf(kam, "displej: %s (platforma Qt %s)\n", displej.c_str(),
               platforma.toUtf8().constData());
  std::fprintf(kam, "kompozitor: %s\n", kompozitor.c_str());
  std::fprintf(kam, "cesta: %s: %s\n", PopisCesty(cesta).Nazev, PopisCesty(cesta).Vyznam);
  if (cesta == TCesta::Vykresleni || cesta == TCesta::Pixely)
    std::fprintf(kam,
                 "skryté okno: hody v okně zakrytém, minimalizovaném nebo mimo obrazovku "
                 "kompozitor neukáže ani nehlásí; jejich začátek je čas po překreslení, Zorvan je "
                 "vypíše na stderr a cesta se vrátí s prvním hodem, který kompozitor zase ukáže\n");
  std::fprintf(kam, "razítka vstupu: %s\n", razitka.c_str());
  if (perioda_us)
    std::fprintf(kam, "obnova: %.1f ms\n", perioda_us / 1000.0);
  else
    std::fprintf(kam, "obnova: neznámá\n");
  const int zpozdeni = MozneZpozdeni(cesta, perioda_us);
  const int obcas = ObcasneZpozdeni(prostredi, cesta, perioda_us);
  // At most one bound is nonzero: zpozdeni belongs to Odhad, obcas to Vykresleni under Xwayland.
  // With a period of 16667 µs they come to 34 ms and 51 ms.
  if (zpozdeni == 0 && obcas == 0) {
    std::fprintf(kam, "verdikt: časy jsou pravdivé zhruba na milisekundu\n");
  } else if (zpozdeni == 0) {
    std::fprintf(kam,
                 "verdikt: časy jsou pravdivé zhruba na milisekundu, ale některé začátky mohou "
                 "být pozdě až o %d ms, tím častěji, čím vytíženější jsou procesory; spusťte "
                 "Zorvan jako klienta Waylandu (bez QT_QPA_PLATFORM=xcb)\n",
                 obcas);
  } else {
    // Only Odhad gets here. On a plain X server that means a compositor is running, since without
    // one the route would be Obeh; hence the advice to turn it off.
    const char* rada =
        prostredi.Wayland ? "použijte kompozitor, který hlásí prezentaci (GNOME, KDE, weston)"
        : prostredi.Xwayland ? "spusťte Zorvan jako klienta Waylandu (bez QT_QPA_PLATFORM=xcb)"
                             : "vypněte kompozitor, nebo spusťte Zorvan v relaci Waylandu";
    std::fprintf(kam, "verdikt: začátky mohou být pozdě až o %d ms na této ploše; %s\n", zpozdeni,
                 rada);
  }
  return 0;
}

}  // namespace zorvan
