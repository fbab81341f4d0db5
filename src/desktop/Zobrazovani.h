// SPDX-License-Identifier: MIT
// The onset path: a throw's faces painted and on their way to the screen, the route by which the
// time they were shown is learnt, and the timer that throws the next ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QRect>

#include "Cesty.h"
#include "Mereni.h"
#include "Zacatky.h"

class QWidget;

namespace zorvan {

class TCasovac;
class TKompozitorX;
class TObehX;
class TPoskozeniX;
class TPrezentace;
class TSnimkyX;

class TZobrazovani final : public TSluzby, private TPrijemceZacatku {
 public:
  // `plocha` shows the dice within `oblast()`, read at every repaint.
  TZobrazovani(QWidget& plocha, std::function<QRect()> oblast);
  ~TZobrazovani() override;
  TZobrazovani(const TZobrazovani&) = delete;
  TZobrazovani& operator=(const TZobrazovani&) = delete;

  // Whom the timer's ticks and the onsets go to. Its calls may not throw.
  void Pripoj(TUdalosti& udalosti);

  const TCasovac& Casovac() const { return *FCasovac; }
  // The route by which the onsets are known now.
  TCesta Cesta() const { return FCesta; }

  // Before the repaint, the repaint, after it.
  void Vykresli() override;
  void Casovac(bool zapnuty) override;
  void IntervalCasovace(std::uint32_t ms) override;

 private:
  void Zobrazeno(const TCestaZacatku& cesta, std::int64_t ns) override;
  bool Pouzivana(const TCestaZacatku& cesta) const override { return &cesta == FPouzivana; }
  // `pred_hodem`: for a throw about to be painted, which is not yet one the route left
  // without onset.
  void VyberCestu(bool pred_hodem = false);
  TCestaZacatku* Trasa(TCesta cesta) const;
  // A route quiet no more, or the end: the throws left without onset meanwhile, on stderr.
  void KonecTicha(bool zase, bool pred_hodem = false);

  QWidget& FPlocha;
  std::function<QRect()> FOblast;
  TUdalosti* FUdalosti = nullptr;
  std::unique_ptr<TCasovac> FCasovac;
  std::unique_ptr<TPrezentace> FPrezentace;        // on Wayland only
  std::unique_ptr<TKompozitorX> FKompozitor;       // on X11 only
  std::unique_ptr<TObehX> FObehX;                  // on X11 only
  std::unique_ptr<TSnimkyX> FSnimkyX;              // where the X server has SYNC
  std::unique_ptr<TPoskozeniX> FPoskozeniX;        // where it has DAMAGE and shows its root
  std::unique_ptr<TCestaZacatku> FJenPrekresleni;  // on no display server (offscreen)
  TProstredi FProstredi;
  TCesta FCesta = TCesta::Obeh;
  TCestaZacatku* FPouzivana = nullptr;
  std::vector<TCestaZacatku*> FNaslouchane;  // quiet, asked until they answer again
  bool FCestaZnama = false;
  bool FZaznam = false;  // ZORVAN_ZACATKY: every onset and its route on stderr
  std::uint32_t FTikPrekresleni = 0;
  unsigned FHod = 0;
  unsigned FZobrazenyHod = 0;  // the latest throw an onset was taken for
  unsigned FPrvniBezCasu = 0;  // the first of the latest throws in a row without onset
  // While a route is quiet: the first throw it left without onset, and how many since had none.
  unsigned FTichoOd = 0;
  unsigned FBezCasu = 0;
};

}  // namespace zorvan
