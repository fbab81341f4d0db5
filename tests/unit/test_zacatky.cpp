// SPDX-License-Identifier: MIT
// Where a compositor paints: the onset route each desktop gets, the compositor's frame grid, and
// the frame synchronisation's counter and answers brought onto the onset.
#include <QtTest>

#include "Cesty.h"
#include "Snimky.h"
#include "x11/Synchronizace.h"

using namespace zorvan;

namespace {

constexpr qint64 kMs = 1000000;  // ns

TProstredi X11(bool kompozitor, bool vykresleni, bool poskozeni = true) {
  TProstredi p;
  p.Kompozitor = kompozitor;
  p.SnimkyVykresleni = vykresleni;
  p.Poskozeni = poskozeni;
  return p;
}

}  // namespace

Q_DECLARE_METATYPE(TProstredi)
Q_DECLARE_METATYPE(TCesta)

class TestZacatky : public QObject {
  Q_OBJECT

 private slots:
  // The route in use, and the quiet ones still asked around every throw so that they come back
  // with their first onset.
  void cesta_data() {
    QTest::addColumn<TProstredi>("prostredi");
    QTest::addColumn<TCesta>("cesta");
    QTest::addColumn<int>("zpozdeni");  // ms at 60 Hz: what the verdict warns of
    QTest::addColumn<int>("obcas");     // where most are true: how late some may be
    QTest::addColumn<QString>("naslouchane");
    QTest::newRow("bare X server") << X11(false, false) << TCesta::Obeh << 0 << 0 << "";
    QTest::newRow("frame-drawn offered with no compositor running")
        << X11(false, true) << TCesta::Obeh << 0 << 0 << "";
    QTest::newRow("mutter --x11") << X11(true, true) << TCesta::Vykresleni << 0 << 0 << "";
    QTest::newRow("xfwm4, picom, KWin 5.27") << X11(true, false) << TCesta::Pixely << 0 << 0 << "";
    QTest::newRow("compositor, no DAMAGE")
        << X11(true, false, false) << TCesta::Odhad << 34 << 0 << "";
    TProstredi mlci = X11(true, true);
    mlci.VykresleniMlci = true;
    QTest::newRow("frames unanswered (mutter, minimised): the pixels, the frames heard")
        << mlci << TCesta::Pixely << 0 << 0 << "frame-drawn";
    mlci.PixelyMlci = true;
    QTest::newRow("pixels found nothing either: both heard")
        << mlci << TCesta::Odhad << 34 << 0 << "frame-drawn damage";
    mlci.VykresleniMlci = false;
    QTest::newRow("frames answered again, the pixels still quiet")
        << mlci << TCesta::Vykresleni << 0 << 0 << "";
    TProstredi zakryte = X11(true, false);
    zakryte.PixelyMlci = true;
    QTest::newRow("picom, the dice covered") << zakryte << TCesta::Odhad << 34 << 0 << "damage";
    zakryte.Kompozitor = false;
    QTest::newRow("picom, the dice covered, then picom gone")
        << zakryte << TCesta::Obeh << 0 << 0 << "";
    TProstredi bezDamage = X11(true, false, false);
    bezDamage.PixelyMlci = true;
    QTest::newRow("quiet pixels where there is no DAMAGE")
        << bezDamage << TCesta::Odhad << 34 << 0 << "";
    TProstredi xw = X11(true, true);
    xw.Xwayland = true;
    QTest::newRow("Xwayland under mutter") << xw << TCesta::Vykresleni << 0 << 51 << "";
    xw.VykresleniMlci = true;
    QTest::newRow("Xwayland, unanswered: rootless, no pixels")
        << xw << TCesta::Odhad << 34 << 0 << "frame-drawn";
    xw.PixelyMlci = true;
    QTest::newRow("Xwayland: its root shows nothing, so no pixels heard")
        << xw << TCesta::Odhad << 34 << 0 << "frame-drawn";
    TProstredi xwBez = X11(false, false);
    xwBez.Xwayland = true;
    QTest::newRow("Xwayland, nobody owns the selection") << xwBez << TCesta::Odhad << 34 << 0 << "";
    TProstredi wl;
    wl.Wayland = true;
    QTest::newRow("Wayland without wp_presentation") << wl << TCesta::Odhad << 34 << 0 << "";
    wl.Prezentace = true;
    QTest::newRow("Wayland") << wl << TCesta::Prezentace << 0 << 0 << "";
    wl.VykresleniMlci = wl.PixelyMlci = wl.SnimkyVykresleni = wl.Poskozeni = true;
    QTest::newRow("Wayland: no X11 route heard") << wl << TCesta::Prezentace << 0 << 0 << "";
  }
  void cesta() {
    QFETCH(TProstredi, prostredi);
    QFETCH(TCesta, cesta);
    QFETCH(int, zpozdeni);
    QFETCH(int, obcas);
    QFETCH(QString, naslouchane);
    QCOMPARE(VyberCestu(prostredi), cesta);
    QCOMPARE(MozneZpozdeni(cesta, 16667), zpozdeni);
    QCOMPARE(ObcasneZpozdeni(prostredi, cesta, 16667), obcas);
    QStringList slysene;
    for (const TCesta c :
         {TCesta::Obeh, TCesta::Prezentace, TCesta::Vykresleni, TCesta::Pixely, TCesta::Odhad})
      if (Naslouchat(prostredi, c)) slysene << PopisCesty(c).Nazev;
    QCOMPARE(slysene.join(' '), naslouchane);
  }

  void mozneZpozdeni_data() {
    QTest::addColumn<uint>("perioda");
    QTest::addColumn<int>("ms");
    QTest::newRow("unknown: 60 Hz") << 0u << 34;
    QTest::newRow("60 Hz") << 16667u << 34;
    QTest::newRow("144 Hz") << 6944u << 14;
  }
  void mozneZpozdeni() {
    QFETCH(uint, perioda);
    QFETCH(int, ms);
    QCOMPARE(MozneZpozdeni(TCesta::Odhad, perioda), ms);
  }

  // A throw due at `cil` goes on the frame nearest it; its repaint comes half a period before
  // that frame, not before `ted`. Frames at 1000 + k * 16667 (µs here, for reading).
  void snimky_data() {
    QTest::addColumn<qint64>("cil");
    QTest::addColumn<qint64>("ted");
    QTest::addColumn<qint64>("snimek");
    QTest::addColumn<qint64>("prekresleni");
    QTest::newRow("on a frame") << 34334ll << 0ll << 34334ll << 26001ll;
    QTest::newRow("nearer the earlier") << 42000ll << 0ll << 34334ll << 26001ll;
    QTest::newRow("nearer the later") << 43000ll << 0ll << 51001ll << 42668ll;
    QTest::newRow("just before halfway") << 9333ll << 0ll << 1000ll << 0ll;
    QTest::newRow("just past halfway") << 9334ll << 0ll << 17667ll << 9334ll;
    QTest::newRow("before the known frame") << -20000ll << -30000ll << -15667ll << -24000ll;
    QTest::newRow("750 ms on, 45 frames") << 751000ll << 0ll << 751015ll << 742682ll;
    QTest::newRow("repaint time past: now") << 34334ll << 30000ll << 34334ll << 30000ll;
  }
  void snimky() {
    QFETCH(qint64, cil);
    QFETCH(qint64, ted);
    const TMrizka m{1000, 16667};
    QTEST(qint64(NejblizsiSnimek(cil, m)), "snimek");
    QTEST(qint64(CasPrekresleni(cil, ted, m)), "prekresleni");
  }

  // Frames keep to a clock only where two of them lie whole periods apart (within 0.25 ms).
  void naMrizce_data() {
    QTest::addColumn<qint64>("predchozi");
    QTest::addColumn<qint64>("snimek");
    QTest::addColumn<qint64>("perioda");
    QTest::addColumn<bool>("naMrizce");
    const qint64 r = 16666667;
    QTest::newRow("45 frames") << 0ll << 45 * r << r << true;
    QTest::newRow("45 frames, 0.2 ms late") << 0ll << 45 * r + 200000 << r << true;
    QTest::newRow("45 frames, 0.3 ms early") << 0ll << 45 * r - 300000 << r << false;
    QTest::newRow("44.5 frames, as mutter headless") << 0ll << 44 * r + r / 2 << r << false;
    QTest::newRow("the same frame") << 5 * r << 5 * r << r << false;
    QTest::newRow("no period") << 0ll << 45 * r << 0ll << false;
  }
  void naMrizce() {
    QFETCH(qint64, predchozi);
    QFETCH(qint64, snimek);
    QFETCH(qint64, perioda);
    QTEST(NaMrizce(predchozi, TMrizka{snimek, perioda}), "naMrizce");
  }

  // One throw at 5 s, answered for frame `snimek` (0: its own, -1: the one before) drawn
  // `vykresleno` µs after the repaint began, then timed with `posun` µs.
  void odpoved_data() {
    QTest::addColumn<int>("snimek");
    QTest::addColumn<qint64>("vykresleno");
    QTest::addColumn<int>("posun");
    QTest::addColumn<qint64>("zacatek");  // -1: none
    QTest::addColumn<qint64>("prezentovano");
    QTest::addColumn<int>("nezodpovezeno");
    QTest::addColumn<qint64>("kresleni");  // µs the repaint took; the limit is 2 ms
    QTest::newRow("drawn, offset unknown")
        << 0 << 3200ll << 0 << 3200 * 1000ll << -1ll << 0 << 500ll;
    QTest::newRow("drawn, then presented earlier (Xwayland)")
        << 0 << 3200ll << -40 << 3200 * 1000ll << 3160 * 1000ll << 0 << 500ll;
    QTest::newRow("presented a frame later")
        << 0 << 100ll << 16667 << 100 * 1000ll << 16767 * 1000ll << 0 << 500ll;
    QTest::newRow("drawn before the repaint began: the frame before")
        << 0 << -21000ll << -40 << -1ll << -1ll << 1 << 500ll;
    QTest::newRow("an answer for the frame before")
        << -1 << 3200ll << 0 << -1ll << -1ll << 0 << 500ll;
    // Its pictures may have been shown a frame before the counter said they were done.
    QTest::newRow("a repaint over the limit: answered, but no onset")
        << 0 << 21000ll << -40 << -1ll << -1ll << 0 << 6800ll;
    QTest::newRow("a repaint just within it")
        << 0 << 3200ll << 0 << 3200 * 1000ll << -1ll << 0 << 2000ll;
  }
  void odpoved() {
    QFETCH(int, snimek);
    QFETCH(qint64, vykresleno);
    QFETCH(int, posun);
    QFETCH(qint64, zacatek);
    QFETCH(qint64, prezentovano);
    QFETCH(int, nezodpovezeno);
    QFETCH(qint64, kresleni);
    TSynchronizace s;
    s.NejdeleKresleni(2 * kMs);
    const qint64 t0 = 5000 * kMs;
    s.Zacni(t0 - 750 * kMs);
    const qint64 predchozi = s.Dokonci(t0 - 750 * kMs + 500000);
    QVERIFY(s.Vykresleno(predchozi, (t0 - 749 * kMs) / 1000));
    s.Zacni(t0);
    const qint64 tento = s.Dokonci(t0 + kresleni * 1000);
    const qint64 hodnota = snimek == 0 ? tento : predchozi;
    const auto z = s.Vykresleno(hodnota, t0 / 1000 + vykresleno);
    QCOMPARE(z.value_or(-1), zacatek == -1 ? -1 : t0 + zacatek);
    const auto p = s.Casovani(hodnota, posun);
    QCOMPARE(p.value_or(-1), prezentovano == -1 ? -1 : t0 + prezentovano);
    QCOMPARE(s.Nezodpovezeno(), nezodpovezeno);
    // Any answer again changes nothing.
    QVERIFY(!s.Vykresleno(hodnota, t0 / 1000 + vykresleno));
  }

  // The counter: odd while a frame is drawn, a multiple of 4 once drawn, always growing, at
  // least what the window manager asked for, and carried across its 32-bit halves.
  void citac_data() {
    QTest::addColumn<qint64>("pozadavek");
    QTest::newRow("from zero") << -1ll;
    QTest::newRow("after a resize request") << 240ll;
    QTest::newRow("request of an odd value") << 1001ll;
    QTest::newRow("across the low half's wrap") << 0xfffffff0ll;
    QTest::newRow("far up") << (1ll << 40) + 6;
  }
  void citac() {
    QFETCH(qint64, pozadavek);
    TSynchronizace s;
    qint64 posledni = -1;
    if (pozadavek >= 0) {
      s.Pozadavek(pozadavek);
      const auto v = s.Odpovez();
      QVERIFY(v);
      QVERIFY(*v >= pozadavek);
      QCOMPARE(*v % 2, 0);
      QVERIFY(!s.Odpovez());  // answered once
      posledni = *v;
    }
    for (int i = 0; i < 6; ++i) {
      const qint64 a = s.Zacni(i * 750 * kMs);
      const qint64 b = s.Dokonci(0);
      QCOMPARE(a % 2, 1);
      QCOMPARE(b % 4, 0);
      QVERIFY(a > posledni);
      QVERIFY(b > a);
      posledni = b;
      // The answer as a client message carries it: low half, then high half.
      const auto u = static_cast<quint64>(b);
      const auto zacatek = s.Vykresleno(
          Slozene(static_cast<quint32>(u), static_cast<quint32>(u >> 32)), i * 750 * 1000 + 5000);
      QCOMPARE(zacatek.value_or(-1), (i * 750 + 5) * kMs);
    }
  }

  // A request during a measurement: the next throw's frame answers it too.
  void pozadavekMeziHody() {
    TSynchronizace s;
    s.Zacni(0);
    const qint64 a = s.Dokonci(0);
    s.Pozadavek(a + 240);
    QVERIFY(s.Zacni(kMs) > a + 240);
    QVERIFY(s.Dokonci(0) >= a + 240);
    QVERIFY(!s.Odpovez());
  }

  // A compositor that stops answering: the count the route gives up on.
  void nezodpovezeneSnimky() {
    TSynchronizace s;
    qint64 v = 0;
    for (int i = 0; i < 4; ++i) {
      s.Zacni(i * kMs);
      v = s.Dokonci(0);
      QCOMPARE(s.Nezodpovezeno(), i);
    }
    s.Zacni(10 * kMs);
    const qint64 w = s.Dokonci(0);
    QVERIFY(!s.Vykresleno(v, 11 * 1000));  // late: for a throw no longer on show
    QVERIFY(s.Vykresleno(w, 11 * 1000));
    QCOMPARE(s.Nezodpovezeno(), 0);
  }

  // A new compositor: what the one before left unanswered, the latest throw too, counts no
  // more, so its first frames are not taken for silence.
  void novyKompozitor() {
    TSynchronizace s;
    for (int i = 0; i < 4; ++i) {
      s.Zacni(i * kMs);
      s.Dokonci(0);
    }
    QCOMPARE(s.Nezodpovezeno(), 3);
    s.Zapomen();
    QCOMPARE(s.Nezodpovezeno(), 0);
    s.Zacni(10 * kMs);
    const qint64 v = s.Dokonci(0);
    QCOMPARE(s.Nezodpovezeno(), 0);
    QVERIFY(s.Vykresleno(v, 11 * 1000));
  }
};

QTEST_GUILESS_MAIN(TestZacatky)
#include "test_zacatky.moc"
