// SPDX-License-Identifier: MIT
// The clock of the input stamps, learnt before the first confirmation needs it.
#pragma once

#include <QObject>

#include "Tiky.h"

namespace zorvan {

// Installed once on the application, before any window takes input. On X11 it asks the server
// for its time at once; then every input event of any kind, to any of the program's windows
// (a key, a click, the click on "Nové měření"), shows its stamp to `hodiny` as it is handled,
// until one has told the clock. A confirmation handled late, by a program that was stopped or
// stalled across its first key, is then timed by its own stamp too.
class THodinyVstupu : public QObject {
  Q_OBJECT
 public:
  explicit THodinyVstupu(THodiny& hodiny, QObject* rodic = nullptr);
  ~THodinyVstupu() override;

  bool eventFilter(QObject* cil, QEvent* udalost) override;

 private:
  THodiny& FHodiny;
  bool FZnamy = false;
};

}  // namespace zorvan
