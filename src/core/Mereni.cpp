// SPDX-License-Identifier: MIT
#include "Mereni.h"

#include <algorithm>
#include <chrono>

namespace zorvan {

namespace {

bool Trojice(const std::array<std::int32_t, 3>& hody) {
  return hody[0] == hody[1] && hody[1] == hody[2];
}

// Tick times in the counter's arithmetic: `a` before `b`, across the wrap too.
bool Drive(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b) < 0;
}

}  // namespace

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
  std::copy_backward(FDrivejsi.begin(), FDrivejsi.end() - 1, FDrivejsi.end());
  FDrivejsi[0] = {FCasZobrazeni, Trojice(naObrazovce)};
  FDrivejsich = std::min(FDrivejsich + 1, FDrivejsi.size());
  if (vynucena) NovaMez();
  for (int i = 0; i < 3; ++i) FOkno.UkazKostku(i, FHody[i]);
  FCasVykreslovani = FHodiny.GetTickCount();
  FSluzby.Vykresli();
  FCasZobrazeni = FHodiny.GetTickCount();
  FZmereno = false;
  if (Trojice(FHody)) {
    FSluzby.Casovac(false);
    FTiky = 0;
  }
}

void TMereni::StartClick() {
  // The box is disabled until the measurement ends, so its tick now decides every use.
  const bool ukladat = FOkno.Ukladat();
  const std::u16string soubor = ukladat ? FOkno.Soubor() : std::u16string();
  {
    // The statistics are cleared with the open, so that a summary never counts the last
    // measurement's attempts into this one's file.
    const std::lock_guard zamek(FZamek);
    FUkladat = ukladat && FVysledky.Otevri(soubor);
    FCasPrum = FCasSoucet = FCasMax = FCasMin = FPocUsp = FPocNeusp = 0;
    FPrvni = true;
  }
  if (ukladat && !FUkladat) {
    FOkno.ZpravaChyby(u"Soubor nelze otevřít.", u"Chyba při otevírání souboru");
    FOkno.OdskrtniUkladat();
  }
  FChybaHlasena = false;
  FOkno.Povol(TOvladac::Ukladat, false);
  FOkno.Povol(TOvladac::Start, false);
  FOkno.Povol(TOvladac::Nastaveni1, false);
  FOkno.Povol(TOvladac::Trojice, true);
  FOkno.Povol(TOvladac::Stop, true);
  VymazPopisky();
  FOkno.NastavBarvuTrefy(clWhite);
  FOkno.NastavTrefu(u"");
  Tik();
  // The throws before the measurement answer none of its confirmations.
  FDrivejsich = 0;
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
  FCasZobrazeni = FCasVykreslovani = cas;
}

void TMereni::TrojiceClick(TRazitko razitko) {
  // The event's own stamp leaves out its wait in the program's queue, and tells which throw
  // was on show when it was given: a tick handled first may have replaced it since.
  std::optional<std::uint32_t> cas;
  if (razitko) cas = FHodiny.CasUdalosti(*razitko, FHodiny.GetTickCount());
  if (cas && Drive(*cas, FCasZobrazeni)) {
    if (const TOdkryti* hod = Drive(*cas, FCasVykreslovani) ? NaObrazovce(*cas) : nullptr) {
      PotvrzeniDrivejsiho(*hod, *cas);
      return;
    }
    // While the faces were being put on the screen, which may have shown them already; or
    // older than every throw kept: pressed before the measurement's first throw was shown, or
    // a stamp its sender made up. The tick measures it, as one without a stamp.
    cas.reset();
  }
  FSluzby.Casovac(false);
  const std::uint32_t konec = cas ? *cas : FHodiny.GetTickCount();
  FZmereno = true;
  const bool zapsano = Vyhodnot(Trojice(FHody), konec - FCasZobrazeni);
  FSluzby.Casovac(true);
  // Told at once, yet after every step of the confirmation: the box waits in a nested event
  // loop, where the dice go on.
  if (!zapsano) HlasChybuZapisu();
}

const TMereni::TOdkryti* TMereni::NaObrazovce(std::uint32_t cas) const {
  for (std::size_t i = 0; i < FDrivejsich; ++i)
    if (!Drive(cas, FDrivejsi[i].Cas)) return &FDrivejsi[i];
  return nullptr;
}

// A key pressed while an earlier throw was on show, and handled after the tick that replaced
// it: judged against that throw and timed from its onset. That throw was no triple held by a
// stopped timer (its confirmation would have come before any tick), but it may have been a
// triple already confirmed or the measurement's first throw. The throw now on show and the
// timer stay as the tick left them: a new triple waits for its own confirmation.
void TMereni::PotvrzeniDrivejsiho(const TOdkryti& hod, std::uint32_t cas) {
  if (!Vyhodnot(hod.Trojice, cas - hod.Cas)) HlasChybuZapisu();
}

bool TMereni::Vyhodnot(bool trefa, std::uint32_t t) {
  // From the statistics to the line in the file, as one for Ukonci on another thread.
  const std::lock_guard zamek(FZamek);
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
  return !FUkladat || FVysledky.Pokus(trefa, t, {FCasMin, FCasPrum, FCasMax, FPocUsp, FPocNeusp});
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
  bool zapsano = true;
  {
    const std::lock_guard zamek(FZamek);
    if (FUkladat) {
      FUkladat = false;
      FVysledky.Souhrn({FCasMin, FCasPrum, FCasMax, FPocUsp, FPocNeusp});
      zapsano = FVysledky.Zavri();
    }
  }
  if (!zapsano) HlasChybuZapisu();
  FOkno.Povol(TOvladac::Ukladat, true);
  FOkno.Povol(TOvladac::Nastaveni1, true);
}

void TMereni::Ukonci() {
  const std::unique_lock zamek(FZamek, std::chrono::milliseconds(200));
  if (!zamek || !FUkladat) return;
  FUkladat = false;
  FVysledky.Souhrn({FCasMin, FCasPrum, FCasMax, FPocUsp, FPocNeusp});
  FVysledky.Zavri();
}

}  // namespace zorvan
