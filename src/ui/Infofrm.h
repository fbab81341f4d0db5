// SPDX-License-Identifier: MIT
// The About box "O programu".
#pragma once

#include "Dialog.h"

namespace zorvan {

class TAbout : public TDialog {
  Q_OBJECT

 public:
  // Its controls are the form's, owned by the dialog; nothing reads them after construction.
  explicit TAbout(QWidget* Owner);

  void Button1Click();
};

}  // namespace zorvan
