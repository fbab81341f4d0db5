// SPDX-License-Identifier: MIT
// On Wayland: the display connection's flush, and the compositor's word on when a frame of the
// main window was presented (wp_presentation).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "Snimky.h"

class QWindow;
struct wl_display;
struct wl_registry;
struct wp_presentation;
struct wp_presentation_feedback;

namespace zorvan {

class TPrezentace {
 public:
  // A frame as the compositor presented it, on CLOCK_MONOTONIC; a period of 0 when the
  // compositor does not know it.
  using TZobrazeno = std::function<void(const TMrizka& snimek)>;

  // None where Qt does not run on Wayland. `zobrazeno` hears of the latest request only.
  static std::unique_ptr<TPrezentace> Vytvor(TZobrazeno zobrazeno);
  ~TPrezentace();
  TPrezentace(const TPrezentace&) = delete;
  TPrezentace& operator=(const TPrezentace&) = delete;

  // Asks to be told when the next commit of `okno`'s surface is presented. A request made
  // before the earlier one was answered replaces it.
  void Pozadej(QWindow* okno);
  // Sends what Qt queued (a repaint's commit) at once, not when the event loop next goes idle.
  void Odesli();
  // Told of every frame presented for a request, the latest or not.
  void Snimky(TZobrazeno snimky) { FSnimky = std::move(snimky); }

 private:
  struct TZadost {
    TPrezentace* Vlastnik;
    wp_presentation_feedback* Odpoved;
    std::uint64_t Cislo;
  };
  TPrezentace(wl_display* displej, TZobrazeno zobrazeno);
  void Odpovezeno(TZadost* zadost, const TMrizka* snimek);

  static void Globalni(void* data, wl_registry* registr, std::uint32_t jmeno, const char* rozhrani,
                       std::uint32_t verze);
  static void Hodiny(void* data, wp_presentation* prezentace, std::uint32_t hodiny);
  static void Prezentovano(void* data, wp_presentation_feedback* odpoved, std::uint32_t s_hi,
                           std::uint32_t s_lo, std::uint32_t ns, std::uint32_t perioda,
                           std::uint32_t seq_hi, std::uint32_t seq_lo, std::uint32_t priznaky);
  static void Zahozeno(void* data, wp_presentation_feedback* odpoved);

  wl_display* FDisplej;
  wp_presentation* FPrezentace = nullptr;
  clockid_t FHodiny = CLOCK_MONOTONIC;
  TZobrazeno FZobrazeno;
  std::vector<std::unique_ptr<TZadost>> FZadosti;  // sent, not yet answered
  std::uint64_t FCislo = 0;
  TZobrazeno FSnimky;
};

}  // namespace zorvan
