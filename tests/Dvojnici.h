// SPDX-License-Identifier: MIT
// Test doubles: a window that records what a measurement does to it, a scripted generator and
// a clock set by hand.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "Mereni.h"

namespace zorvan {

class TSkript final : public TGenerator {
 public:
  std::deque<std::int32_t> Hodnoty;
  int Tahu = 0;
  bool Dosly = false;
  void Pridej(std::initializer_list<std::int32_t> h) { Hodnoty.insert(Hodnoty.end(), h); }
  std::int32_t Lrand() override {
    ++Tahu;
    if (Hodnoty.empty()) {
      Dosly = true;
      return 1;
    }
    const auto v = Hodnoty.front();
    Hodnoty.pop_front();
    return v;
  }
};

// Each read shows as "Cas" in `Deje` where one is given, so that the order of painting and
// reading the time is tested; the reads in `Pristi` come first, then `Ted`. Event stamps are
// judged by the real rules, against `Realne` as the wall clock.
class TRucniHodiny final : public THodiny {
 public:
  std::uint32_t Ted = 1000;
  std::deque<std::uint32_t> Pristi;
  std::uint32_t Realne = 0x70000000u;
  QStringList* Deje = nullptr;
  TRazitkaUdalosti Razitka;
  std::uint32_t GetTickCount() override {
    if (Deje) *Deje << "Cas";
    if (Pristi.empty()) return Ted;
    const std::uint32_t t = Pristi.front();
    Pristi.pop_front();
    return t;
  }
  std::optional<std::uint32_t> CasUdalosti(std::uint64_t razitko, std::uint32_t tik) override {
    return Razitka.NaTiky(razitko, tik, Realne);
  }
  bool PoznejRazitko(std::uint64_t razitko, std::uint32_t tik) override {
    return Razitka.Poznej(razitko, tik, Realne);
  }
};

// The window and the desktop services on one list, so that the order between them is tested.
class TZaznam final : public TOkno, public TSluzby {
 public:
  QStringList Deje;
  bool FUkladat = false;
  std::u16string FSoubor;

  static QString Q(std::u16string_view t) {
    return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
  }
  static QString Jmeno(TPopisek p) {
    static const char* j[] = {"AktCas", "CasMin", "CasPrum", "CasMax", "PocUsp", "PocNeusp"};
    return j[static_cast<int>(p)];
  }
  static QString Jmeno(TOvladac o) {
    static const char* j[] = {"Start", "Stop", "Trojice", "Ukladat", "Nastaveni1"};
    return j[static_cast<int>(o)];
  }
  QStringList Vezmi() {
    QStringList d;
    d.swap(Deje);
    return d;
  }

  void NastavPopisek(TPopisek p, std::u16string_view t) override { Deje << Jmeno(p) + "=" + Q(t); }
  void NastavTrefu(std::u16string_view t) override { Deje << "Trefa=" + Q(t); }
  void NastavBarvuTrefy(TColor b) override {
    Deje << QStringLiteral("Barva=%1").arg(b, 6, 16, QLatin1Char('0'));
  }
  void Povol(TOvladac o, bool p) override { Deje << Jmeno(o) + (p ? "+" : "-"); }
  void UkazKostku(int i, int tvar) override {
    Deje << QStringLiteral("Kostka%1=%2").arg(i).arg(tvar);
  }
  void Vykresli() override { Deje << "Vykresli"; }
  void Casovac(bool z) override { Deje << (z ? "Casovac+" : "Casovac-"); }
  void IntervalCasovace(std::uint32_t ms) override {
    Deje << QStringLiteral("Interval=%1").arg(ms);
  }
  bool Ukladat() override {
    Deje << "Ukladat?";
    return FUkladat;
  }
  void OdskrtniUkladat() override {
    Deje << "Odskrtni";
    FUkladat = false;
  }
  std::u16string Soubor() override {
    Deje << "Soubor?";
    return FSoubor;
  }
  void ZpravaChyby(std::u16string_view t, std::u16string_view c) override {
    Deje << QStringLiteral("Zprava=%1|%2").arg(Q(t), Q(c));
  }
};

// A measurement built on the doubles. The constructor's four draws come first in `tahy`.
struct TStul {
  TZaznam Okno;
  TSkript Gen;
  TRucniHodiny Hodiny;
  std::unique_ptr<TMereni> M;
  explicit TStul(std::initializer_list<std::int32_t> tahy) {
    Gen.Pridej(tahy);
    Hodiny.Deje = &Okno.Deje;
    M = std::make_unique<TMereni>(Okno, Okno, Gen, Hodiny);
    Okno.Vezmi();
  }
};

}  // namespace zorvan
