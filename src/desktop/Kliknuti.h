// SPDX-License-Identifier: MIT
// The time stamp of the input event that clicks a button: QAbstractButton::clicked carries none.
#pragma once

#include <QObject>

#include "Razitka.h"

class QAbstractButton;

namespace zorvan {

// Watches one button. While the button handles a mouse or key release, which is when it emits
// clicked, Razitko() gives that event's stamp; at any other time, as for a click from code,
// none.
class TRazitkoKliku : public QObject {
  Q_OBJECT
 public:
  explicit TRazitkoKliku(QAbstractButton* tlacitko);
  TRazitko Razitko() const { return FRazitko; }

  bool eventFilter(QObject* cil, QEvent* udalost) override;

 private:
  TRazitko FRazitko;
};

}  // namespace zorvan
