// SPDX-License-Identifier: MIT
// A test person's hands and eyes on headless mutter, for a test script: keys and the pointer
// through mutter's remote desktop, the monitor through its screen cast (the bench's
// mutter_remote; built as kwin_helper with kwin_remote, on KWin through its fake input), and what
// the compositor told the program, from its WAYLAND_DEBUG log. Reads one command a line on stdin
// and answers each with one line on stdout, "ok ..." or "error ...", so that a script waits for
// what it asked. Every wait has a deadline in seconds and fails naming what it waited for. Titles
// stand last on a line and may hold spaces.
//   key NAME | down NAME | up NAME   an X keysym by name (Tab, Return, a, 1, ...)
//   type TEXT                        each character as its keysym
//   move X Y | press | release       the pointer, in the monitor's pixels; the left button
//   click X Y                        move and click
//   fence S                          Shift_L, until the program hears it: every input sent
//                                    before has been dealt with by the compositor
//   drag S X1 Y1 X2 Y2               a title bar dragged: press, and where the program got the
//                                    press, until it asks the compositor to move its window;
//                                    then move in steps and release. "ok asked", or "ok kept"
//                                    when the compositor kept the press from the program
//   log FILE                         the program's WAYLAND_DEBUG log, read as it grows; the
//                                    pointer's commands need it
//   focus S TITLE                    until the keyboard is on the window TITLE ("@popup": a
//                                    menu): "ok wl_surface@N", the surface that has it
//   refocus S wl_surface@N TITLE     the same on a surface other than that one (a new menu)
//   popup S [N]                      until a menu (made after menu N) is placed: "ok M X Y",
//                                    the menu and its place on its window
//   size S TITLE                     until the window TITLE has its size, the program's answer
//                                    to the compositor's latest configure: "ok W H W0 H0", now
//                                    and as first shown
//   configured S N [W H] TITLE       until the compositor has configured the window TITLE N
//                                    times, the latest to a size other than W x H: "ok N' W' H'",
//                                    how many times so far and the latest size
//   gone S TITLE                     until no window is titled TITLE
//   modal S TITLE                    until the window TITLE is told modal to the compositor:
//                                    "ok PROTOCOL...", each it was told through
//                                    (xdg_wm_dialog_v1, gtk_shell1), and "offered" ones after
//   where S X Y                      moves the pointer there: "ok X Y W H TITLE", the window
//                                    under it, its top-left corner on screen and its size
//   dice S [X Y]                     until the dice are on the screen (with the main window's
//                                    client area at X Y): "ok X Y", that area's top left,
//                                    found as the bench finds it
//   scaled S SCALE                   until the dice are on the screen at that scale: "ok X Y W
//                                    GREY", the first die's top left and side in the screen's
//                                    pixels, and how many pixels inside the three are neither
//                                    white nor black (smoothed)
//   keep NAME X Y W H                that part of the screen as it is now, as NAME
//   load NAME FILE                   a picture (PNG, BMP) as NAME
//   screen FILE                      a picture as the screen, where the compositor casts none
//                                    (KWin without a GPU: the test photographs its window)
//   match S NAME X Y                 until the screen at X Y shows NAME
//   colour S RRGGBB X Y              until the screen's pixel at X Y is of that colour (hex)
//   text S X Y W H                   until that part of the screen is a title bar as an active
//                                    window's frame draws it (dark grey text on white, the top
//                                    row white): "ok L R END", the text's first and last column
//                                    from X, and how it ends: "ellipsis" (its last three marks
//                                    small and on one line) or "letter"
//   shot FILE                        the screen as PNG
#include <QImage>
#include <QString>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Geometrie.h"
#include "mutter_remote.h"

namespace {

using THodiny = std::chrono::steady_clock;
constexpr int kBtnLeft = 0x110;  // evdev's BTN_LEFT
constexpr int kShiftL = 42;      // evdev's KEY_LEFTSHIFT
constexpr int kUkazatel = 1;     // wl_seat's capability "pointer"
constexpr std::uint32_t kShiftSym = XKB_KEY_Shift_L;

// ---- the screen ----

struct TObraz {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;  // 0x00RRGGBB
  std::uint32_t at(int x, int y) const {
    return px[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF;
  }
};

std::mutex gZamek;
std::condition_variable gPrislo;
TObraz gObrazovka;
std::uint64_t gSnimku = 0;

void Snimek(void*, const mr_frame* f) {
  const std::lock_guard<std::mutex> z(gZamek);
  gObrazovka.w = f->width;
  gObrazovka.h = f->height;
  gObrazovka.px.resize(static_cast<std::size_t>(f->width) * static_cast<std::size_t>(f->height));
  for (int y = 0; y < f->height; ++y)
    std::copy_n(f->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(f->stride),
                f->width, gObrazovka.px.begin() + static_cast<std::ptrdiff_t>(y) * f->width);
  ++gSnimku;
  gPrislo.notify_all();
}

TObraz Vyrez(const TObraz& o, int x, int y, int w, int h) {
  TObraz v;
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > o.w || y + h > o.h) return v;
  v.w = w;
  v.h = h;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) v.px.push_back(o.at(x + i, y + j));
  return v;
}

// Dark text in `o`: its first and last column, and whether its last three marks (runs of
// columns with ink) are dots, each low and narrow and on one line with the others.
struct TText {
  int l = -1, r = -1;
  bool tecky = false;
};
TText Text(const TObraz& o) {
  const auto inkoust = [&](int x, int y) {
    const std::uint32_t p = o.at(x, y);
    return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 < 0x80;
  };
  struct TZnak {
    int od, po, horni, dolni;
  };
  std::vector<TZnak> znaky;
  int horni = o.h, dolni = -1;
  for (int x = 0; x < o.w; ++x) {
    int h = o.h, d = -1;
    for (int y = 0; y < o.h; ++y)
      if (inkoust(x, y)) {
        h = std::min(h, y);
        d = y;
      }
    if (d < 0) continue;
    horni = std::min(horni, h);
    dolni = std::max(dolni, d);
    if (!znaky.empty() && znaky.back().po == x - 1) {
      TZnak& z = znaky.back();
      z.po = x;
      z.horni = std::min(z.horni, h);
      z.dolni = std::max(z.dolni, d);
    } else {
      znaky.push_back({x, x, h, d});
    }
  }
  TText t;
  if (znaky.empty()) return t;
  t.l = znaky.front().od;
  t.r = znaky.back().po;
  const int vyska = dolni - horni + 1;
  if (znaky.size() >= 4 && vyska >= 8) {
    t.tecky = true;
    const TZnak& posledni = znaky.back();
    for (std::size_t i = znaky.size() - 3; i < znaky.size(); ++i) {
      const TZnak& z = znaky[i];
      if (z.po - z.od + 1 > 4 || z.dolni - z.horni + 1 > std::max(3, vyska / 4) ||
          std::abs(z.dolni - posledni.dolni) > 1)
        t.tecky = false;
    }
  }
  return t;
}

// ---- what the compositor told the program ----

struct TPovrch {
  std::string titulek;
  std::uint64_t cislo = 0;  // in the order made, as the log's ids are used again
  int nastaveni = 0;        // configures of its toplevel, the latest of size nw x nh
  int nw = 0, nh = 0;
  bool popup = false;
  bool ukazan = false;            // a popup placed by the compositor
  int x = 0, y = 0;               // a popup's place on its parent
  int w = 0, h = 0;               // the window geometry
  int w0 = 0, h0 = 0;             // as first given
  int dano = 0;                   // configures before the latest window geometry was given
  std::set<std::string> modalne;  // the protocols it is modal through now
};

class TDenik {
 public:
  void Otevri(const std::string& soubor) {
    *this = TDenik();
    FSoubor = soubor;
  }
  // Takes in the lines written since the last call.
  void Cti();

  std::map<std::string, TPovrch> Povrchy;  // by "wl_surface@N"
  std::string Klavesnice;                  // the surface with the keyboard
  // Qt activates the window with the keyboard only at the answer to a wl_display.sync that its
  // wl_keyboard.enter handler asks for (or found asked): a key before that is lost. The handler
  // has run by the next line of the log, mutter's wl_keyboard.modifiers.
  bool Aktivni() const { return !FPoVstupu && FAktivace.empty(); }
  std::uint64_t Vstupu = 0;  // keyboard enters
  std::string Ukazatel;      // the surface under the pointer, at the last frame
  double UkX = 0, UkY = 0;
  std::uint64_t Ramcu = 0;    // pointer frames
  std::uint64_t Stisku = 0;   // button presses the program got
  std::uint64_t Presunu = 0;  // moves it asked of the compositor (its title bar dragged)
  std::uint64_t Plotu = 0;    // releases of Shift_L it got
  std::uint64_t Odchodu = 0;  // pointer leaves: also the start of a move by the compositor
  bool MaUkazatel = false;    // the seat has a pointer
  std::uint64_t OdchoduPredPresunem = 0;  // as many before the latest move asked
  std::uint64_t Pohybu = 0;               // pointer motions the program got
  std::set<std::string> Nabidnuto;        // the compositor's globals

 private:
  void Radek(const std::string& r);
  std::string FSoubor;
  std::streamoff FKde = 0;
  std::string FZbytek;
  std::map<std::string, std::string> FXdg;  // xdg_surface@N or xdg_toplevel@N -> wl_surface@M
  // xdg_dialog_v1@N or gtk_surface1@N -> wl_surface@M
  std::map<std::string, std::string> FModalni;
  std::string FUk;
  double FX = 0, FY = 0;
  std::uint64_t FVyrobeno = 0;
  std::set<std::string> FSynchronizace;  // wl_display.sync callbacks not yet done
  std::set<std::string> FAktivace;       // those outstanding at the latest keyboard enter
  bool FPoVstupu = false;                // that enter's handler not yet seen through
};

void TDenik::Cti() {
  std::ifstream f(FSoubor, std::ios::binary);
  if (!f) return;
  f.seekg(FKde);
  std::string kus((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  FKde += static_cast<std::streamoff>(kus.size());
  FZbytek += kus;
  std::size_t od = 0, nl;
  while ((nl = FZbytek.find('\n', od)) != std::string::npos) {
    Radek(FZbytek.substr(od, nl - od));
    od = nl + 1;
  }
  FZbytek.erase(0, od);
}

void TDenik::Radek(const std::string& r) {
  // libwayland 1.21 writes an object name@id, 1.23 name#id, and may name the queue in braces
  // first; kept here as name@id either way. An event to an object destroyed meanwhile is
  // "discarded".
  static const std::regex zprava(
      R"(^\[[ 0-9.]+\] +(?:\{[^}]*\} +)?(-> |discarded )?(\w+[@#]\d+)\.(\w+)\((.*)\)$)");
  static const std::regex objekt(R"(\w+[@#]\d+)");
  static const std::regex text("\"(.*)\"");
  const auto jmeno = [](std::string o) {
    o[o.find_first_of("@#")] = '@';
    return o;
  };
  std::smatch m;
  // libwayland 1.23 names no interface in the discarded event of a proxy already destroyed: a
  // sync's callback that Qt dropped still ends with its done (event 0).
  static const std::regex bezejmenna(
      R"(^\[[ 0-9.]+\] +(?:\{[^}]*\} +)?discarded \[unknown\][@#](\d+)\.\[event 0\].*$)");
  if (std::regex_match(r, m, bezejmenna)) {
    const std::string zpetne = "wl_callback@" + m[1].str();
    FSynchronizace.erase(zpetne);
    FAktivace.erase(zpetne);
    return;
  }
  if (!std::regex_match(r, m, zprava)) return;
  const bool zadost = m[1] == "-> ", zahozena = m[1] == "discarded ";
  const std::string kdo = jmeno(m[2]), co = m[3], arg = m[4];
  std::vector<std::string> objekty;
  for (auto i = std::sregex_iterator(arg.begin(), arg.end(), objekt); i != std::sregex_iterator();
       ++i)
    objekty.push_back(jmeno(i->str()));
  const auto cisla = [&arg] {
    std::vector<double> c;
    std::istringstream s(arg);
    std::string kus;
    while (std::getline(s, kus, ',')) {
      try {
        c.push_back(std::stod(kus));
      } catch (...) {
        c.push_back(NAN);
      }
    }
    return c;
  };
  const auto rozhrani = kdo.substr(0, kdo.find('@'));
  if (zadost && rozhrani == "wl_display" && co == "sync" && objekty.size() == 1)
    FSynchronizace.insert(objekty[0]);
  if (!zadost && rozhrani == "wl_callback" && co == "done") {
    FSynchronizace.erase(kdo);
    FAktivace.erase(kdo);
  }
  if (zahozena) return;
  if (FPoVstupu) {
    FPoVstupu = false;
    FAktivace = FSynchronizace;
  }
  if (!zadost && rozhrani == "wl_keyboard" && co == "enter") FPoVstupu = true;
  if (zadost) {
    if (co == "get_xdg_surface" && objekty.size() == 2) {
      FXdg[objekty[0]] = objekty[1];
      Povrchy[objekty[1]] = TPovrch();
      Povrchy[objekty[1]].cislo = ++FVyrobeno;
    } else if (co == "get_toplevel" && objekty.size() == 1) {
      FXdg[objekty[0]] = FXdg[kdo];
    } else if (co == "get_popup" && !objekty.empty()) {
      FXdg[objekty[0]] = FXdg[kdo];
      Povrchy[FXdg[kdo]].popup = true;
    } else if (co == "get_xdg_dialog" && objekty.size() == 2) {
      FModalni[objekty[0]] = FXdg[objekty[1]];
    } else if (co == "get_gtk_surface" && objekty.size() == 2) {
      FModalni[objekty[0]] = objekty[1];
    } else if ((co == "set_modal" || co == "unset_modal") && FModalni.count(kdo)) {
      const std::string protokol = rozhrani == "xdg_dialog_v1" ? "xdg_wm_dialog_v1" : "gtk_shell1";
      auto p = Povrchy.find(FModalni[kdo]);
      if (p != Povrchy.end()) {
        if (co == "set_modal")
          p->second.modalne.insert(protokol);
        else
          p->second.modalne.erase(protokol);
      }
    } else if (rozhrani == "xdg_toplevel" && co == "set_title") {
      std::smatch t;
      if (std::regex_search(arg, t, text)) Povrchy[FXdg[kdo]].titulek = t[1];
    } else if (rozhrani == "xdg_toplevel" && co == "destroy") {
      Povrchy[FXdg[kdo]].titulek.clear();
    } else if (co == "set_window_geometry") {
      const auto c = cisla();
      TPovrch& p = Povrchy[FXdg[kdo]];
      if (c.size() == 4) {
        p.w = static_cast<int>(c[2]);
        p.h = static_cast<int>(c[3]);
        p.dano = p.nastaveni;
        if (!p.w0) {
          p.w0 = p.w;
          p.h0 = p.h;
        }
      }
    } else if (rozhrani == "xdg_toplevel" && co == "move") {
      ++Presunu;
      OdchoduPredPresunem = Odchodu;
    } else if (rozhrani == "wl_surface" && co == "destroy") {
      Povrchy.erase(kdo);
      if (Klavesnice == kdo) Klavesnice.clear();
    }
    return;
  }
  if (rozhrani == "wl_registry" && co == "global") {
    std::smatch t;
    if (std::regex_search(arg, t, text)) Nabidnuto.insert(t[1]);
  } else if (rozhrani == "xdg_toplevel" && co == "configure") {
    TPovrch& p = Povrchy[FXdg[kdo]];
    const auto c = cisla();
    ++p.nastaveni;
    if (c.size() == 3) {
      p.nw = static_cast<int>(c[0]);
      p.nh = static_cast<int>(c[1]);
    }
  } else if (rozhrani == "xdg_popup" && co == "configure") {
    const auto c = cisla();
    TPovrch& p = Povrchy[FXdg[kdo]];
    if (c.size() == 4) {
      p.ukazan = true;
      p.x = static_cast<int>(c[0]);
      p.y = static_cast<int>(c[1]);
    }
  } else if (rozhrani == "wl_keyboard") {
    if (co == "enter" && !objekty.empty()) {
      Klavesnice = objekty[0];
      ++Vstupu;
    }
    if (co == "leave") Klavesnice.clear();
    const auto c = cisla();
    if (co == "key" && c.size() == 4 && c[2] == kShiftL && c[3] == 0) ++Plotu;
  } else if (rozhrani == "wl_seat" && co == "capabilities") {
    const auto c = cisla();
    if (c.size() == 1) MaUkazatel = (static_cast<int>(c[0]) & kUkazatel) != 0;
  } else if (rozhrani == "wl_pointer") {
    const auto c = cisla();
    if (co == "enter" && !objekty.empty() && c.size() == 4) {
      FUk = objekty[0];
      FX = c[2];
      FY = c[3];
    } else if (co == "leave") {
      FUk.clear();
      ++Odchodu;
    } else if (co == "motion" && c.size() == 3) {
      FX = c[1];
      FY = c[2];
      ++Pohybu;
    } else if (co == "button" && c.size() == 4 && c[3] == 1) {
      ++Stisku;
    } else if (co == "frame") {
      Ukazatel = FUk;
      UkX = FX;
      UkY = FY;
      ++Ramcu;
    }
  }
}

TDenik gDenik;

// The client area's top left, from the dice: the first row with three runs of exactly a die's
// width of white pixels, a die's step apart (their tops carry no pips). At a scale, the first
// die's top left, its side and its step given in the screen's pixels, each to a pixel (Qt rounds
// a place and a size apart).
bool Kostky(const TObraz& o, int& x, int& y, int strana = ZorvanKostka, int krok = ZorvanKostkaKrok,
            int vule = 0) {
  const auto blizko = [vule](int a, int b) { return a >= b - vule && a <= b + vule; };
  for (int j = 0; j < o.h; ++j) {
    std::vector<int> behy;
    int od = -1;
    for (int i = 0; i <= o.w; ++i) {
      const bool bila = i < o.w && o.at(i, j) == 0xFFFFFF;
      if (bila && od < 0) od = i;
      if (!bila && od >= 0) {
        if (blizko(i - od, strana)) behy.push_back(od);
        od = -1;
      }
    }
    for (std::size_t a = 0; a + 2 < behy.size(); ++a)
      if (blizko(behy[a + 1] - behy[a], krok) && blizko(behy[a + 2] - behy[a + 1], krok)) {
        x = vule ? behy[a] : behy[a] - ZorvanKostkaX;
        y = vule ? j : j - ZorvanKostkaY;
        return true;
      }
  }
  return false;
}

// Waits, reading the log, until `hotovo` holds or `s` seconds pass.
template <class F>
bool Cekej(double s, F hotovo) {
  const auto konec = THodiny::now() + std::chrono::duration<double>(s);
  for (;;) {
    gDenik.Cti();
    if (hotovo()) return true;
    if (THodiny::now() > konec) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string Titulek(const std::string& povrch) {
  const auto i = gDenik.Povrchy.find(povrch);
  if (i == gDenik.Povrchy.end()) return "(none)";
  if (i->second.popup) return "@popup";
  return i->second.titulek;
}

std::string Zbytek(std::istringstream& r) {
  std::string t;
  std::getline(r >> std::ws, t);
  return t;
}

}  // namespace

int main() {
  const char* proc = nullptr;
  mr_session* vstup = mr_open_input(&proc);
  if (!vstup) {
    std::printf("error mutter's remote desktop: %s\n", proc);
    return 1;
  }
  const mr_area monitor = {1, 0, 0, 0, 0};
  // A compositor that casts no screen (KWin without a GPU) still takes keys and the pointer:
  // then only the commands that look at the screen fail, saying why.
  mr_session* oko = mr_open_cast(&monitor, &Snimek, nullptr, &proc);
  const std::string slepy = oko ? "" : std::string("no screen: ") + proc;
  std::map<std::string, TObraz> vzory;
  std::string radek;
  int px = -1, py = -1;
  while (std::getline(std::cin, radek)) {
    std::istringstream r(radek);
    std::string prikaz;
    r >> prikaz;
    std::string odpoved = "ok";
    const auto chyba = [&](const std::string& co) { odpoved = "error " + co; };
    const auto mutter = [&](int rc) {
      if (rc && odpoved == "ok") chyba(mr_last_error(vstup));
    };
    const auto klavesa = [&](std::uint32_t k, int dolu) { mutter(mr_keysym(vstup, k, dolu)); };
    if (!slepy.empty() && gSnimku == 0 &&
        (prikaz == "dice" || prikaz == "scaled" || prikaz == "keep" || prikaz == "match" ||
         prikaz == "shot" || prikaz == "text")) {
      std::printf("error %s\n", slepy.c_str());
      std::fflush(stdout);
      continue;
    }
    const auto presun = [&](int x, int y) {
      // The seat of a remote-desktop session gains its pointer at the first motion, which
      // mutter 48 then drops: one beside the place first, until the program hears of the
      // pointer, then the one meant.
      gDenik.Cti();
      if (!gDenik.MaUkazatel) {
        mutter(mr_pointer_move(vstup, x > 0 ? x - 1 : x + 1, y));
        if (!Cekej(10, [] { return gDenik.MaUkazatel; }))
          chyba("the seat got no pointer within 10 s");
      }
      px = x;
      py = y;
      mutter(mr_pointer_move(vstup, x, y));
    };
    if (prikaz == "key" || prikaz == "down" || prikaz == "up") {
      std::string jmeno;
      r >> jmeno;
      const xkb_keysym_t k = xkb_keysym_from_name(jmeno.c_str(), XKB_KEYSYM_NO_FLAGS);
      if (k == XKB_KEY_NoSymbol) {
        chyba("no keysym " + jmeno);
      } else {
        if (prikaz != "up") klavesa(k, 1);
        if (prikaz != "down") klavesa(k, 0);
      }
    } else if (prikaz == "type") {
      for (unsigned char c : Zbytek(r)) {
        klavesa(c, 1);
        klavesa(c, 0);
      }
    } else if (prikaz == "move" || prikaz == "click") {
      int x = 0, y = 0;
      r >> x >> y;
      presun(x, y);
      if (prikaz == "click") {
        mutter(mr_pointer_button(vstup, kBtnLeft, 1));
        mutter(mr_pointer_button(vstup, kBtnLeft, 0));
      }
    } else if (prikaz == "press" || prikaz == "release") {
      mutter(mr_pointer_button(vstup, kBtnLeft, prikaz == "press"));
    } else if (prikaz == "fence" || prikaz == "drag") {
      double s = 0;
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      r >> s >> x1 >> y1 >> x2 >> y2;
      const auto plot = [&](auto jeste) {
        gDenik.Cti();
        const std::uint64_t pred = gDenik.Plotu;
        klavesa(kShiftSym, 1);
        klavesa(kShiftSym, 0);
        return Cekej(s, [&] { return gDenik.Plotu > pred || jeste(); });
      };
      const auto nic = [] { return false; };
      if (prikaz == "fence") {
        if (!plot(nic))
          chyba("the program did not hear Shift_L within " + std::to_string(s) + " s");
      } else {
        gDenik.Cti();
        presun(x1, y1);
        const std::uint64_t stisku = gDenik.Stisku, presunu = gDenik.Presunu;
        mutter(mr_pointer_button(vstup, kBtnLeft, 1));
        // A compositor that starts the move may keep the keys meanwhile.
        bool hotovo = plot([&] { return gDenik.Presunu > presunu; });
        const bool dostal = gDenik.Stisku > stisku;
        // The program's request and this helper's pointer reach the compositor by different
        // roads. The pointer goes to and fro by a pixel until the compositor takes it from the
        // program: the move then began where the program last saw it, and ends as far from there
        // as asked.
        int kx = x1, ky = y1;
        bool presunut = false;
        if (dostal && hotovo) hotovo = Cekej(s, [&] { return gDenik.Presunu > presunu; });
        const std::uint64_t vstupu = gDenik.Vstupu;
        for (int i = 0; dostal && hotovo; ++i) {
          gDenik.Cti();
          if (gDenik.Odchodu > gDenik.OdchoduPredPresunem) {
            presunut = true;
            break;
          }
          const std::uint64_t pohybu = gDenik.Pohybu, odchodu = gDenik.Odchodu;
          const int nx = x1 + (i % 2 == 0 ? 1 : 0);
          presun(nx, y1);
          hotovo = Cekej(s, [&] { return gDenik.Pohybu > pohybu || gDenik.Odchodu > odchodu; });
          if (hotovo && gDenik.Odchodu == odchodu) kx = nx;
        }
        x2 += kx - x1;
        y2 += ky - y1;
        x1 = kx;
        y1 = ky;
        // In steps, as a hand moves.
        for (int i = 1; i <= 20; ++i) presun(x1 + (x2 - x1) * i / 20, y1 + (y2 - y1) * i / 20);
        mutter(mr_pointer_button(vstup, kBtnLeft, 0));
        // mutter takes the keyboard from every window while it moves one and gives it back
        // after: 43 in time for the next key, 48 later, and a key sent before that is lost.
        if (hotovo && presunut)
          hotovo = Cekej(s, [&] {
            return gDenik.Vstupu > vstupu && !gDenik.Klavesnice.empty() && gDenik.Aktivni();
          });
        hotovo = hotovo && plot(nic);
        if (!hotovo)
          chyba("the drag from " + std::to_string(x1) + "," + std::to_string(y1) +
                " was not dealt with within " + std::to_string(s) + " s");
        else if (odpoved == "ok")
          odpoved = dostal ? "ok asked" : "ok kept";
      }
    } else if (prikaz == "log") {
      gDenik.Otevri(Zbytek(r));
    } else if (prikaz == "focus" || prikaz == "refocus" || prikaz == "gone") {
      double s = 0;
      std::string krome;
      r >> s;
      if (prikaz == "refocus") r >> krome;
      const std::string titulek = Zbytek(r);
      if (prikaz != "gone") {
        if (Cekej(s, [&] {
              const std::string& k = gDenik.Klavesnice;
              if (!gDenik.Aktivni()) return false;
              return !k.empty() && k != krome && Titulek(k) == titulek;
            }))
          odpoved = "ok " + gDenik.Klavesnice;
        else
          chyba("after " + std::to_string(s) + " s the keyboard is on '" +
                Titulek(gDenik.Klavesnice) + "', not on " + (krome.empty() ? "" : "a new ") + "'" +
                titulek + "'");
      }
      if (prikaz == "gone" && !Cekej(s, [&] {
            for (const auto& [k, p] : gDenik.Povrchy)
              if (p.titulek == titulek) return false;
            return true;
          }))
        chyba("'" + titulek + "' still open after " + std::to_string(s) + " s");
    } else if (prikaz == "modal") {
      double s = 0;
      r >> s;
      const std::string titulek = Zbytek(r);
      const TPovrch* okno = nullptr;
      if (Cekej(s, [&] {
            okno = nullptr;
            for (const auto& [k, p] : gDenik.Povrchy)
              if (p.titulek == titulek && !p.modalne.empty()) okno = &p;
            return okno != nullptr;
          })) {
        odpoved = "ok";
        for (const std::string& p : okno->modalne) odpoved += " " + p;
        odpoved += " offered";
        for (const char* p : {"xdg_wm_dialog_v1", "gtk_shell1"})
          if (gDenik.Nabidnuto.count(p)) odpoved += std::string(" ") + p;
      } else {
        chyba("'" + titulek + "' not told modal within " + std::to_string(s) + " s");
      }
    } else if (prikaz == "size") {
      double s = 0;
      r >> s;
      const std::string titulek = Zbytek(r);
      const TPovrch* okno = nullptr;
      if (Cekej(s, [&] {
            // Qt answers a configure of the size it has with no new geometry, and one it
            // refuses (the maximised size of a fixed-size window, Qt 6.4) with its own.
            for (const auto& [k, p] : gDenik.Povrchy)
              if (p.titulek == titulek && p.w > 0 &&
                  (p.dano == p.nastaveni || (p.nw == 0 && p.nh == 0) ||
                   (p.w == p.nw && p.h == p.nh)))
                okno = &p;
            return okno != nullptr;
          }))
        odpoved = "ok " + std::to_string(okno->w) + " " + std::to_string(okno->h) + " " +
                  std::to_string(okno->w0) + " " + std::to_string(okno->h0);
      else
        chyba("no window '" + titulek + "' with a size within " + std::to_string(s) + " s");
    } else if (prikaz == "configured") {
      double s = 0;
      int n = 0, w = -1, h = -1;
      r >> s >> n;
      std::string titulek = Zbytek(r);
      std::istringstream rozmer(titulek);
      if (rozmer >> w >> h)
        titulek = Zbytek(rozmer);
      else
        w = h = -1;
      const TPovrch* okno = nullptr;
      const bool je = Cekej(s, [&] {
        okno = nullptr;
        for (const auto& [k, p] : gDenik.Povrchy)
          if (p.titulek == titulek) okno = &p;
        return okno && okno->nastaveni >= n && !(okno->nw == w && okno->nh == h);
      });
      const std::string stav = okno ? std::to_string(okno->nastaveni) + " " +
                                          std::to_string(okno->nw) + " " + std::to_string(okno->nh)
                                    : "0 0 0";
      if (je)
        odpoved = "ok " + stav;
      else
        chyba("'" + titulek + "' configured (times, size) " + stav + ", not " + std::to_string(n) +
              (w < 0 ? "" : " to other than " + std::to_string(w) + "x" + std::to_string(h)) +
              ", within " + std::to_string(s) + " s");
    } else if (prikaz == "popup") {
      double s = 0;
      std::uint64_t po = 0;
      r >> s >> po;
      const TPovrch* nove = nullptr;
      if (Cekej(s, [&] {
            for (const auto& [k, p] : gDenik.Povrchy)
              if (p.popup && p.ukazan && p.cislo > po) nove = &p;
            return nove != nullptr;
          }))
        odpoved = "ok " + std::to_string(nove->cislo) + " " + std::to_string(nove->x) + " " +
                  std::to_string(nove->y);
      else
        chyba("no " + std::string(po ? "new " : "") + "menu within " + std::to_string(s) + " s");
    } else if (prikaz == "where") {
      double s = 0;
      int x = 0, y = 0;
      r >> s >> x >> y;
      // The pointer is moved twice, one pixel apart, until two frames of the program's pointer
      // events show that one pixel on one surface: an event the compositor made before the
      // moves (a menu closed, a window mapped under the pointer) shows something else.
      const auto konec = THodiny::now() + std::chrono::duration<double>(s);
      std::string povrch;
      double sx = 0, sy = 0;
      bool nasel = false;
      while (!nasel && THodiny::now() < konec) {
        std::string p[2];
        double ux[2] = {}, uy[2] = {};
        bool prislo = true;
        for (int i = 0; i < 2 && prislo; ++i) {
          gDenik.Cti();
          const std::uint64_t pred = gDenik.Ramcu;
          presun(x + i, y);
          const double zbyva = std::chrono::duration<double>(konec - THodiny::now()).count();
          prislo = Cekej(zbyva > 0 ? zbyva : 0, [&] { return gDenik.Ramcu > pred; });
          p[i] = gDenik.Ukazatel;
          ux[i] = gDenik.UkX;
          uy[i] = gDenik.UkY;
        }
        nasel = prislo && p[0] == p[1] && ux[1] - ux[0] == 1 && uy[1] == uy[0];
        povrch = p[1];
        sx = ux[1];
        sy = uy[1];
      }
      if (!nasel || povrch.empty()) {
        chyba("no window under " + std::to_string(x) + "," + std::to_string(y) + " within " +
              std::to_string(s) + " s");
      } else {
        const TPovrch& p = gDenik.Povrchy[povrch];
        std::ostringstream o;
        o << "ok " << x + 1 - std::lround(sx) << ' ' << y - std::lround(sy) << ' ' << p.w << ' '
          << p.h << ' ' << Titulek(povrch);
        odpoved = o.str();
      }
    } else if (prikaz == "dice") {
      double s = 0;
      int ex = -1, ey = -1, x = -1, y = -1;
      r >> s >> ex >> ey;
      std::unique_lock<std::mutex> z(gZamek);
      const bool je = gPrislo.wait_for(z, std::chrono::duration<double>(s), [&] {
        return Kostky(gObrazovka, x, y) && (ex < 0 || (x == ex && y == ey));
      });
      if (je)
        odpoved = "ok " + std::to_string(x) + " " + std::to_string(y);
      else if (x >= 0)
        chyba("after " + std::to_string(s) + " s the dice show the client area at " +
              std::to_string(x) + "," + std::to_string(y) + ", not " + std::to_string(ex) + "," +
              std::to_string(ey));
      else
        chyba("no dice on the screen within " + std::to_string(s) + " s");
    } else if (prikaz == "scaled") {
      double s = 0, m = 1;
      r >> s >> m;
      const int strana = static_cast<int>(std::lround(int{ZorvanKostka} * m));
      const int krok = static_cast<int>(std::lround(int{ZorvanKostkaKrok} * m));
      int x = -1, y = -1;
      std::unique_lock<std::mutex> z(gZamek);
      if (gPrislo.wait_for(z, std::chrono::duration<double>(s),
                           [&] { return Kostky(gObrazovka, x, y, strana, krok, 1); })) {
        // The side as drawn: the white run along the top row.
        int w = 0;
        while (x + w < gObrazovka.w && gObrazovka.at(x + w, y) == 0xFFFFFF) ++w;
        // Inside each die, a pixel clear of its edges, which fall where Qt rounds them.
        long sede = 0;
        for (int k = 0; k < 3; ++k) {
          const int x0 = x + k * krok;
          for (int j = y + 1; j < y + strana - 1 && j < gObrazovka.h; ++j)
            for (int i = x0 + 1; i < x0 + strana - 1 && i < gObrazovka.w; ++i) {
              const std::uint32_t p = gObrazovka.at(i, j);
              sede += p != 0 && p != 0xFFFFFF;
            }
        }
        odpoved = "ok " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                  " " + std::to_string(sede);
      } else {
        chyba("no dice " + std::to_string(strana) + " pixels wide, " + std::to_string(krok) +
              " apart, on the screen within " + std::to_string(s) + " s");
      }
    } else if (prikaz == "load") {
      std::string jmeno;
      r >> jmeno;
      const QImage o =
          QImage(QString::fromStdString(Zbytek(r))).convertToFormat(QImage::Format_RGB32);
      TObraz& v = vzory[jmeno];
      v = TObraz{o.width(), o.height(), {}};
      for (int y = 0; y < o.height(); ++y)
        for (int x = 0; x < o.width(); ++x) v.px.push_back(o.pixel(x, y) & 0xFFFFFF);
      if (v.px.empty()) chyba("cannot read the picture " + jmeno);
    } else if (prikaz == "screen") {
      const QImage o =
          QImage(QString::fromStdString(Zbytek(r))).convertToFormat(QImage::Format_RGB32);
      if (o.isNull()) {
        chyba("cannot read the picture");
      } else {
        const std::lock_guard<std::mutex> z(gZamek);
        gObrazovka = TObraz{o.width(), o.height(), {}};
        for (int y = 0; y < o.height(); ++y)
          for (int x = 0; x < o.width(); ++x) gObrazovka.px.push_back(o.pixel(x, y) & 0xFFFFFF);
        ++gSnimku;
        gPrislo.notify_all();
      }
    } else if (prikaz == "keep") {
      std::string jmeno;
      int x = 0, y = 0, w = 0, h = 0;
      r >> jmeno >> x >> y >> w >> h;
      const std::lock_guard<std::mutex> z(gZamek);
      vzory[jmeno] = Vyrez(gObrazovka, x, y, w, h);
      if (vzory[jmeno].px.empty())
        chyba("nothing of the screen at " + std::to_string(x) + "," + std::to_string(y) + " " +
              std::to_string(w) + "x" + std::to_string(h));
    } else if (prikaz == "match") {
      double s = 0;
      std::string jmeno;
      int x = 0, y = 0;
      r >> s >> jmeno >> x >> y;
      const TObraz& vzor = vzory[jmeno];
      std::unique_lock<std::mutex> z(gZamek);
      std::size_t jinych = vzor.px.size();
      const auto sedi = [&] {
        const TObraz v = Vyrez(gObrazovka, x, y, vzor.w, vzor.h);
        jinych = vzor.px.size();
        if (v.px.size() == vzor.px.size()) {
          jinych = 0;
          for (std::size_t i = 0; i < v.px.size(); ++i) jinych += v.px[i] != vzor.px[i];
        }
        return !vzor.px.empty() && jinych == 0;
      };
      if (!gPrislo.wait_for(z, std::chrono::duration<double>(s), sedi))
        chyba("the screen at " + std::to_string(x) + "," + std::to_string(y) + " does not show " +
              jmeno + " after " + std::to_string(s) + " s (" + std::to_string(jinych) + " of " +
              std::to_string(vzor.px.size()) + " pixels differ)");
    } else if (prikaz == "colour") {
      double s = 0;
      std::string barva;
      int x = 0, y = 0;
      r >> s >> barva >> x >> y;
      const std::uint32_t chce = static_cast<std::uint32_t>(std::stoul(barva, nullptr, 16));
      std::unique_lock<std::mutex> z(gZamek);
      std::uint32_t je = 0;
      const auto sedi = [&] {
        if (x < 0 || y < 0 || x >= gObrazovka.w || y >= gObrazovka.h) return false;
        je = gObrazovka.at(x, y);
        return je == chce;
      };
      if (!gPrislo.wait_for(z, std::chrono::duration<double>(s), sedi)) {
        char b[8];
        std::snprintf(b, sizeof b, "%06x", je);
        chyba("the pixel at " + std::to_string(x) + "," + std::to_string(y) + " is " + b +
              ", not " + barva + ", after " + std::to_string(s) + " s");
      }
    } else if (prikaz == "text") {
      double s = 0;
      int x = 0, y = 0, w = 0, h = 0;
      r >> s >> x >> y >> w >> h;
      std::unique_lock<std::mutex> z(gZamek);
      TText t;
      std::string vidi = "nothing of the screen";
      const auto je = [&] {
        const TObraz v = Vyrez(gObrazovka, x, y, w, h);
        if (v.px.empty()) return false;
        // Anything else there (the window under it, before this one is drawn) is not only greys
        // from the text's to white: pure black (the dice), colours.
        for (int j = 0; j < v.h; ++j)
          for (int i = 0; i < v.w; ++i) {
            const std::uint32_t p = v.at(i, j);
            const std::uint32_t g = p & 0xFF;
            if (p != (g << 16 | g << 8 | g) || g < 0x2e || (j == 0 && g != 0xFF)) {
              vidi = "not a title bar";
              return false;
            }
          }
        t = Text(v);
        vidi = "no text";
        return t.r >= 0;
      };
      if (!gPrislo.wait_for(z, std::chrono::duration<double>(s), je))
        chyba(vidi + " at " + std::to_string(x) + "," + std::to_string(y) + " " +
              std::to_string(w) + "x" + std::to_string(h) + " after " + std::to_string(s) + " s");
      else
        odpoved += " " + std::to_string(t.l) + " " + std::to_string(t.r) +
                   (t.tecky ? " ellipsis" : " letter");
    } else if (prikaz == "shot") {
      const std::string soubor = Zbytek(r);
      // For the eye only, never a step's proof: a repaint on its way (a title turning active)
      // is let in, up to 3 s while the screen keeps changing.
      std::unique_lock<std::mutex> z(gZamek);
      const auto konec = THodiny::now() + std::chrono::seconds(3);
      for (std::uint64_t bylo = gSnimku; THodiny::now() < konec; bylo = gSnimku)
        if (!gPrislo.wait_for(z, std::chrono::milliseconds(250), [&] { return gSnimku != bylo; }))
          break;
      QImage o(gObrazovka.w, gObrazovka.h, QImage::Format_RGB32);
      for (int y = 0; y < gObrazovka.h; ++y)
        std::copy_n(gObrazovka.px.begin() + static_cast<std::ptrdiff_t>(y) * gObrazovka.w,
                    gObrazovka.w, reinterpret_cast<std::uint32_t*>(o.scanLine(y)));
      if (!gSnimku || !o.save(QString::fromStdString(soubor), "PNG"))
        chyba("cannot write " + soubor);
    } else {
      chyba("unknown command " + prikaz);
    }
    std::printf("%s\n", odpoved.c_str());
    std::fflush(stdout);
  }
  mr_close(oko);
  mr_close(vstup);
  return 0;
}
