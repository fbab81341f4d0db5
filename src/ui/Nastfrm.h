// SPDX-License-Identifier: MIT
// The interval dialog "Nastavení intervalu".
#pragma once

#include "Dialog.h"

namespace zorvan {

class TNastaveni : public TNastavovaci {
  Q_OBJECT

 public:
  // Shows Plocha's interval; Plocha is not owned.
  TNastaveni(QWidget* Owner, TMereni& Plocha);

  void Button1Click() override;
};

}  // namespace zorvan
