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
#include "Zacatky.h"

class QWidget;
struct wl_display;
struct wl_registry;
struct wp_presentation;
struct wp_presentation_feedback;

namespace zorvan {

// Without wp_presentation, only the flush: the tick after it stands.
class TPrezentace final : public TCestaZacatku {
 public:
  // A frame as the compositor presented it, on CLOCK_MONOTONIC; a period of 0 when the
  // compositor does not know it.
  using TSnimek = std::function<void(const TMrizka& snimek)>;

  // None where Qt does not run on Wayland. `plocha` paints the dice; `prijemce` hears of the
  // latest request's presentation only.
  static std::unique_ptr<TPrezentace> Vytvor(QWidget& plocha, TPrijemceZacatku& prijemce);
  ~TPrezentace() override;
  TPrezentace(const TPrezentace&) = delete;
  TPrezentace& operator=(const TPrezentace&) = delete;

  bool Hlasi() const { return FPrezentace != nullptr; }
  // Asks to be told when the next commit of the window's surface is presented. A request made
  // before the earlier one was answered replaces it.
  void Pred(const QRect& oblast) override;
  // Sends what Qt queued (a repaint's commit) at once, not when the event loop next goes idle.
  void Po() override;
  // Told of every frame presented for a request, the latest or not.
  void Snimky(TSnimek snimky) { FSnimky = std::move(snimky); }

 private:
  struct TZadost {
    TPrezentace* Vlastnik;
    wp_presentation_feedback* Odpoved;
    std::uint64_t Cislo;
  };
  TPrezentace(wl_display* displej, QWidget& plocha, TPrijemceZacatku& prijemce);
  void Odpovezeno(TZadost* zadost, const TMrizka* snimek);

  static void Globalni(void* data, wl_registry* registr, std::uint32_t jmeno, const char* rozhrani,
                       std::uint32_t verze);
  static void Hodiny(void* data, wp_presentation* prezentace, std::uint32_t hodiny);
  static void Prezentovano(void* data, wp_presentation_feedback* odpoved, std::uint32_t s_hi,
                           std::uint32_t s_lo, std::uint32_t ns, std::uint32_t perioda,
                           std::uint32_t seq_hi, std::uint32_t seq_lo, std::uint32_t priznaky);
  static void Zahozeno(void* data, wp_presentation_feedback* odpoved);

  wl_display* FDisplej;
  QWidget& FPlocha;
  TPrijemceZacatku& FPrijemce;
  wp_presentation* FPrezentace = nullptr;
  clockid_t FHodiny = CLOCK_MONOTONIC;
  std::vector<std::unique_ptr<TZadost>> FZadosti;  // sent, not yet answered
  std::uint64_t FCislo = 0;
  TSnimek FSnimky;
};

}  // namespace zorvan
