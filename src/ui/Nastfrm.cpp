// SPDX-License-Identifier: MIT
#include "Nastfrm.h"

#include "ui_Nastfrm.h"

#include "Mereni.h"
#include "Prevod.h"
#include "Spolecne.h"
#include "Text.h"
#include "Vyjimka.h"

namespace zorvan {

TNastaveni::TNastaveni(QWidget* Owner, TMereni& Mereni) : TNastavovaci(Owner, Mereni) {
  Ui::Nastaveni ui;
  Sestav(ui);
  Edit1->setText(Q(FormatWI(static_cast<std::int32_t>(FMereni->GetInterval()))));
}

void TNastaveni::Button1Click() {
  try {
    const std::int32_t v = StrToInt(U(Edit1->text()));
    // Zero and below share the message of a text that is no number.
    if (v <= 0) throw EConvertError(u"Zap. mez");
    FMereni->SetInterval(static_cast<std::uint32_t>(v));
    close();
  } catch (const EConvertError&) {
    MessageBox(this, u"Je možné zadat pouze celá čísla větší než 0", u"Upozornění", MB_ICONERROR);
  }
}

}  // namespace zorvan
