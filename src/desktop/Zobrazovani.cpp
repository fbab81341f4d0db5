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
      if (FSnimkyX) FSnimkyX->Znovu();
      if (FPoskozeniX) FPoskozeniX->Znovu();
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
  if (FTichoOd) KonecTicha(false);
}

void TZobrazovani::Pripoj(TUdalosti& udalosti) {
  FUdalosti = &udalosti;
}

TCestaZacatku* TZobrazovani::Trasa(TCesta cesta) const {
  if (cesta == TCesta::Vykresleni && FSnimkyX) return FSnimkyX.get();
  if (cesta == TCesta::Pixely && FPoskozeniX) return FPoskozeniX.get();
  if (FPrezentace) return FPrezentace.get();
  if (FObehX) return FObehX.get();  // also where a compositor paints and tells nothing
  return FJenPrekresleni.get();
}

void TZobrazovani::VyberCestu(bool pred_hodem) {
  if (FKompozitor) FKompozitor->Popis(FProstredi);
  FProstredi.VykresleniMlci = FSnimkyX && FSnimkyX->Mlci();
  FProstredi.PixelyMlci = FPoskozeniX && FPoskozeniX->Mlci();
  const TCesta cesta = zorvan::VyberCestu(FProstredi);
  if (FZaznam && (cesta != FCesta || !FCestaZnama))
    std::fprintf(stderr, "zorvan: onset route %s\n", PopisCesty(cesta).Nazev);
  const bool umlkla = FCestaZnama && cesta != FCesta &&
                      ((FCesta == TCesta::Vykresleni && FProstredi.VykresleniMlci) ||
                       (FCesta == TCesta::Pixely && FProstredi.PixelyMlci));
  if (umlkla) {
    std::fprintf(stderr,
                 "zorvan: hod %u: kompozitor přestal hlásit začátky (cesta %s; okno zakryté, "
                 "minimalizované nebo mimo obrazovku?), dál cestou %s, dokud se neozve\n",
                 FHod, PopisCesty(FCesta).Nazev, PopisCesty(cesta).Nazev);
    if (!FTichoOd) {
      // The throws that made it quiet had none either.
      FTichoOd = FPrvniBezCasu ? FPrvniBezCasu : FHod;
      FBezCasu = FHod - FTichoOd;
    }
  }
  FCesta = cesta;
  FCestaZnama = true;
  FPouzivana = Trasa(cesta);
  FNaslouchane.clear();
  for (const TCesta c : {TCesta::Vykresleni, TCesta::Pixely})
    if (Naslouchat(FProstredi, c)) FNaslouchane.push_back(Trasa(c));
  if (FTichoOd && FNaslouchane.empty()) KonecTicha(true, pred_hodem);
}

void TZobrazovani::KonecTicha(bool zase, bool pred_hodem) {
  // Before a throw's repaint the stretch ends with the throw before; else with the latest,
  // whose onset had its time to come.
  unsigned posledni = FHod;
  if (pred_hodem)
    --posledni;
  else if (FZobrazenyHod != FHod)
    ++FBezCasu;
  if (zase)
    std::fprintf(stderr, "zorvan: hod %u: začátky zase cestou %s\n", posledni + 1,
                 PopisCesty(FCesta).Nazev);
  std::fprintf(stderr,
               "zorvan: z hodů %u až %u bylo %u bez začátku od kompozitoru, se začátkem v čase "
               "po překreslení\n",
               FTichoOd, posledni, FBezCasu);
  FTichoOd = FBezCasu = 0;
}

void TZobrazovani::Zobrazeno(const TCestaZacatku& cesta, std::int64_t ns) {
  // A quiet route's onset is taken where the route in use has none of its own to give.
  TCesta odkud = FCesta;
  if (!Pouzivana(cesta)) {
    if (FCesta != TCesta::Odhad) return;
    if (&cesta == FSnimkyX.get())
      odkud = TCesta::Vykresleni;
    else if (&cesta == FPoskozeniX.get())
      odkud = TCesta::Pixely;
    else
      return;
  }
  const std::uint32_t tik = TikyZNs(ns);
  FZobrazenyHod = FHod;
  if (FZaznam)
    std::fprintf(stderr, "zorvan: onset %u %s %+d ms\n", FHod, PopisCesty(odkud).Nazev,
                 static_cast<int>(static_cast<std::int32_t>(tik - FTikPrekresleni)));
  if (FUdalosti) FUdalosti->Zobrazeno(tik);
}

void TZobrazovani::Vykresli() {
  // The throw before has had its time to be answered: whether it was, and what the routes
  // learnt by it, decide the route for this one.
  if (FHod) {
    const bool casovan = FZobrazenyHod == FHod;
    if (casovan)
      FPrvniBezCasu = 0;
    else if (!FPrvniBezCasu)
      FPrvniBezCasu = FHod;
    if (FTichoOd && !casovan) ++FBezCasu;
  }
  ++FHod;
  VyberCestu(true);
  // Paint now rather than when the event loop next runs, and send it to the display server
  // the route's way, so that the onset time taken next is when the faces became visible. A
  // compositor shows them at its next frame and, where it can, tells when: that time then
  // stands for the onset. The routes heard out go first, so that the one in use is last
  // before the tick is read.
  TCestaZacatku& cesta = *FPouzivana;
  const QRect oblast = FOblast();
  for (TCestaZacatku* c : FNaslouchane) c->Pred(oblast);
  cesta.Pred(oblast);
  FPlocha.repaint(oblast);
  for (TCestaZacatku* c : FNaslouchane) c->Po();
  cesta.Po();
  if (FZaznam) {
    FTikPrekresleni = TSystemoveHodiny{}.GetTickCount();
    std::fprintf(stderr, "zorvan: throw %u %s\n", FHod, PopisCesty(FCesta).Nazev);
  }
}

void TZobrazovani::Casovac(bool zapnuty) {
  // The dice held on a triple, or going again: a test knows then without reading the screen.
  if (FZaznam) std::fprintf(stderr, "zorvan: timer %s\n", zapnuty ? "on" : "off");
  FCasovac->SetEnabled(zapnuty);
}

void TZobrazovani::IntervalCasovace(std::uint32_t ms) {
  FCasovac->SetInterval(ms);
}

}  // namespace zorvan
