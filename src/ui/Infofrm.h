// SPDX-License-Identifier: MIT
// The About box "O programu".
#pragma once

#include "Dialog.h"

class QLabel;
class QPushButton;

namespace zorvan {

class TAbout : public TDialog {
  Q_OBJECT

 public:
  // The form's controls, in its order; the dialog owns them.
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Button1 = nullptr;
  QWidget* Klient = nullptr;  // the client area inside the 1-pixel border

  explicit TAbout(QWidget* Owner);

  void Button1Click();
};

}  // namespace zorvan
