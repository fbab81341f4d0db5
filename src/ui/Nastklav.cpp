// SPDX-License-Identifier: MIT
#include "Nastklav.h"

#include "ui_Nastklav.h"

#include "Mereni.h"
#include "Spolecne.h"

namespace zorvan {

TNastavenikl::TNastavenikl(QWidget* Owner, TMereni& Mereni) : TNastavovaci(Owner, Mereni) {
  Ui::Nastavenikl ui;
  Sestav(ui);
  Edit1->setText(QString(QChar(FMereni->GetKlavesa())));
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
  FMereni->SetKlavesa(c);
  close();
}

}  // namespace zorvan
