// SPDX-License-Identifier: MIT
// The interval dialog "Nastavení intervalu".
#pragma once

#include "Dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvan {

class TMereni;

class TNastaveni : public TDialog {
  Q_OBJECT

 public:
  // The form's controls, in its order; the dialog owns them.
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* Edit1 = nullptr;

  // Shows Plocha's interval; Plocha is not owned.
  TNastaveni(QWidget* Owner, TMereni& Plocha);

  void Button1Click();
  void Button2Click();

 private:
  TMereni* FPlocha;
};

}  // namespace zorvan
