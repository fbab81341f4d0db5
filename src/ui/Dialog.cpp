// SPDX-License-Identifier: MIT
#include "Dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "Spolecne.h"
#include "wayland/Modalita.h"
#include "x11/Umisteni.h"

namespace zorvan {

namespace {

Qt::WindowFlags Okraj(TDialog::TDruh druh) {
  // Both are dialogs, so that Qt makes them transient for their owner (WM_TRANSIENT_FOR on X11,
  // the parent on Wayland): no task-bar entry of their own, minimised and restored with it.
  const Qt::WindowFlags spolecne = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (druh == TDialog::TDruh::Nastaveni) return spolecne | Qt::WindowMinMaxButtonsHint;
  return spolecne;
}

}  // namespace

bool TTlacitka::Stisk(QWidget& ovladac, const QKeyEvent& klavesa, bool opakovani) {
  const int kod = klavesa.key();
  // A button clicks on the release of Space and ignores the repeats Qt marks; a repeat left
  // unmarked would press it again, and its next release click it again.
  if (kod == Qt::Key_Space && opakovani && qobject_cast<QAbstractButton*>(&ovladac)) return true;
  if ((kod == Qt::Key_Return || kod == Qt::Key_Enter) &&
      (klavesa.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* tlacitko = qobject_cast<QPushButton*>(&ovladac); tlacitko && tlacitko->isEnabled()) {
      if (!opakovani) tlacitko->click();
      return true;
    }
  }
  return false;
}

TDialog::TDialog(QWidget* Owner, TDruh druh) : QDialog(Owner, Okraj(druh)), FDruh(druh) {
  Modalni(*this);
}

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
  // and TTlacitka clicks a focused button before the dialog sees the key.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // QDialog has placed it by a guess of the frame. A spontaneous show is a restore from
  // minimised, which keeps the place.
  if (e->spontaneous()) return;
  QWidget* vlastnik = parentWidget() ? parentWidget()->window() : nullptr;
  if (FDruh == TDruh::Informace && vlastnik) {
    Vycentruj(*this, VnejsiObdelnik(*vlastnik));
  } else if (QScreen* s = vlastnik ? vlastnik->screen() : screen()) {
    Vycentruj(*this, s->availableGeometry());
  }
}

void TNastavovaci::Propoj() {
  connect(Button1, &QPushButton::clicked, this, [this] { Chran([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Chran([this] { Button2Click(); }); });
}

}  // namespace zorvan
