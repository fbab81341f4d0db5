// SPDX-License-Identifier: MIT
#include "Dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "Spolecne.h"
#include "Umisteni.h"

namespace zorvan {

namespace {

Qt::WindowFlags Ram(TDialog::TDruh druh) {
  // A settings dialog is an ordinary window, as window managers give dialogs no minimise box.
  if (druh == TDialog::TDruh::Nastaveni)
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowCloseButtonHint;
}

}  // namespace

TDialog::TDialog(QWidget* Owner, TDruh druh) : QDialog(Owner, Ram(druh)), FDruh(druh) {}

void TDialog::Dokonci() {
  setFont(Pismo(11));
  for (auto* l : findChildren<QLabel*>()) l->adjustSize();
  // Inside a QDialog every push button is auto-default unless told otherwise, and the dialog
  // would click one on Enter in an edit box.
  for (auto* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

void TDialog::keyPressEvent(QKeyEvent* e) {
  // QDialog would reject(). Enter needs nothing here: with no default button QDialog ignores it,
  // and the application's key filter clicks a focused button before the dialog sees the key.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // QDialog has already centred it over its owner; a settings dialog belongs on the screen's
  // centre. A spontaneous show is a restore from minimised, which keeps the place.
  if (FDruh != TDruh::Nastaveni || e->spontaneous()) return;
  QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
  if (s) Vycentruj(*this, s->availableGeometry());
}

void TNastavovaci::Propoj() {
  connect(Button1, &QPushButton::clicked, this, [this] { Chran([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Chran([this] { Button2Click(); }); });
}

}  // namespace zorvan
