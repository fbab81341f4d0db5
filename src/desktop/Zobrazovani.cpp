// SPDX-License-Identifier: MIT
#include "Zobrazovani.h"

#include <QWidget>

#include <cstdio>

#include "Casovac.h"
#include "Razitka.h"
#include "Tiky.h"
#include "wayland/Prezentace.h"
#include "x11/KompozitorX.h"
#include "x11/ObehX.h"
#include "x11/PoskozeniX.h"
#include "x11/SnimkyX.h"
#include "x11/SpojeniX.h"

namespace zorvan {

namespace {

class TJenPrekresleni final : public TCestaZacatku {
 public:
  void Pred(const QRect&) override {}
  void Po() override {}
};

}  // namespace

TZobrazovani::TZobrazovani(QWidget& plocha, std::function<QRect()> oblast)
    : FPlocha(plocha), FOblast(std::move(oblast)), FCasovac(std::make_unique<TCasovac>()) {
  FZaznam = qEnvironmentVariableIsSet("ZORVAN_ZACATKY");
  QObject::connect(FCasovac.get(), &TCasovac::OnTimer, FCasovac.get(), [this] {
    if (FUdalosti) FUdalosti->Tik();
  });
  TPrijemceZacatku& prijemce = *this;
  FPrezentace = TPrezentace::Vytvor(FPlocha, prijemce);
  if (FPrezentace) {
    FProstredi.Wayland = true;
    FProstredi.Prezentace = FPrezentace->Hlasi();
    // Throws then keep to the compositor's frames.
    FPrezentace->Snimky([this](const TMrizka& snimek) {
      if (snimek.Perioda > 0) FCasovac->Snimky(snimek);
    });
  } else if (xcb_connection_t* spojeni = SpojeniX()) {
    FObehX = std::make_unique<TObehX>(spojeni);
    FKompozitor = std::make_unique<TKompozitorX>(spojeni);
    QObject::connect(FKompozitor.get(), &TKompozitorX::Zmena, FKompozitor.get(), [this] {
      // A new compositor deserves a new chance.
      FProstredi.VykresleniMlci = FProstredi.PixelyMlci = false;
      VyberCestu();
    });
    if (FKompozitor->Synchronizace())
      FSnimkyX =
          std::make_unique<TSnimkyX>(spojeni, *FPlocha.window(), FKompozitor->Xwayland(), prijemce);
    if (FKompozitor->Poskozeni() && !FKompozitor->Xwayland())
      FPoskozeniX = std::make_unique<TPoskozeniX>(spojeni, FKompozitor->Koren(), FPlocha, prijemce);
  } else {
    FJenPrekresleni = std::make_unique<TJenPrekresleni>();
  }
  VyberCestu();
}

TZobrazovani::~TZobrazovani() {
  FCasovac->SetEnabled(false);
}

void TZobrazovani::Pripoj(TUdalosti& udalosti) {
  FUdalosti = &udalosti;
}

void TZobrazovani::VyberCestu() {
  if (FKompozitor) FKompozitor->Popis(FProstredi);
  const TCesta cesta = zorvan::VyberCestu(FProstredi);
  if (FZaznam && (cesta != FCesta || !FCestaZnama))
    std::fprintf(stderr, "zorvan: onset route %s\n", PopisCesty(cesta).Nazev);
  FCesta = cesta;
  FCestaZnama = true;
  if (cesta == TCesta::Vykresleni && FSnimkyX)
    FPouzivana = FSnimkyX.get();
  else if (cesta == TCesta::Pixely && FPoskozeniX)
    FPouzivana = FPoskozeniX.get();
  else if (FPrezentace)
    FPouzivana = FPrezentace.get();
  else if (FObehX)
    FPouzivana = FObehX.get();  // also where a compositor paints and tells nothing
  else
    FPouzivana = FJenPrekresleni.get();
}

void TZobrazovani::Zobrazeno(const TCestaZacatku& cesta, std::int64_t ns) {
  if (!Pouzivana(cesta)) return;
  const std::uint32_t tik = TikyZNs(ns);
  if (FZaznam)
    std::fprintf(stderr, "zorvan: onset %u %s %+d ms\n", FHod, PopisCesty(FCesta).Nazev,
                 static_cast<int>(static_cast<std::int32_t>(tik - FTikPrekresleni)));
  if (FUdalosti) FUdalosti->Zobrazeno(tik);
}

void TZobrazovani::Vykresli() {
  // Paint now rather than when the event loop next runs, and send it to the display server
  // the route's way, so that the onset time taken next is when the faces became visible. A
  // compositor shows them at its next frame and, where it can, tells when: that time then
  // stands for the onset.
  TCestaZacatku& cesta = *FPouzivana;
  const QRect oblast = FOblast();
  cesta.Pred(oblast);
  FPlocha.repaint(oblast);
  cesta.Po();
  if (cesta.Mlci()) {
    FProstredi.Umlkla(FCesta);
    VyberCestu();
  }
  if (FZaznam) {
    FTikPrekresleni = TSystemoveHodiny{}.GetTickCount();
    std::fprintf(stderr, "zorvan: throw %u %s\n", ++FHod, PopisCesty(FCesta).Nazev);
  }
}

void TZobrazovani::Casovac(bool zapnuty) {
  FCasovac->SetEnabled(zapnuty);
}

void TZobrazovani::IntervalCasovace(std::uint32_t ms) {
  FCasovac->SetInterval(ms);
}

}  // namespace zorvan
