// SPDX-License-Identifier: MIT
#include "Kliknuti.h"

#include <QAbstractButton>
#include <QInputEvent>
#include <QScopeGuard>

namespace zorvan {

TRazitkoKliku::TRazitkoKliku(QAbstractButton* tlacitko) : QObject(tlacitko) {
  tlacitko->installEventFilter(this);
}

bool TRazitkoKliku::eventFilter(QObject* cil, QEvent* udalost) {
  if (cil != parent() || FRazitko) return false;
  if (udalost->type() != QEvent::MouseButtonRelease && udalost->type() != QEvent::KeyRelease)
    return false;
  // The button handles the event here and now, so the stamp stands exactly as long as it does;
  // the event's acceptance still decides whether it travels on to the parents.
  FRazitko = static_cast<QInputEvent*>(udalost)->timestamp();
  const auto konec = qScopeGuard([this] { FRazitko.reset(); });
  cil->event(udalost);
  return true;
}

}  // namespace zorvan
