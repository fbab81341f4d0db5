// SPDX-License-Identifier: MIT
// The confirm-key dialog "Nastavení funkční klávesy".
#pragma once

#include "Dialog.h"

namespace zorvan {

class TNastavenikl : public TNastavovaci {
  Q_OBJECT

 public:
  // Shows the measurement's confirm key; the measurement is not owned.
  TNastavenikl(QWidget* Owner, TMereni& Mereni);

  void Button1Click() override;
};

}  // namespace zorvan
