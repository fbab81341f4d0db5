// SPDX-License-Identifier: MIT
#include "Sestava.h"

#include "Klavesnice.h"
#include "Spolecne.h"
#include "Zobrazovani.h"

namespace zorvan {

TSestava::TSestava(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice)
    : FKlavesnice(klavesnice) {
  FPlocha = std::make_unique<TPlocha>(
      generator, hodiny, klavesnice, [this](QWidget& plocha, std::function<QRect()> oblast) {
        auto zobrazovani = std::make_unique<TZobrazovani>(plocha, std::move(oblast));
        FZobrazovani = zobrazovani.get();
        return std::unique_ptr<TSluzby>(std::move(zobrazovani));
      });
  TPlocha& p = *FPlocha;
  FZobrazovani->Pripoj([&p] { Chran([&p] { p.Tik(); }); },
                       [&p](std::uint32_t cas) { Chran([&] { p.Mereni().Zobrazeno(cas); }); });
  // For the program's life: the measurement itself takes the confirm key only while it runs.
  FKlavesnice.PripojNahled(&p, [&p](char16_t k, TRazitko razitko) {
    Chran([&] { p.Mereni().FormKeyPress(k, razitko); });
  });
}

TSestava::~TSestava() {
  FKlavesnice.OdpojNahled();
}

}  // namespace zorvan
