// SPDX-License-Identifier: MIT
// The confirm-key dialog "Nastavení funkční klávesy".
#pragma once

#include "Dialog.h"

namespace zorvan {

class TNastavenikl : public TNastavovaci {
  Q_OBJECT

 public:
  // Shows Plocha's confirm key; Plocha is not owned.
  TNastavenikl(QWidget* Owner, TMereni& Plocha);

  void Button1Click() override;
};

}  // namespace zorvan
