// SPDX-License-Identifier: MIT
#include "Synchronizace.h"

#include <algorithm>

namespace zorvan {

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

void TSynchronizace::Zapomen() {
  FNezodpovezeno = 0;
  FZodpovezeno = true;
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

std::optional<std::int64_t> TSynchronizace::Casovani(std::int64_t hodnota, std::int32_t posun_us) {
  if (hodnota != FCekana || FVykresleno == 0 || posun_us == 0) return std::nullopt;
  const std::int64_t cas = FVykresleno + std::int64_t{posun_us} * 1000;
  if (cas < FZacatek) return std::nullopt;
  return cas;
}

}  // namespace zorvan
