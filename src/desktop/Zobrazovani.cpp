// SPDX-License-Identifier: MIT
#include "Zobrazovani.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

#include "Casovac.h"
#include "Prezentace.h"
#include "Razitka.h"

namespace zorvan {

TZobrazovani::TZobrazovani(QWidget& plocha, std::function<QRect()> oblast)
    : FPlocha(plocha), FOblast(std::move(oblast)), FCasovac(std::make_unique<TCasovac>()) {
  // The offscreen platform answers for X11 too, without a connection.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
      FSpojeniX = x11->connection();
  FPrezentace = TPrezentace::Vytvor([this](const TMrizka& snimek) {
    if (FZobrazeno) FZobrazeno(TikyZNs(snimek.Snimek));
  });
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

void TZobrazovani::Vykresli() {
  // Paint now rather than when the event loop next runs, and make sure the display server
  // holds the pixels, so that the onset time taken next is when the faces became visible. A
  // compositor shows them at its next frame and, where it can, tells when: that time then
  // stands for the onset.
  if (FPrezentace) FPrezentace->Pozadej(FPlocha.window()->windowHandle());
  FPlocha.repaint(FOblast());
  if (FPrezentace) FPrezentace->Odesli();
  if (FSpojeniX)
    std::free(xcb_get_input_focus_reply(FSpojeniX, xcb_get_input_focus(FSpojeniX), nullptr));
}

void TZobrazovani::Casovac(bool zapnuty) {
  FCasovac->SetEnabled(zapnuty);
}

void TZobrazovani::IntervalCasovace(std::uint32_t ms) {
  FCasovac->SetInterval(ms);
}

}  // namespace zorvan
