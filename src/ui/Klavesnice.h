// SPDX-License-Identifier: MIT
// Keyboard behaviour that Zorvan's windows share and Qt does otherwise.
#pragma once

#include <functional>

#include <QObject>

#include "Razitka.h"

class QWidget;

namespace zorvan {

// Installed once on the application.
// - Enter clicks the focused push button, in every window, as Space does.
// - While a preview is attached, every key press with text that reaches a control of its
//   window is first shown to it, one UTF-16 code unit at a time, and then goes on to the
//   control unchanged. An auto-repeated press of a held key is not shown: a held key must not
//   pour confirmations into the statistics. The preview gets the key event's own time stamp.
class TKlavesnice : public QObject {
  Q_OBJECT
 public:
  using TNahled = std::function<void(char16_t klavesa, TRazitko razitko)>;

  explicit TKlavesnice(QObject* rodic = nullptr) : QObject(rodic) {}
  void PripojNahled(QWidget* okno, TNahled nahled);
  void OdpojNahled();

  bool eventFilter(QObject* cil, QEvent* udalost) override;

 private:
  QWidget* FOkno = nullptr;
  TNahled FNahled;
};

}  // namespace zorvan
