// SPDX-License-Identifier: MIT
// What Zorvan's dialogs share against Qt's dialog defaults: no default or cancel button, so Esc
// does nothing and Enter in an edit box does nothing (Enter on a focused button is TKlavesnice's);
// the frame and the place on screen of each kind of dialog. The focus starts on the first control
// in the tab order, which is what Qt does on activation when no widget has been given it.
#pragma once

#include <QDialog>

class QKeyEvent;
class QShowEvent;

namespace zorvan {

class TDialog : public QDialog {
  Q_OBJECT

 public:
  // Nastaveni: sizeable, with minimise and maximise boxes, centred on the screen.
  // Informace: fixed size, a close box only, centred over its owner.
  enum class TDruh { Nastaveni, Informace };

 protected:
  TDialog(QWidget* Owner, TDruh druh);

  // Call after setupUi: the dialog's font, labels fitted to their captions, buttons that are
  // never default.
  void Dokonci();

  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  TDruh FDruh;
};

}  // namespace zorvan
