// SPDX-License-Identifier: MIT
#include "Zobrazovani.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

#include "Casovac.h"
#include "Razitka.h"
#include "Tiky.h"
#include "wayland/Prezentace.h"
#include "x11/KompozitorX.h"
#include "x11/PoskozeniX.h"
#include "x11/SnimkyX.h"
#include "x11/SpojeniX.h"

namespace zorvan {

TZobrazovani::TZobrazovani(QWidget& plocha, std::function<QRect()> oblast)
    : FPlocha(plocha), FOblast(std::move(oblast)), FCasovac(std::make_unique<TCasovac>()) {
  FSpojeniX = SpojeniX();
  FZaznam = qEnvironmentVariableIsSet("ZORVAN_ZACATKY");
  FPrezentace = TPrezentace::Vytvor(
      [this](const TMrizka& snimek) { Zacatek(TCesta::Prezentace, snimek.Snimek); });
  if (FPrezentace) FProstredi.Wayland = FProstredi.Prezentace = true;
  if (FSpojeniX) {
    FKompozitor = std::make_unique<TKompozitorX>(FSpojeniX);
    QObject::connect(FKompozitor.get(), &TKompozitorX::Zmena, FKompozitor.get(), [this] {
      // A new compositor deserves a new chance.
      FProstredi.VykresleniMlci = FProstredi.PixelyMlci = false;
      VyberCestu();
    });
    if (FKompozitor->Synchronizace())
      FSnimkyX = std::make_unique<TSnimkyX>(
          FSpojeniX, *FPlocha.window(), FKompozitor->Xwayland(),
          [this](std::int64_t ns) { Zacatek(TCesta::Vykresleni, ns); },
          [this] { return FCesta == TCesta::Vykresleni; });
    if (FKompozitor->Poskozeni() && !FKompozitor->Xwayland())
      FPoskozeniX = std::make_unique<TPoskozeniX>(
          FSpojeniX, FKompozitor->Koren(), FPlocha,
          [this](std::uint32_t tik) { Zacatek(TCesta::Pixely, std::int64_t{tik} * 1000000); });
  }
  VyberCestu();
  // Throws then keep to the compositor's frames.
  if (FPrezentace)
    FPrezentace->Snimky([this](const TMrizka& snimek) {
      if (snimek.Perioda > 0) FCasovac->Snimky(snimek);
    });
}

TZobrazovani::~TZobrazovani() {
  FCasovac->SetEnabled(false);
}

void TZobrazovani::Pripoj(std::function<void()> tik, std::function<void(std::uint32_t)> zobrazeno) {
  QObject::connect(FCasovac.get(), &TCasovac::OnTimer, FCasovac.get(), std::move(tik));
  FZobrazeno = std::move(zobrazeno);
}

void TZobrazovani::VyberCestu() {
  if (FKompozitor) FKompozitor->Popis(FProstredi);
  const TCesta cesta = zorvan::VyberCestu(FProstredi);
  if (FZaznam && (cesta != FCesta || !FCestaZnama))
    std::fprintf(stderr, "zorvan: onset route %s\n", NazevCesty(cesta));
  FCesta = cesta;
  FCestaZnama = true;
}

void TZobrazovani::Zacatek(TCesta odkud, std::int64_t ns) {
  if (odkud != FCesta) return;
  const std::uint32_t tik = TikyZNs(ns);
  if (FZaznam)
    std::fprintf(stderr, "zorvan: onset %u %s %+d ms\n", FHod, NazevCesty(odkud),
                 static_cast<int>(static_cast<std::int32_t>(tik - FTikPrekresleni)));
  if (FZobrazeno) FZobrazeno(tik);
}

void TZobrazovani::Vykresli() {
  // Paint now rather than when the event loop next runs, and make sure the display server
  // holds the pixels, so that the onset time taken next is when the faces became visible. A
  // compositor shows them at its next frame and, where it can, tells when: that time then
  // stands for the onset.
  if (FPrezentace) FPrezentace->Pozadej(FPlocha.window()->windowHandle());
  const bool snimky = FCesta == TCesta::Vykresleni;
  const bool pixely = FCesta == TCesta::Pixely && FPoskozeniX;
  const QRect oblast = FOblast();
  if (snimky) FSnimkyX->Pred();
  if (pixely) FPoskozeniX->Pred(oblast);
  FPlocha.repaint(oblast);
  if (FPrezentace) FPrezentace->Odesli();
  if (snimky) {
    // The compositor's answer is the onset: the server need not be waited for.
    FSnimkyX->Po();
    // Frames it leaves unanswered, or answers with an older one, leave the route.
    if (FSnimkyX->Synchronizace().Nezodpovezeno() >= 3) {
      FProstredi.VykresleniMlci = true;
      VyberCestu();
    }
  } else if (FSpojeniX) {
    std::free(xcb_get_input_focus_reply(FSpojeniX, xcb_get_input_focus(FSpojeniX), nullptr));
  }
  if (pixely) {
    // Watched for a few frames from now: the composited screen shows the throw, or the tick
    // after the round trip stands.
    FPoskozeniX->Po();
    if (FPoskozeniX->Nenalezeno() >= 3) {
      FProstredi.PixelyMlci = true;
      VyberCestu();
    }
  }
  if (FZaznam) {
    FTikPrekresleni = TSystemoveHodiny{}.GetTickCount();
    std::fprintf(stderr, "zorvan: throw %u %s\n", ++FHod, NazevCesty(FCesta));
  }
}

void TZobrazovani::Casovac(bool zapnuty) {
  FCasovac->SetEnabled(zapnuty);
}

void TZobrazovani::IntervalCasovace(std::uint32_t ms) {
  FCasovac->SetInterval(ms);
}

}  // namespace zorvan
