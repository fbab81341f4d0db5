// SPDX-License-Identifier: MIT
#include "Cesty.h"

namespace zorvan {

TCesta VyberCestu(const TProstredi& p) {
  if (p.Wayland) return p.Prezentace ? TCesta::Prezentace : TCesta::Odhad;
  // Xwayland's windows reach the screen only through the Wayland compositor, whoever owns
  // the selection; and rootless, its root shows nothing of what that compositor paints.
  if (!p.Kompozitor && !p.Xwayland) return TCesta::Obeh;
  if (p.SnimkyVykresleni && !p.VykresleniMlci) return TCesta::Vykresleni;
  if (p.Poskozeni && !p.Xwayland && !p.PixelyMlci) return TCesta::Pixely;
  return TCesta::Odhad;
}

bool Naslouchat(const TProstredi& p, TCesta cesta) {
  TProstredi slysena = p;
  if (cesta == TCesta::Vykresleni)
    slysena.VykresleniMlci = false;
  else if (cesta == TCesta::Pixely)
    slysena.PixelyMlci = false;
  else
    return false;
  return VyberCestu(p) != cesta && VyberCestu(slysena) == cesta;
}

TPopisCesty PopisCesty(TCesta c) {
  switch (c) {
    case TCesta::Obeh:
      return {"round-trip", "čas po překreslení a jedné odpovědi X serveru, který drží obraz"};
    case TCesta::Prezentace:
      return {"wp_presentation", "čas, kdy kompozitor snímek ukázal"};
    case TCesta::Vykresleni:
      return {"frame-drawn", "čas, kdy kompozitor snímek s hodem vykreslil"};
    case TCesta::Pixely:
      return {"damage", "čas, kdy se změněná kostka objevila v obrazu kompozitoru"};
    case TCesta::Odhad:
      break;
  }
  return {"none", "čas po překreslení; kompozitor snímek ukáže až později a neřekne kdy"};
}

namespace {

std::uint64_t Snimek(std::uint32_t perioda_us) {
  return perioda_us ? perioda_us : 16667;
}

}  // namespace

int MozneZpozdeni(TCesta cesta, std::uint32_t perioda_us) {
  const std::uint64_t snimek = Snimek(perioda_us);
  if (cesta != TCesta::Odhad) return 0;
  // A compositor that paints on its own clock shows a frame within two of its frames: one
  // to notice the damage, one to paint.
  return static_cast<int>((2 * snimek + 999) / 1000);
}

int ObcasneZpozdeni(const TProstredi& p, TCesta cesta, std::uint32_t perioda_us) {
  if (cesta != TCesta::Vykresleni || !p.Xwayland) return 0;
  // The compositor reads the frame's counter off Xwayland's X11 connection and the pictures
  // off its Wayland one, and answers the first frame it paints after the counter. Where it
  // paints the pictures first, the answer is for a frame or two later: seldom on an idle
  // machine, for a third of the throws with every processor busy (measured under mutter 43 and
  // 48: up to 39 ms).
  return static_cast<int>((3 * Snimek(perioda_us) + 999) / 1000);
}

}  // namespace zorvan
