// SPDX-License-Identifier: MIT
#include "Klavesnice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <cstdint>

namespace zorvan {

TKlavesnice::TKlavesnice(TObsluhaStisku& obsluha, QObject* rodic)
    : QObject(rodic), FObsluha(obsluha) {
  // A release that goes to a window other than the press's (another program's, or ours while
  // a modal box blocks it) is never seen; a change of the focused window forgets what is down.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
    for (auto& [kod, stav] : FKlavesy) stav.Dole = false;
  });
}

TKlavesnice::~TKlavesnice() {
  OdpojNahled();
}

void TKlavesnice::PripojNahled(QWidget* okno, TUdalosti& nahled) {
  OdpojNahled();
  FOkno = okno;
  FNahled = &nahled;
}

void TKlavesnice::OdpojNahled() {
  VstupniMetody(false);
  FOkno = nullptr;
  FNahled = nullptr;
}

void TKlavesnice::VstupniMetody(bool prijimat) {
  for (const QPointer<QWidget>& w : FVstupMetody)
    if (w) w->setAttribute(Qt::WA_InputMethodEnabled, false);
  FVstupMetody.clear();
  // Qt composes a dead key or a compose sequence, and IBus sends its text, only to a control
  // that accepts input-method input. The text they commit then comes to the control that has
  // the focus, which ignores it.
  if (!prijimat || !FOkno) return;
  std::vector<QWidget*> ovladace{FOkno};
  for (QWidget* w : FOkno->findChildren<QWidget*>()) ovladace.push_back(w);
  for (QWidget* w : ovladace)
    if (!w->testAttribute(Qt::WA_InputMethodEnabled)) {
      w->setAttribute(Qt::WA_InputMethodEnabled);
      FVstupMetody.emplace_back(w);
    }
}

void TKlavesnice::Ukaz(const QString& text, TRazitko razitko) {
  for (QChar c : text) {
    const char16_t k = c.unicode();
    TUdalosti* nahled = FNahled;  // the preview may detach itself
    if (nahled) nahled->FormKeyPress(k, razitko);
  }
}

// X repeats a held key as a release and a press with one time stamp, which Qt marks as a
// repeat only when the press is already queued at the release; under load it often is not.
bool TKlavesnice::Opakovani(const QKeyEvent& klavesa) {
  const unsigned kod =
      klavesa.nativeScanCode() ? klavesa.nativeScanCode() : static_cast<unsigned>(klavesa.key());
  if (kod == 0) return klavesa.isAutoRepeat();
  static const QElapsedTimer hodiny = [] {
    QElapsedTimer h;
    h.start();
    return h;
  }();
  const unsigned long razitko = klavesa.timestamp();
  const unsigned long cas = razitko ? razitko : static_cast<unsigned long>(hodiny.elapsed());
  TStav& s = FKlavesy[kod];

  if (klavesa.type() == QEvent::KeyRelease) {
    if (klavesa.isAutoRepeat()) {
      s.Posledni = cas;
    } else {
      s.Dole = false;
      s.Uvolneno = razitko;
    }
    return klavesa.isAutoRepeat();
  }
  // The tick counter's arithmetic: time stamps are 32-bit milliseconds that wrap.
  const bool drzena = s.Dole && static_cast<std::uint32_t>(cas - s.Posledni) < kZtracenaUvolneni;
  const bool opakovani =
      klavesa.isAutoRepeat() || drzena || (!s.Dole && razitko != 0 && razitko == s.Uvolneno);
  s.Dole = true;
  s.Posledni = cas;
  return opakovani;
}

bool TKlavesnice::eventFilter(QObject* cil, QEvent* udalost) {
  const QEvent::Type typ = udalost->type();
  if (typ != QEvent::KeyPress && typ != QEvent::KeyRelease && typ != QEvent::InputMethod)
    return false;
  auto* w = qobject_cast<QWidget*>(cil);
  if (!w) return false;
  // A key event that the focused control ignores travels on to its parents; act on its first
  // delivery only: the control that has its window's focus, or the window itself.
  QWidget* fokus = w->window()->focusWidget();
  if (fokus ? w != fokus : !w->isWindow()) return false;
  const bool nahled = FNahled && w->window() == FOkno;

  if (typ == QEvent::InputMethod) {
    // A commit carries no time stamp of its own: the clock is read.
    if (nahled) Ukaz(static_cast<QInputMethodEvent*>(udalost)->commitString(), std::nullopt);
    return false;
  }
  auto* klavesa = static_cast<QKeyEvent*>(udalost);
  const bool opakovani = Opakovani(*klavesa);
  if (typ == QEvent::KeyRelease) return false;
  if (nahled && !opakovani) Ukaz(klavesa->text(), klavesa->timestamp());
  return FObsluha.Stisk(*w, *klavesa, opakovani);
}

}  // namespace zorvan
