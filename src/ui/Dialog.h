// SPDX-License-Identifier: MIT
// What Zorvan's dialogs share against Qt's dialog defaults: no default or cancel button, so Esc
// does nothing and Enter in an edit box does nothing, where Enter on a focused button clicks it
// (TTlacitka); the frame and the place on screen of each kind of dialog. The focus starts on the
// first control in the tab order, which is what Qt does on activation when no widget has been given
// it.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "Klavesnice.h"

class QKeyEvent;
class QLineEdit;
class QShowEvent;

namespace zorvan {

// The push buttons of every window, as on the original desktop: Enter clicks the focused one,
// as Space does, once while held; a held Space never presses it again.
class TTlacitka final : public TObsluhaStisku {
 public:
  bool Stisk(QWidget& ovladac, const QKeyEvent& klavesa, bool opakovani) override;
};

class TDialog : public QDialog {
  Q_OBJECT

 public:
  // Both stay with their owner. Nastaveni: sizeable, with minimise and maximise boxes, centred
  // on the screen. Informace: fixed size, a close box only, centred over its owner.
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

class TMereni;

// The pattern both settings dialogs share: a label, "Ulož", "Zruš" and an edit box, checked
// only on "Ulož"; the measurement whose setting they edit is not owned.
class TNastavovaci : public TDialog {
  Q_OBJECT

 public:
  // The form's controls the dialog acts on; it owns them, and the label too.
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* Edit1 = nullptr;

  virtual void Button1Click() = 0;
  void Button2Click() { close(); }

 protected:
  TNastavovaci(QWidget* Owner, TMereni& Mereni)
      : TDialog(Owner, TDruh::Nastaveni), FMereni(&Mereni) {}

  // After setupUi: takes the form's controls and wires the two buttons.
  template <class TForm>
  void Sestav(TForm& ui) {
    ui.setupUi(this);
    Button1 = ui.Button1;
    Button2 = ui.Button2;
    Edit1 = ui.Edit1;
    Dokonci();
    Propoj();
  }

  TMereni* FMereni;

 private:
  void Propoj();
};

}  // namespace zorvan
