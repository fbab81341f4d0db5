// SPDX-License-Identifier: MIT
#include "Infofrm.h"

#include "ui_Infofrm.h"

#include "Spolecne.h"

// The picture lives in a static library, whose resource object the linker would drop unless
// something refers to it.
static void NactiObrazek() {
  Q_INIT_RESOURCE(Infofrm);
}

namespace zorvan {

namespace {

// The design's centre line; its texts were set in another font, so only the line is kept.
constexpr int kStred = 221;

}  // namespace

TAbout::TAbout(QWidget* Owner) : TDialog(Owner, TDruh::Informace) {
  NactiObrazek();
  Ui::About ui;
  ui.setupUi(this);
  Label1 = ui.Label1;
  Label2 = ui.Label2;
  Label4 = ui.Label4;
  Label5 = ui.Label5;
  Image1 = ui.Image1;
  Label3 = ui.Label3;
  Button1 = ui.Button1;
  Klient = ui.Klient;
  Label1->setFont(Pismo(21));
  Label2->setFont(Pismo(16, true));
  Label3->setFont(Pismo(13));
  Label4->setFont(Pismo(13));
  Label5->setFont(Pismo(13));
  Dokonci();
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label5})
    l->move(kStred - l->width() / 2, l->y());
  // The design's border of 1 pixel lies around the client area.
  setFixedSize(Klient->width() + 2, Klient->height() + 2);
  connect(Button1, &QPushButton::clicked, this, [this] { Chran([this] { Button1Click(); }); });
}

void TAbout::Button1Click() {
  close();
}

}  // namespace zorvan
