// SPDX-License-Identifier: MIT
#include "Kompozice.h"

#include <algorithm>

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

const char* NazevCesty(TCesta c) {
  switch (c) {
    case TCesta::Obeh:
      return "round-trip";
    case TCesta::Prezentace:
      return "wp_presentation";
    case TCesta::Vykresleni:
      return "frame-drawn";
    case TCesta::Pixely:
      return "damage";
    case TCesta::Odhad:
      return "none";
  }
  return "none";
}

int MozneZpozdeni(TCesta cesta, std::uint32_t perioda_us) {
  const std::uint64_t snimek = perioda_us ? perioda_us : 16667;
  if (cesta != TCesta::Odhad) return 0;
  // A compositor that paints on its own clock shows a frame within two of its frames: one
  // to notice the damage, one to paint.
  return static_cast<int>((2 * snimek + 999) / 1000);
}

std::int64_t TSynchronizace::Zacni(std::int64_t ted) {
  if (!FZodpovezeno) ++FNezodpovezeno;
  std::int64_t v = std::max(FHodnota, FPozadavek.value_or(0));
  if (v % 2 == 0) ++v;
  FHodnota = v;
  FZacatek = ted;
  FZodpovezeno = false;
  FVykresleno = 0;
  return v;
}

std::int64_t TSynchronizace::Dokonci(std::int64_t ted) {
  FKonec = ted;
  FHodnota = (FHodnota / 4 + 1) * 4;
  FCekana = FHodnota;
  if (FPozadavek && *FPozadavek <= FHodnota) FPozadavek.reset();
  return FHodnota;
}

void TSynchronizace::Pozadavek(std::int64_t hodnota) {
  FPozadavek = hodnota;
}

std::optional<std::int64_t> TSynchronizace::Odpovez() {
  if (!FPozadavek) return std::nullopt;
  // Even: drawn, and not a frame being drawn.
  FHodnota = std::max(FHodnota + 1, *FPozadavek);
  FHodnota += FHodnota % 2;
  FPozadavek.reset();
  return FHodnota;
}

std::optional<std::int64_t> TSynchronizace::Vykresleno(std::int64_t hodnota,
                                                       std::int64_t vykresleno_us) {
  if (hodnota != FCekana || FZodpovezeno) return std::nullopt;
  const std::int64_t cas = vykresleno_us * 1000;
  // Answered either way: a false answer counts as none, but the frame will not be answered
  // again.
  FZodpovezeno = true;
  if (cas < FZacatek) {
    ++FNezodpovezeno;
    return std::nullopt;
  }
  // The compositor answered; only this throw's onset is unsure, and its tick stands.
  FNezodpovezeno = 0;
  if (FNejdele && FKonec - FZacatek > FNejdele) return std::nullopt;
  FVykresleno = cas;
  return cas;
}

std::optional<std::int64_t> TSynchronizace::Casovani(std::int64_t hodnota, std::int32_t posun_us,
                                                     std::uint32_t perioda_us) {
  if (perioda_us) FPerioda = perioda_us;
  if (hodnota != FCekana || FVykresleno == 0 || posun_us == 0) return std::nullopt;
  const std::int64_t cas = FVykresleno + std::int64_t{posun_us} * 1000;
  if (cas < FZacatek) return std::nullopt;
  return cas;
}

}  // namespace zorvan
