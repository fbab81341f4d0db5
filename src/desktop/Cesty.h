// SPDX-License-Identifier: MIT
// Which clock reading stands for the time a throw was shown: the routes by which an onset can be
// known, and the one a desktop gets.
#pragma once

#include <cstdint>

namespace zorvan {

// How a throw's onset is known.
enum class TCesta {
  Obeh,        // one round trip after the repaint: the X server's pixels are the screen
  Prezentace,  // the Wayland compositor's presentation feedback
  Vykresleni,  // the X11 compositor's answer for the frame (_NET_WM_FRAME_DRAWN)
  Pixely,      // damage on the root, then one pixel of a changed die read from the screen
  Odhad,       // a compositor paints later and tells nothing: the tick after the repaint
};

// What the desktop offers, as far as the onset is concerned.
struct TProstredi {
  bool Wayland = false;           // Qt runs as a Wayland client
  bool Prezentace = false;        // wp_presentation
  bool Xwayland = false;          // the X server is Xwayland: a Wayland compositor paints it
  bool Kompozitor = false;        // someone owns _NET_WM_CM_S<screen>
  bool SnimkyVykresleni = false;  // _NET_WM_FRAME_DRAWN among _NET_SUPPORTED
  bool Poskozeni = false;         // the DAMAGE extension
  bool VykresleniMlci = false;    // the frame-drawn answers stopped coming or lied
  bool PixelyMlci = false;        // the damage route found no onset
};

TCesta VyberCestu(const TProstredi& p);

// Whether `cesta` is asked around every throw though not in use: the choice passed it by for
// its silence alone. A window covered, minimised or off the screen is neither painted nor
// answered, and nothing tells a client that it is seen again (a redirected window gets no
// Expose when uncovered), so the route is heard out on every throw and comes back with the
// first onset it finds again.
bool Naslouchat(const TProstredi& p, TCesta cesta);

struct TPopisCesty {
  const char* Nazev;   // short, for `zorvan --casovani`, the log and the bench
  const char* Vyznam;  // what its onsets are, in the words `zorvan --casovani` uses
};
TPopisCesty PopisCesty(TCesta c);

// How far the onsets may be from the screen's truth by `cesta`, in ms (0: about a
// millisecond), given the refresh interval in µs (0: unknown, 60 Hz taken).
int MozneZpozdeni(TCesta cesta, std::uint32_t perioda_us);
// How late some onsets by `cesta` may be where most are true to about a millisecond, in ms (0:
// none), in the same units.
int ObcasneZpozdeni(const TProstredi& p, TCesta cesta, std::uint32_t perioda_us);

}  // namespace zorvan
