// SPDX-License-Identifier: MIT
#include "Nastklav.h"

#include "ui_Nastklav.h"

#include "Mereni.h"
#include "Spolecne.h"

namespace zorvan {

TNastavenikl::TNastavenikl(QWidget* Owner, TMereni& Plocha)
    : TDialog(Owner, TDruh::Nastaveni), FPlocha(&Plocha) {
  Ui::Nastavenikl ui;
  ui.setupUi(this);
  Label1 = ui.Label1;
  Button1 = ui.Button1;
  Button2 = ui.Button2;
  Edit1 = ui.Edit1;
  Dokonci();
  connect(Button1, &QPushButton::clicked, this, [this] { Chran([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Chran([this] { Button2Click(); }); });
  Edit1->setText(QString(QChar(FPlocha->GetKlavesa())));
}

void TNastavenikl::Button1Click() {
  const QString text = Edit1->text();
  if (text.isEmpty()) {
    MessageBox(this, u"Je nutné zadat jednu klávesu", u"Chyba", MB_ICONERROR);
    return;
  }
  // One code unit, compared as such: case and diacritics stay as typed.
  const char16_t c = text.at(0).unicode();
  if (c == u' ') {
    MessageBox(this, u"Mezera není povolena", u"Chyba", MB_ICONERROR);
    return;
  }
  FPlocha->SetKlavesa(c);
  close();
}

void TNastavenikl::Button2Click() {
  close();
}

}  // namespace zorvan
