// SPDX-License-Identifier: MIT
#include "Sestava.h"

#include "HodinyVstupu.h"
#include "Klavesnice.h"
#include "Spolecne.h"
#include "Zobrazovani.h"

namespace zorvan {

void TSestava::TChranene::Tik() {
  Chran([this] { FCil.Tik(); });
}
void TSestava::TChranene::Zobrazeno(std::uint32_t cas) {
  Chran([&] { FCil.Zobrazeno(cas); });
}
void TSestava::TChranene::FormKeyPress(char16_t Key, TRazitko razitko) {
  Chran([&] { FCil.FormKeyPress(Key, razitko); });
}

TSestava::TSestava(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice)
    : FKlavesnice(klavesnice), FHodinyVstupu(std::make_unique<THodinyVstupu>(hodiny)) {
  FPlocha = std::make_unique<TPlocha>(
      generator, hodiny, klavesnice, [this](QWidget& plocha, std::function<QRect()> oblast) {
        auto zobrazovani = std::make_unique<TZobrazovani>(plocha, std::move(oblast));
        // Taken before the move below empties the local pointer; the wiring after the window's
        // construction still needs it.
        FZobrazovani = zobrazovani.get();
        return std::unique_ptr<TSluzby>(std::move(zobrazovani));
      });
  // The guard needs the window's measurement, so the services can be connected to it only in a
  // second step, once the window is built and the factory has set FZobrazovani.
  FUdalosti = std::make_unique<TChranene>(FPlocha->Mereni());
  FZobrazovani->Pripoj(*FUdalosti);
  // For the program's life: the measurement itself takes the confirm key only while it runs.
  FKlavesnice.PripojNahled(FPlocha.get(), *FUdalosti);
}

TSestava::~TSestava() {
  // This body runs before the members are destroyed, so the keyboard lets go while the window and
  // FUdalosti both still exist.
  FKlavesnice.OdpojNahled();
}

}  // namespace zorvan
