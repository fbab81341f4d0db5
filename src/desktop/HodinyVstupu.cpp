// SPDX-License-Identifier: MIT
#include "HodinyVstupu.h"

#include <QCoreApplication>
#include <QInputEvent>

#include "Platforma.h"
#include "x11/CasX.h"

namespace zorvan {

// Finds out which clock input stamps run on: the constructor tries the X server's time, and
// failing that eventFilter offers FHodiny the stamps of input events until one is accepted. The
// filter is installed exactly while FZnamy is false, which tells the destructor whether to remove
// it.
THodinyVstupu::THodinyVstupu(THodiny& hodiny, QObject* rodic) : QObject(rodic), FHodiny(hodiny) {
  if (Platforma() == TPlatforma::X11)
    if (const auto cas = CasServeruX())
      FZnamy = FHodiny.PoznejRazitko(*cas, FHodiny.GetTickCount());
  if (!FZnamy) QCoreApplication::instance()->installEventFilter(this);
}

THodinyVstupu::~THodinyVstupu() {
  if (!FZnamy) QCoreApplication::instance()->removeEventFilter(this);
}

bool THodinyVstupu::eventFilter(QObject*, QEvent* udalost) {
  if (FZnamy || !udalost->isInputEvent()) return false;
  const auto razitko = static_cast<QInputEvent*>(udalost)->timestamp();
  if (razitko != 0 && FHodiny.PoznejRazitko(razitko, FHodiny.GetTickCount())) {
    FZnamy = true;
    // Nothing more to learn: every later event passes unlooked at.
    QCoreApplication::instance()->removeEventFilter(this);
  }
  // Events are only watched, never swallowed.
  return false;
}

}  // namespace zorvan
