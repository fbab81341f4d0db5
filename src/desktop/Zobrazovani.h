// SPDX-License-Identifier: MIT
// The onset path: a throw's faces painted and on their way to the screen, the time they were
// shown, and the timer that throws the next ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QRect>

#include "Kompozice.h"
#include "Mereni.h"

class QWidget;
struct xcb_connection_t;

namespace zorvan {

class TCasovac;
class TKompozitorX;
class TPoskozeniX;
class TPrezentace;
class TSnimkyX;

class TZobrazovani final : public TSluzby {
 public:
  // `plocha` shows the dice within `oblast()`, read at every repaint.
  TZobrazovani(QWidget& plocha, std::function<QRect()> oblast);
  ~TZobrazovani() override;
  TZobrazovani(const TZobrazovani&) = delete;
  TZobrazovani& operator=(const TZobrazovani&) = delete;

  // `tik` at every tick of the timer; `zobrazeno` with the compositor's word on when the
  // latest repaint reached the screen, on the tick clock. Neither may throw.
  void Pripoj(std::function<void()> tik, std::function<void(std::uint32_t)> zobrazeno);

  const TCasovac& Casovac() const { return *FCasovac; }
  // The route by which the onsets are known now.
  TCesta Cesta() const { return FCesta; }

  void Vykresli() override;
  void Casovac(bool zapnuty) override;
  void IntervalCasovace(std::uint32_t ms) override;

 private:
  QWidget& FPlocha;
  std::function<QRect()> FOblast;
  std::function<void(std::uint32_t)> FZobrazeno;
  std::unique_ptr<TCasovac> FCasovac;
  xcb_connection_t* FSpojeniX = nullptr;
  std::unique_ptr<TPrezentace> FPrezentace;   // on Wayland only
  std::unique_ptr<TKompozitorX> FKompozitor;  // on X11 only
  std::unique_ptr<TSnimkyX> FSnimkyX;         // where the X server has SYNC
  std::unique_ptr<TPoskozeniX> FPoskozeniX;   // where it has DAMAGE and shows its root
  TProstredi FProstredi;
  TCesta FCesta = TCesta::Obeh;
  bool FCestaZnama = false;
  bool FZaznam = false;  // ZORVAN_ZACATKY: every onset and its route on stderr
  std::uint32_t FTikPrekresleni = 0;
  unsigned FHod = 0;

  void VyberCestu();
  void Zacatek(TCesta odkud, std::int64_t ns);
};

}  // namespace zorvan
