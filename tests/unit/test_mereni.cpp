// SPDX-License-Identifier: MIT
// The rules of a measurement, through a recording window, a scripted generator and a hand clock.
#include <QtTest>

#include "Dvojnici.h"

using namespace zorvan;

namespace {

// A handler's steps in the order the rules give them; the effects within one step are
// independent and may come in any order.
using TKroky = QList<QStringList>;

TKroky Serad(TKroky kroky) {
  for (auto& k : kroky) k.sort();
  return kroky;
}

// The recorded effects cut into the steps' sizes, each sorted: equal to Serad(kroky) exactly
// when every effect came in its own step.
TKroky PoKrocich(const QStringList& deje, const TKroky& kroky) {
  TKroky ven;
  qsizetype i = 0;
  for (const auto& k : kroky) {
    ven << deje.mid(i, k.size());
    i += k.size();
  }
  if (i < deje.size()) ven << deje.mid(i);
  return Serad(ven);
}

#define QCOMPARE_KROKY(deje, kroky) QCOMPARE(PoKrocich((deje), (kroky)), Serad(kroky))

const TKroky kZacatek = {{"Ukladat?"},
                         {"Ukladat-", "Start-", "Nastaveni1-", "Trojice+", "Stop+"},
                         {"AktCas=", "CasMin=", "CasPrum=", "CasMax=", "PocNeusp=", "PocUsp="},
                         {"Barva=ffffff", "Trefa="}};

// Pictures, then the paint between two reads of the time: the onset is the one after.
TKroky Hod(int a, int b, int c) {
  return {{QStringLiteral("Kostka0=%1").arg(a), QStringLiteral("Kostka1=%1").arg(b),
           QStringLiteral("Kostka2=%1").arg(c)},
          {"Cas"},
          {"Vykresli"},
          {"Cas"}};
}

// The timer off before the clock is read, the timer on last.
TKroky Potvrzeni(bool trefa, const QStringList& casy, int usp, int neusp) {
  TKroky d = {{"Casovac-"}, {"Cas"}};
  d << (trefa ? QStringList{"Trefa=TREFIL", "Barva=008000"}
              : QStringList{"Trefa=NETREFIL", "Barva=0000ff"});
  d << QStringList{"AktCas=" + casy[0],
                   "CasMin=" + casy[1],
                   "CasPrum=" + casy[2],
                   "CasMax=" + casy[3],
                   QStringLiteral("PocUsp=%1").arg(usp),
                   QStringLiteral("PocNeusp=%1").arg(neusp)};
  d << QStringList{"Casovac+"};
  return d;
}

const TKroky kDrzi = {{"Casovac-"}};

// With the event's stamp the clock is read first, to place the stamp, and only then is the
// timer switched off.
TKroky SRazitkem(bool trefa, const QStringList& casy, int usp, int neusp) {
  TKroky d = Potvrzeni(trefa, casy, usp, neusp);
  std::swap(d[0], d[1]);
  return d;
}

// Judged against a throw shown before the one on show: the timer is not touched.
TKroky Pozde(bool trefa, const QStringList& casy, int usp, int neusp) {
  TKroky d = Potvrzeni(trefa, casy, usp, neusp);
  d.removeFirst();
  d.removeLast();
  return d;
}

}  // namespace

class TestMereni : public QObject {
  Q_OBJECT

 private slots:
  void konstrukce() {
    TZaznam okno;
    TSkript gen;
    TRucniHodiny hodiny;
    gen.Pridej({8, 13, 20, 77});
    TMereni m(okno, okno, gen, hodiny);
    QCOMPARE_KROKY(okno.Deje,
                   (TKroky{{"Kostka0=2"},
                           {"Kostka1=1"},
                           {"Kostka2=2"},
                           {"Casovac-"},
                           {"Interval=750"},
                           {"AktCas=", "CasMin=", "CasPrum=", "CasMax=", "PocNeusp=", "PocUsp="}}));
    QCOMPARE(gen.Tahu, 4);
    QCOMPARE(m.Mez(), 77u % 40);
    QCOMPARE(m.Tiky(), 0u);
    QCOMPARE(m.GetInterval(), 750u);
    QCOMPARE(m.GetKlavesa(), u'p');
  }

  // A start shows a first throw at once, then attaches the key and starts the timer.
  void startAPrvniHod() {
    TStul s{0, 0, 0, 5};
    s.Gen.Pridej({7, 8, 9});
    s.M->StartClick();
    QCOMPARE_KROKY(s.Okno.Vezmi(), (kZacatek + Hod(1, 2, 3) + TKroky{{"Casovac+"}}));
    QCOMPARE(s.M->Tiky(), 1u);
    QCOMPARE(s.M->CasZobrazeni(), 1000u);
  }

  // A first throw that is a triple does not hold the dice: the timer starts after it.
  void startSTrojici() {
    TStul s{0, 0, 0, 1};
    s.Gen.Pridej({3, 20});
    s.M->StartClick();
    QCOMPARE_KROKY(s.Okno.Vezmi(), (kZacatek + Hod(3, 3, 3) + TKroky{{"Casovac-"}, {"Casovac+"}}));
    QCOMPARE(s.M->Tiky(), 0u);
    QCOMPARE(s.M->Mez(), 20u);
  }

  void tiky_data() {
    QTest::addColumn<QList<int>>("tahy");
    QTest::addColumn<TKroky>("deje");
    QTest::addColumn<uint>("tiky");
    QTest::addColumn<uint>("mez");
    // FTiky 0 and FMez 5 before each tick.
    QTest::newRow("nahodny hod") << QList<int>{7, 8, 9} << Hod(1, 2, 3) << 1u << 5u;
    QTest::newRow("nahodna trojice drzi a mez zustava")
        << QList<int>{6, 12, 18} << Hod(0, 0, 0) + kDrzi << 0u << 5u;
  }
  void tiky() {
    QFETCH(QList<int>, tahy);
    TStul s{0, 1, 2, 5};
    for (int t : tahy) s.Gen.Pridej({t});
    s.Hodiny.Ted = 4242;
    s.M->Tik();
    QFETCH(TKroky, deje);
    QCOMPARE_KROKY(s.Okno.Vezmi(), deje);
    QTEST(s.M->Tiky(), "tiky");
    QTEST(s.M->Mez(), "mez");
    QCOMPARE(s.M->CasZobrazeni(), 4242u);
    QVERIFY(!s.Gen.Dosly);
  }

  // The forced triple comes at tick max(FMez, 1), with one draw for the face and one for FMez.
  void vynucenaTrojice_data() {
    QTest::addColumn<int>("mez");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("39") << 39;
  }
  void vynucenaTrojice() {
    QFETCH(int, mez);
    TStul s{0, 1, 2, mez};
    const int nahodnych = std::max(mez, 1) - 1;
    for (int i = 0; i < nahodnych; ++i) {
      s.Gen.Pridej({1 + i % 2, 2, 3});
      s.M->Tik();
      QCOMPARE_KROKY(s.Okno.Vezmi(), Hod(1 + i % 2, 2, 3));
    }
    s.Gen.Pridej({10, 45});
    s.M->Tik();
    QCOMPARE_KROKY(s.Okno.Vezmi(), Hod(4, 4, 4) + kDrzi);
    QCOMPARE(s.M->Tiky(), 0u);
    QCOMPARE(s.M->Mez(), 45u % 40);
    QCOMPARE(s.Gen.Tahu, 4 + 3 * nahodnych + 2);
  }

  // A throw that would repeat the faces on show is drawn again by its own rule, until it
  // differs; the tick then goes on with what it shows. Only one throw reaches the screen.
  void stejnyHod_data() {
    QTest::addColumn<QList<int>>("naObrazovce");  // the constructor's faces, and FMez
    QTest::addColumn<QList<int>>("tahy");
    QTest::addColumn<TKroky>("deje");
    QTest::addColumn<uint>("tiky");
    QTest::addColumn<uint>("mez");
    QTest::newRow("vynucena trojice stejne tvare")
        << QList<int>{4, 4, 4, 0} << QList<int>{4, 10, 2, 45} << Hod(2, 2, 2) + kDrzi << 0u << 5u;
    QTest::newRow("nahodna trojice stejne tvare")
        << QList<int>{3, 3, 3, 5} << QList<int>{3, 3, 3, 1, 2, 3} << Hod(1, 2, 3) << 1u << 5u;
    QTest::newRow("znovu tazena je nahodna trojice")
        << QList<int>{3, 3, 3, 5} << QList<int>{3, 9, 15, 5, 5, 5} << Hod(5, 5, 5) + kDrzi << 0u
        << 5u;
    QTest::newRow("nahodny hod stejny dvakrat")
        << QList<int>{1, 2, 3, 5} << QList<int>{1, 2, 3, 7, 8, 9, 4, 5, 0} << Hod(4, 5, 0) << 1u
        << 5u;
    QTest::newRow("jedna kostka jina")
        << QList<int>{1, 2, 3, 5} << QList<int>{1, 2, 4} << Hod(1, 2, 4) << 1u << 5u;
    QTest::newRow("vynucena trojice jine tvare")
        << QList<int>{4, 4, 4, 0} << QList<int>{5, 45} << Hod(5, 5, 5) + kDrzi << 0u << 5u;
  }
  void stejnyHod() {
    QFETCH(QList<int>, naObrazovce);
    QFETCH(QList<int>, tahy);
    TStul s{naObrazovce[0], naObrazovce[1], naObrazovce[2], naObrazovce[3]};
    for (int t : tahy) s.Gen.Pridej({t});
    s.M->Tik();
    QFETCH(TKroky, deje);
    QCOMPARE_KROKY(s.Okno.Vezmi(), deje);
    QTEST(s.M->Tiky(), "tiky");
    QTEST(s.M->Mez(), "mez");
    QCOMPARE(s.Gen.Tahu, 4 + int(tahy.size()));
    QVERIFY(!s.Gen.Dosly);
  }

  // After a confirmed triple the next throw is never that triple again.
  void poTrojiciJinyHod() {
    TStul s{0, 1, 2, 0};
    s.Gen.Pridej({4, 0});  // the first throw a forced triple of 5, FMez 0 again
    s.M->StartClick();
    s.Hodiny.Ted += 300;
    s.M->TrojiceClick();
    s.Okno.Vezmi();
    s.Gen.Pridej({4, 16, 3, 0});  // forced again: 5 and 5 drawn again, then 4
    s.M->Tik();
    QCOMPARE_KROKY(s.Okno.Vezmi(), Hod(3, 3, 3) + kDrzi);
    QVERIFY(!s.Gen.Dosly);
  }

  // L = 30000 div interval draws; above 30000 ms no draw and FMez 0.
  void intervalAMez_data() {
    QTest::addColumn<uint>("interval");
    QTest::addColumn<uint>("mez");
    QTest::addColumn<int>("tahu");
    const int r = 123457;
    QTest::newRow("1") << 1u << uint(r % 30000) << 1;
    QTest::newRow("750") << 750u << uint(r % 40) << 1;
    QTest::newRow("10000") << 10000u << uint(r % 3) << 1;
    QTest::newRow("10001") << 10001u << uint(r % 2) << 1;
    QTest::newRow("30000") << 30000u << 0u << 1;
    QTest::newRow("30001") << 30001u << 0u << 0;
    QTest::newRow("2^31-1") << 2147483647u << 0u << 0;
  }
  void intervalAMez() {
    TStul s{0, 1, 2, 3};
    QFETCH(uint, interval);
    s.Gen.Pridej({1, 2, 3});
    s.M->Tik();  // FTiky 1: the interval must leave it
    s.Okno.Vezmi();
    s.Gen.Pridej({123457});
    const int pred = s.Gen.Tahu;
    s.M->SetInterval(interval);
    QCOMPARE(s.Okno.Vezmi(), QStringList{QStringLiteral("Interval=%1").arg(interval)});
    QTEST(s.M->Mez(), "mez");
    QTEST(s.Gen.Tahu - pred, "tahu");
    QCOMPARE(s.M->Tiky(), 1u);
  }

  // With L at most 2 every throw is a forced triple.
  void dlouhyIntervalJenTrojice() {
    TStul s{0, 1, 2, 0};
    s.M->SetInterval(30001);
    for (int i = 0; i < 3; ++i) {
      s.Gen.Pridej({i});
      s.M->Tik();
      QCOMPARE(s.M->Hody(), (std::array<std::int32_t, 3>{{i, i, i}}));
    }
  }

  // The count goes on from one measurement to the next; only a triple resets it.
  void dalsiMereniPokracuje() {
    TStul s{0, 1, 2, 4};
    s.Gen.Pridej({1, 2, 3, 2, 3, 4});
    s.M->StartClick();
    s.M->Tik();
    s.M->StopClick();
    QCOMPARE(s.M->Tiky(), 2u);
    s.Gen.Pridej({1, 2, 3, 5, 7});
    s.M->StartClick();
    QCOMPARE(s.M->Tiky(), 3u);
    s.M->Tik();
    QCOMPARE(s.M->Hody(), (std::array<std::int32_t, 3>{{5, 5, 5}}));
    QVERIFY(!s.Gen.Dosly);
  }

  // Hit, miss and the statistics; the last hit's time shows in AktCas.
  void potvrzeni() {
    TStul s{0, 1, 2, 3};
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Okno.Vezmi();
    s.Hodiny.Ted += 287;
    s.M->TrojiceClick();
    QCOMPARE_KROKY(s.Okno.Vezmi(), Potvrzeni(false, {"287 ms", "0 ms", "0 ms", "0 ms"}, 0, 1));

    s.Gen.Pridej({4, 5, 0, 10, 9});  // tick 2 by chance, tick 3 forced
    s.M->Tik();
    s.M->Tik();
    s.Okno.Vezmi();
    s.Hodiny.Ted += 412;
    s.M->TrojiceClick();
    QCOMPARE_KROKY(s.Okno.Vezmi(), Potvrzeni(true, {"412 ms", "412 ms", "412 ms", "412 ms"}, 1, 1));

    s.M->SetInterval(30001);  // no draw, FMez 0: the next tick is a forced triple
    s.Gen.Pridej({2});
    s.M->Tik();
    s.Okno.Vezmi();
    s.Hodiny.Ted += 539;
    s.M->TrojiceClick();
    QCOMPARE_KROKY(s.Okno.Vezmi(), Potvrzeni(true, {"539 ms", "412 ms", "475 ms", "539 ms"}, 2, 1));
    QCOMPARE(s.M->CasPrum(), 475u);
  }

  // A held triple confirmed twice counts twice, the second time from the same onset.
  void dvojitePotvrzeni() {
    TStul s{0, 1, 2, 1};
    s.Gen.Pridej({5, 3});
    s.M->StartClick();
    s.Hodiny.Ted += 300;
    s.M->TrojiceClick();
    s.Hodiny.Ted += 200;
    s.M->TrojiceClick();
    QCOMPARE(s.M->PocUsp(), 2u);
    QCOMPARE(s.M->CasMin(), 300u);
    QCOMPARE(s.M->CasMax(), 500u);
    QCOMPARE(s.M->CasPrum(), 400u);
  }

  // Which times a reaction time is measured between. The throw is shown at tick `tik`; the
  // compositor may report it presented at `ns` on its clock (offset `posun` ns from the tick
  // clock), before or after the confirmation; the confirmation comes at tick `konec`, with the
  // event's stamp where it has one.
  void casy_data() {
    QTest::addColumn<uint>("tik");
    QTest::addColumn<int>("hodiny");  // -1: no presentation time (no wp_presentation, discarded)
    QTest::addColumn<qint64>("ns");
    QTest::addColumn<qint64>("posun");
    QTest::addColumn<bool>("predPotvrzenim");
    QTest::addColumn<uint>("konec");
    QTest::addColumn<qint64>("razitko");  // -1: none
    QTest::addColumn<uint>("cas");
    const qint64 ms = 1000000;
    // Shown at tick 5000, presented 9.4 ms later, confirmed at 5300.
    QTest::newRow("monotonic") << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms + 400000 << 0ll << true
                               << 5300u << -1ll << 291u;
    QTest::newRow("monotonic raw, 230 ms behind") << 5000u << int(CLOCK_MONOTONIC_RAW) << 4779 * ms
                                                  << -230 * ms << true << 5300u << -1ll << 291u;
    QTest::newRow("realtime") << 5000u << int(CLOCK_REALTIME) << 1798000000026 * ms
                              << 1797999995000 * ms << true << 5300u << -1ll << 274u;
    QTest::newRow("feedback after the confirmation")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << false << 5300u << -1ll << 300u;
    QTest::newRow("discarded or no wp_presentation")
        << 5000u << -1 << 0ll << 0ll << true << 5300u << -1ll << 300u;
    QTest::newRow("presented a second away: a misread clock")
        << 5000u << int(CLOCK_MONOTONIC) << 6000 * ms << 0ll << true << 7300u << -1ll << 2300u;
    QTest::newRow("presented across the wrap")
        << 0xFFFFFFF8u << int(CLOCK_MONOTONIC) << 0x100000004ll * ms << 0ll << true << 0x100u
        << -1ll << 0xFCu;
    // The event stamps, with the tick clock's presentation at 5009.
    QTest::newRow("event stamp plausible")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << true << 5300u << 5290ll << 281u;
    QTest::newRow("event stamp at the read")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << true << 5300u << 5300ll << 291u;
    QTest::newRow("event stamp in the future")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << true << 5300u << 5301ll << 291u;
    QTest::newRow("event stamp a second old")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << true << 6300u << 5300ll << 1291u;
    QTest::newRow("event stamp 999 ms old")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << true << 6300u << 5301ll << 292u;
    QTest::newRow("event stamp at the onset")
        << 5000u << int(CLOCK_MONOTONIC) << 5009 * ms << 0ll << true << 5300u << 5009ll << 0u;
    QTest::newRow("event stamp across the wrap")
        << 0xFFFFFF00u << -1 << 0ll << 0ll << true << 0x20u << 0xFFFFFFF0ll << 0xF0u;
    QTest::newRow("event stamp wider than 32 bits")
        << 5000u << -1 << 0ll << 0ll << true << 5300u << 0x100001464ll << 300u;
    QTest::newRow("event stamp on the wall clock")
        << 5000u << -1 << 0ll << 0ll << true << 5300u << qint64(0x70000000u - 20) << 280u;
  }
  void casy() {
    QFETCH(uint, tik);
    QFETCH(int, hodiny);
    QFETCH(qint64, ns);
    QFETCH(qint64, posun);
    QFETCH(bool, predPotvrzenim);
    QFETCH(uint, konec);
    QFETCH(qint64, razitko);
    TStul s{0, 1, 2, 1};
    s.Gen.Pridej({5, 3});  // a forced triple at once
    s.Hodiny.Ted = tik;
    s.M->StartClick();
    // As the window does with the compositor's feedback.
    const auto zobrazeno = [&] {
      if (hodiny < 0) return;
      const std::int64_t mono = std::int64_t(tik) * 1000000 + 300000;
      s.M->Zobrazeno(TikyZNs(NaMonotonni(ns, hodiny, TSouhra{mono, mono + posun, mono})));
    };
    if (predPotvrzenim) zobrazeno();
    s.Hodiny.Ted = konec;
    s.M->TrojiceClick(razitko < 0 ? TRazitko() : TRazitko(std::uint64_t(razitko)));
    QTEST(s.M->CasMin(), "cas");
    const std::uint32_t pocatek = s.M->CasZobrazeni();
    if (!predPotvrzenim) zobrazeno();
    // A second confirmation of the held triple measures from the same onset as the first.
    s.Hodiny.Ted = konec + 100;
    s.M->TrojiceClick();
    QCOMPARE(s.M->CasMax(), konec + 100 - pocatek);
  }

  // A confirmation handled after a tick that came after it (the program was stopped, or the key
  // and the timer were ready at once) is judged against the throw that was on show when its
  // stamp says it was given, and timed from that throw's onset; the throw now on show and the
  // timer stay as the tick left them. The measurement starts at 1000 with a first throw (A)
  // drawn from `tahyA`; each three of `tahyB` are a tick at 1750, 1755, ... (B, C); the key is
  // handled at `konec`. A confirmation at `konec` + 240 without a stamp then shows which throw
  // is on show, and since when.
  void potvrzeniPoTiku_data() {
    QTest::addColumn<int>("mez");
    QTest::addColumn<QList<int>>("tahyA");
    QTest::addColumn<QList<int>>("tahyB");
    QTest::addColumn<qint64>("prezentaceB");  // the compositor's onset of B; -1: none
    QTest::addColumn<qint64>("vykresleniB");  // read before B was painted; -1: at its tick
    QTest::addColumn<bool>("hodinyZnamy");    // a stamp before has shown the clock
    QTest::addColumn<uint>("konec");
    QTest::addColumn<qint64>("razitko");
    QTest::addColumn<TKroky>("deje");
    QTest::addColumn<QString>("dalsi");
    const QList<int> a{7, 8, 9};          // 1 2 3
    const QList<int> b{4, 5, 0};          // 4 5 0
    const QList<int> bTrojice{2, 8, 14};  // 2 2 2 by chance, held
    const QStringList nic{"0 ms", "0 ms", "0 ms"};
    const auto miss = [&](const char* t) { return QStringList{t} + nic; };
    QTest::newRow("stamp during A, B no triple")
        << 5 << a << b << -1ll << -1ll << true << 1760u << 1749ll
        << Pozde(false, miss("749 ms"), 0, 1) << "NETREFIL 250 ms";
    QTest::newRow("stamp during A, B a triple: it stays held")
        << 5 << a << bTrojice << -1ll << -1ll << true << 1760u << 1749ll
        << Pozde(false, miss("749 ms"), 0, 1) << "TREFIL 250 ms";
    QTest::newRow("stamp at B's onset, B a triple")
        << 5 << a << bTrojice << -1ll << -1ll << true << 1760u << 1750ll
        << SRazitkem(true, {"0 ms", "0 ms", "0 ms", "0 ms"}, 1, 0) << "TREFIL 250 ms";
    QTest::newRow("stamp after B's onset, B no triple")
        << 5 << a << b << -1ll << -1ll << true << 1760u << 1755ll
        << SRazitkem(false, miss("5 ms"), 0, 1) << "NETREFIL 250 ms";
    // The faces go on the screen between the two reads around the paint: a stamp between them
    // may have seen them, and the tick measures it.
    QTest::newRow("stamp while B was painted, B a triple")
        << 5 << a << bTrojice << -1ll << 1747ll << true << 1760u << 1748ll
        << TKroky{{"Cas"},
                  {"Casovac-"},
                  {"Cas"},
                  {"Trefa=TREFIL", "Barva=008000"},
                  {"AktCas=10 ms", "CasMin=10 ms", "CasPrum=10 ms", "CasMax=10 ms", "PocUsp=1",
                   "PocNeusp=0"},
                  {"Casovac+"}}
        << "TREFIL 250 ms";
    QTest::newRow("stamp before B was painted, B a triple")
        << 5 << a << bTrojice << -1ll << 1747ll << true << 1760u << 1746ll
        << Pozde(false, miss("746 ms"), 0, 1) << "TREFIL 250 ms";
    QTest::newRow("stamp after B's tick, before the compositor showed B")
        << 5 << a << bTrojice << 1759ll << -1ll << true << 1760u << 1755ll
        << Pozde(false, miss("755 ms"), 0, 1) << "TREFIL 241 ms";
    QTest::newRow("stamp during A, two ticks since")
        << 5 << a << b + QList<int>{1, 1, 2} << -1ll << -1ll << true << 1760u << 1500ll
        << Pozde(false, miss("500 ms"), 0, 1) << "NETREFIL 245 ms";
    QTest::newRow("stamp during A, a first throw that is a triple")
        << 1 << QList<int>{5, 3} << b << -1ll << -1ll << true << 1760u << 1749ll
        << Pozde(true, {"749 ms", "749 ms", "749 ms", "749 ms"}, 1, 0) << "NETREFIL 250 ms";
    // Before every throw of the measurement: pressed before it began, or made up by its
    // sender; the tick measures it.
    QTest::newRow("stamp before the measurement's first throw")
        << 5 << a << b << -1ll << -1ll << true << 1760u << 990ll
        << TKroky{{"Cas"},
                  {"Casovac-"},
                  {"Cas"},
                  {"Trefa=NETREFIL", "Barva=0000ff"},
                  {"AktCas=10 ms", "CasMin=0 ms", "CasPrum=0 ms", "CasMax=0 ms", "PocUsp=0",
                   "PocNeusp=1"},
                  {"Casovac+"}}
        << "NETREFIL 250 ms";
    // The program stopped for ten seconds on a held triple: the stamp still counts.
    QTest::newRow("stamp ten seconds old, the clock known")
        << 5 << a << bTrojice << -1ll << -1ll << true << 11760u << 2080ll
        << SRazitkem(true, {"330 ms", "330 ms", "330 ms", "330 ms"}, 1, 0) << "TREFIL 10250 ms";
    QTest::newRow("stamp ten seconds old, the clock not yet known")
        << 5 << a << bTrojice << -1ll << -1ll << false << 11760u << 2080ll
        << TKroky{{"Cas"},
                  {"Casovac-"},
                  {"Cas"},
                  {"Trefa=TREFIL", "Barva=008000"},
                  {"AktCas=10010 ms", "CasMin=10010 ms", "CasPrum=10010 ms", "CasMax=10010 ms",
                   "PocUsp=1", "PocNeusp=0"},
                  {"Casovac+"}}
        << "TREFIL 10250 ms";
  }
  void potvrzeniPoTiku() {
    QFETCH(int, mez);
    QFETCH(QList<int>, tahyA);
    QFETCH(QList<int>, tahyB);
    QFETCH(qint64, prezentaceB);
    QFETCH(qint64, vykresleniB);
    QFETCH(bool, hodinyZnamy);
    QFETCH(uint, konec);
    QFETCH(qint64, razitko);
    TStul s{0, 1, 2, mez};
    if (hodinyZnamy) QCOMPARE(s.Hodiny.Razitka.NaTiky(500, 500, s.Hodiny.Realne), 500u);
    for (int t : tahyA) s.Gen.Pridej({t});
    s.Hodiny.Ted = 1000;
    s.M->StartClick();
    for (qsizetype i = 0; i + 2 < tahyB.size(); i += 3) {
      s.Gen.Pridej({tahyB[i], tahyB[i + 1], tahyB[i + 2]});
      s.Hodiny.Ted = 1750 + 5 * std::uint32_t(i / 3);
      if (i == 0 && vykresleniB >= 0) s.Hodiny.Pristi = {std::uint32_t(vykresleniB)};
      s.M->Tik();
    }
    if (prezentaceB >= 0) s.M->Zobrazeno(std::uint32_t(prezentaceB));
    const auto hody = s.M->Hody();
    const std::uint32_t pocatek = s.M->CasZobrazeni();
    s.Okno.Vezmi();
    s.Hodiny.Ted = konec;
    s.M->FormKeyPress(u'p', TRazitko(std::uint64_t(razitko)));
    QFETCH(TKroky, deje);
    QCOMPARE_KROKY(s.Okno.Vezmi(), deje);
    QCOMPARE(s.M->Hody(), hody);
    QCOMPARE(s.M->CasZobrazeni(), pocatek);
    QVERIFY(!s.Gen.Dosly);

    s.Hodiny.Ted = konec + 240;
    s.M->TrojiceClick();
    const QStringList d = s.Okno.Vezmi();
    const QString trefa = d.filter(QRegularExpression("^Trefa=.")).value(0).mid(6);
    const QString cas = d.filter(QRegularExpression("^AktCas=")).value(0).mid(7);
    QTEST(trefa + " " + cas, "dalsi");
  }

  void pretoceniHodin() {
    TStul s{0, 1, 2, 1};
    s.Gen.Pridej({5, 3});
    s.Hodiny.Ted = 0xFFFFFF00u;
    s.M->StartClick();
    s.Hodiny.Ted = 0x000000FFu;
    s.M->TrojiceClick();
    QCOMPARE(s.M->CasMin(), 511u);
  }

  void klavesa_data() {
    QTest::addColumn<QString>("nastavena");
    QTest::addColumn<QString>("stisknuta");
    QTest::addColumn<bool>("potvrdi");
    QTest::newRow("p p") << QStringLiteral("p") << QStringLiteral("p") << true;
    QTest::newRow("p P") << QStringLiteral("p") << QStringLiteral("P") << false;
    QTest::newRow("P p") << QStringLiteral("P") << QStringLiteral("p") << false;
    QTest::newRow("ř ř") << QStringLiteral("ř") << QStringLiteral("ř") << true;
    QTest::newRow("ř Ř") << QStringLiteral("ř") << QStringLiteral("Ř") << false;
    QTest::newRow("5 5") << QStringLiteral("5") << QStringLiteral("5") << true;
  }
  void klavesa() {
    QFETCH(QString, nastavena);
    QFETCH(QString, stisknuta);
    TStul s{0, 1, 2, 5};
    s.Gen.Pridej({1, 2, 3});
    s.M->SetKlavesa(nastavena[0].unicode());
    s.M->StartClick();
    s.M->FormKeyPress(stisknuta[0].unicode());
    QTEST(s.M->PocNeusp() == 1, "potvrdi");
  }

  // The key handler stays attached for the program's life: before the first start and after a
  // stop the confirm key does nothing at all.
  void klavesaMimoMereni() {
    TStul s{0, 1, 2, 5};
    s.M->FormKeyPress(u'p');
    QCOMPARE(s.Okno.Vezmi(), QStringList{});
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.M->StopClick();
    s.Okno.Vezmi();
    s.M->FormKeyPress(u'p', 1234);
    QCOMPARE(s.Okno.Vezmi(), QStringList{});
    QCOMPARE(s.M->PocNeusp(), 0u);
  }

  void stop() {
    TStul s{0, 1, 2, 5};
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Okno.Vezmi();
    s.M->StopClick();
    QCOMPARE_KROKY(
        s.Okno.Vezmi(),
        (TKroky{{"Casovac-"}, {"Start+", "Trojice-", "Stop-"}, {"Ukladat+", "Nastaveni1+"}}));
  }
};

QTEST_APPLESS_MAIN(TestMereni)
#include "test_mereni.moc"
