// SPDX-License-Identifier: MIT
// The onset path: a throw's faces painted and on their way to the screen, the time they were
// shown, and the timer that throws the next ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QRect>

#include "Mereni.h"

class QWidget;
struct xcb_connection_t;

namespace zorvan {

class TCasovac;
class TPrezentace;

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

  void Vykresli() override;
  void Casovac(bool zapnuty) override;
  void IntervalCasovace(std::uint32_t ms) override;

 private:
  QWidget& FPlocha;
  std::function<QRect()> FOblast;
  std::function<void(std::uint32_t)> FZobrazeno;
  std::unique_ptr<TCasovac> FCasovac;
  xcb_connection_t* FSpojeniX = nullptr;
  std::unique_ptr<TPrezentace> FPrezentace;  // on Wayland only
};

}  // namespace zorvan
