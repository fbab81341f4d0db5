// SPDX-License-Identifier: MIT
#include "Mereni.h"

namespace zorvan {

TMereni::TMereni(TOkno& okno, TSluzby& sluzby, TGenerator& generator, THodiny& hodiny)
    : FOkno(okno), FSluzby(sluzby), FGenerator(generator), FHodiny(hodiny) {
  for (int i = 0; i < 3; ++i) {
    FHody[i] = Hod();
    FOkno.UkazKostku(i, FHody[i]);
  }
  FTiky = 0;
  FSluzby.Casovac(false);
  SetInterval(VychoziInterval);
  VymazPopisky();
  FKlavesa = VychoziKlavesa;
}

void TMereni::VymazPopisky() {
  for (auto p : {TPopisek::AktCas, TPopisek::CasMin, TPopisek::CasPrum, TPopisek::CasMax,
                 TPopisek::PocNeusp, TPopisek::PocUsp})
    FOkno.NastavPopisek(p, u"");
}

void TMereni::NovaMez() {
  // 30 / (interval in seconds), truncated, is 30000 div interval for every interval from 1 ms.
  const std::uint32_t limit = FInterval == 0 ? 0 : 30000u / FInterval;
  FMez = limit != 0 ? static_cast<std::uint32_t>(FGenerator.Lrand()) % limit : 0;
}

void TMereni::SetInterval(std::uint32_t v) {
  FInterval = v;
  FSluzby.IntervalCasovace(v);
  NovaMez();
}

void TMereni::Tik() {
  ++FTiky;
  const bool vynucena = !(FTiky < FMez);
  // A throw equal to the one on show changes nothing on the screen, and the next confirmation
  // would be judged against a stimulus nobody saw; such a throw is drawn again by its own rule.
  const auto naObrazovce = FHody;
  do {
    if (vynucena) {
      const std::int32_t h = Hod();
      FHody = {h, h, h};
    } else {
      for (auto& h : FHody) h = Hod();
    }
  } while (FHody == naObrazovce);
  if (vynucena) NovaMez();
  for (int i = 0; i < 3; ++i) FOkno.UkazKostku(i, FHody[i]);
  FSluzby.Vykresli();
  FCasZobrazeni = FHodiny.GetTickCount();
  FZmereno = false;
  if (FHody[0] == FHody[1] && FHody[1] == FHody[2]) {
    FSluzby.Casovac(false);
    FTiky = 0;
  }
}

void TMereni::StartClick() {
  // The box is disabled until the measurement ends, so its tick now decides every use.
  FUkladat = FOkno.Ukladat();
  if (FUkladat && !FVysledky.Otevri(FOkno.Soubor())) {
    FOkno.ZpravaChyby(u"Soubor nelze otevřít.", u"Chyba při otevírání souboru");
    FOkno.OdskrtniUkladat();
    FUkladat = false;
  }
  FChybaHlasena = false;
  FOkno.Povol(TOvladac::Ukladat, false);
  FOkno.Povol(TOvladac::Start, false);
  FOkno.Povol(TOvladac::Nastaveni1, false);
  FOkno.Povol(TOvladac::Trojice, true);
  FOkno.Povol(TOvladac::Stop, true);
  VymazPopisky();
  FCasPrum = FCasSoucet = FCasMax = FCasMin = FPocUsp = FPocNeusp = 0;
  FPrvni = true;
  FOkno.NastavBarvuTrefy(clWhite);
  FOkno.NastavTrefu(u"");
  Tik();
  FBezi = true;
  FSluzby.Casovac(true);
}

void TMereni::UkazCas(TPopisek popisek, std::uint32_t cas) {
  const std::size_t n = FormatI(FText, static_cast<std::int32_t>(cas), " ms");
  FOkno.NastavPopisek(popisek, ZAscii({FText.data(), n}));
}

void TMereni::UkazPocet(TPopisek popisek, std::uint32_t pocet) {
  FOkno.NastavPopisek(popisek, FormatWI(static_cast<std::int32_t>(pocet)));
}

void TMereni::Zobrazeno(std::uint32_t cas) {
  // Once a confirmation has measured from the tick, a second one on the same throw must
  // measure from the same moment. A time a second or more away from the tick is a clock
  // misread, not a late frame.
  const auto odchylka = static_cast<std::int32_t>(cas - FCasZobrazeni);
  if (FZmereno || odchylka <= -1000 || odchylka >= 1000) return;
  FCasZobrazeni = cas;
}

void TMereni::TrojiceClick(TRazitko razitko) {
  FSluzby.Casovac(false);
  std::uint32_t konec = FHodiny.GetTickCount();
  // The event's own stamp leaves out its wait in the program's queue. An event from before
  // the throw on show was shown answered an earlier one; the tick measures it, as ever.
  if (razitko)
    if (const auto cas = FHodiny.CasUdalosti(*razitko, konec);
        cas && static_cast<std::int32_t>(*cas - FCasZobrazeni) >= 0)
      konec = *cas;
  const std::uint32_t t = konec - FCasZobrazeni;
  FZmereno = true;
  const bool trefa = FHody[0] == FHody[1] && FHody[1] == FHody[2];
  if (trefa) {
    FOkno.NastavTrefu(u"TREFIL");
    FOkno.NastavBarvuTrefy(clGreen);
    ++FPocUsp;
    if (FPrvni) {
      FCasPrum = FCasSoucet = FCasMax = FCasMin = t;
      FPrvni = false;
    } else {
      if (t < FCasMin) FCasMin = t;
      if (t > FCasMax) FCasMax = t;
      FCasSoucet += t;
      FCasPrum = FCasSoucet / FPocUsp;
    }
  } else {
    FOkno.NastavTrefu(u"NETREFIL");
    FOkno.NastavBarvuTrefy(clRed);
    ++FPocNeusp;
  }
  UkazCas(TPopisek::AktCas, t);
  UkazCas(TPopisek::CasMin, FCasMin);
  UkazCas(TPopisek::CasPrum, FCasPrum);
  UkazCas(TPopisek::CasMax, FCasMax);
  UkazPocet(TPopisek::PocUsp, FPocUsp);
  UkazPocet(TPopisek::PocNeusp, FPocNeusp);
  const bool zapsano = !FUkladat || FVysledky.Pokus(trefa, t);
  FSluzby.Casovac(true);
  // Told at once, yet after every step of the confirmation: the box waits in a nested event
  // loop, where the dice go on.
  if (!zapsano) HlasChybuZapisu();
}

void TMereni::HlasChybuZapisu() {
  // Once a measurement; set first, so that nothing during the box can show a second.
  if (FChybaHlasena) return;
  FChybaHlasena = true;
  FOkno.ZpravaChyby(u"Výsledky se nepodařilo celé zapsat do souboru.", u"Chyba při zápisu souboru");
}

void TMereni::FormKeyPress(char16_t Key, TRazitko razitko) {
  if (FBezi && Key == FKlavesa) TrojiceClick(razitko);
}

void TMereni::StopClick() {
  FSluzby.Casovac(false);
  FBezi = false;
  FOkno.Povol(TOvladac::Start, true);
  FOkno.Povol(TOvladac::Trojice, false);
  FOkno.Povol(TOvladac::Stop, false);
  if (FUkladat) {
    FUkladat = false;
    FVysledky.Souhrn(FCasMin, FCasPrum, FCasMax, FPocUsp, FPocNeusp);
    if (!FVysledky.Zavri()) HlasChybuZapisu();
  }
  FOkno.Povol(TOvladac::Ukladat, true);
  FOkno.Povol(TOvladac::Nastaveni1, true);
}

void TMereni::Ukonci() {
  if (!FUkladat) return;
  FUkladat = false;
  FVysledky.Souhrn(FCasMin, FCasPrum, FCasMax, FPocUsp, FPocNeusp);
  FVysledky.Zavri();
}

}  // namespace zorvan
