// SPDX-License-Identifier: MIT
// The interval dialog "Nastavení intervalu".
#pragma once

#include "Dialog.h"

namespace zorvan {

class TNastaveni : public TNastavovaci {
  Q_OBJECT

 public:
  // Shows the measurement's interval; the measurement is not owned.
  TNastaveni(QWidget* Owner, TMereni& Mereni);

  void Button1Click() override;
};

}  // namespace zorvan
