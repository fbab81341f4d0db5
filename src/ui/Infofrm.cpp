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
  ui.Label1->setFont(Pismo(21));
  ui.Label2->setFont(Pismo(16, true));
  ui.Label3->setFont(Pismo(13));
  ui.Label4->setFont(Pismo(13));
  ui.Label5->setFont(Pismo(13));
  Dokonci();
  for (QLabel* l : {ui.Label1, ui.Label2, ui.Label3, ui.Label4, ui.Label5})
    l->move(kStred - l->width() / 2, l->y());
  // The design's border of 1 pixel lies around the client area.
  setFixedSize(ui.Klient->width() + 2, ui.Klient->height() + 2);
  connect(ui.Button1, &QPushButton::clicked, this, [this] { Chran([this] { Button1Click(); }); });
}

void TAbout::Button1Click() {
  close();
}

}  // namespace zorvan
