// SPDX-License-Identifier: MIT
// The desktop layer on its own, without a window: the throw timer, the clock of the input
// stamps, the titles in GNOME's frame.
#include <QtTest>

#include <ctime>

#include "Casovac.h"
#include "Dvojnici.h"
#include "HodinyVstupu.h"
#include "wayland/Ramecek.h"

using namespace zorvan;

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
  // On while on goes on unchanged, on from off waits a full interval, off leaves no stale tick.
  void casovac() {
    TCasovac c;
    c.SetInterval(10000);
    QCOMPARE(c.Zbyva(), 0);
    c.SetEnabled(true);
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < 3000000) {
    }
    const std::int64_t r1 = c.Zbyva();
    QVERIFY(r1 > 0 && r1 <= 9997000);
    c.SetEnabled(true);
    QVERIFY(c.Zbyva() <= r1);
    c.SetEnabled(false);
    QCOMPARE(c.Zbyva(), 0);
    // A whole interval from the switch-on, less only the time the test took to read it back.
    QElapsedTimer zapnuto;
    zapnuto.start();
    c.SetEnabled(true);
    const std::int64_t r2 = c.Zbyva();
    QVERIFY2(r2 >= 10000000 - zapnuto.nsecsElapsed() / 1000 - 1, qPrintable(QString::number(r2)));

    int tiku = 0;
    connect(&c, &TCasovac::OnTimer, this, [&] {
      if (++tiku == 3) c.SetEnabled(false);
    });
    c.SetInterval(2);
    QTRY_COMPARE_WITH_TIMEOUT(tiku, 3, 10000);
    QTest::qWait(20);
    QCOMPARE(tiku, 3);
  }

  // With the compositor's frames on a steady clock (three in a row), the tick comes half a
  // frame before the frame nearest its due time; with one frame off their period, when it is
  // due. Due is 750 ms after the switch-on, whenever the test got to make it: the clock is read
  // around each step, and the test only knows the times between those reads.
  void casovacNaSnimcich_data() {
    QTest::addColumn<qint64>("odchylka");  // of the earlier frame from whole periods, ns
    QTest::addColumn<bool>("naSnimku");    // half a frame before a frame, not when due
    QTest::newRow("frames on their period") << 0ll << true;
    QTest::newRow("frames off their period") << 8000000ll << false;
  }
  void casovacNaSnimcich() {
    QFETCH(qint64, odchylka);
    QFETCH(bool, naSnimku);
    const auto ted = [] {
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    const std::int64_t r = 16666667, interval = 750000000;
    const std::int64_t snimek = ted() - 3000000;  // due 753 ms after it: nearest is frame 45
    TCasovac c;
    c.SetInterval(750);
    c.Snimky(TMrizka{snimek - 55 * r, r});
    c.Snimky(TMrizka{snimek - 10 * r + odchylka, r});
    c.Snimky(TMrizka{snimek, r});
    const std::int64_t zapnuti0 = ted();
    c.SetEnabled(true);
    const std::int64_t zapnuti1 = ted();
    const std::int64_t zbyva = c.Zbyva() * 1000;  // read at a time between zapnuti1 and cteni
    const std::int64_t cteni = ted();
    // The frame nearest a due time, and when the tick may come by the rule.
    const auto nejblizsi = [&](std::int64_t t) { return snimek + (t - snimek + r / 2) / r * r; };
    const std::int64_t od = naSnimku ? nejblizsi(zapnuti0 + interval) - r / 2 : zapnuti0 + interval;
    const std::int64_t az = naSnimku ? nejblizsi(zapnuti1 + interval) - r / 2 : zapnuti1 + interval;
    const std::int64_t prislo = zapnuti1 + zbyva, nejpozdeji = cteni + zbyva + 1000;
    QVERIFY2(prislo <= az && od <= nejpozdeji,
             qPrintable(QStringLiteral("armed for %1..%2 ns after the switch-on, due %3..%4")
                            .arg(prislo - zapnuti0)
                            .arg(nejpozdeji - zapnuti0)
                            .arg(od - zapnuti0)
                            .arg(az - zapnuti0)));
  }

  // Every kind of input event, to any object, tells the clock by a fresh stamp, before any key
  // of the measurement: the clock is then known (a stale key's stamp counts) or not.
  void hodinyVstupu_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<qint64>("stari");  // of the stamp at its handling, ms; -1: no stamp
    QTest::addColumn<bool>("znamy");
    QTest::newRow("a mouse press") << int(QEvent::MouseButtonPress) << 3ll << true;
    QTest::newRow("a mouse release") << int(QEvent::MouseButtonRelease) << 0ll << true;
    QTest::newRow("a pointer move") << int(QEvent::MouseMove) << 999ll << true;
    QTest::newRow("a key press") << int(QEvent::KeyPress) << 3ll << true;
    QTest::newRow("a key release") << int(QEvent::KeyRelease) << 3ll << true;
    QTest::newRow("a wheel turn") << int(QEvent::Wheel) << 3ll << true;
    QTest::newRow("a mouse press a second old") << int(QEvent::MouseButtonPress) << 1000ll << false;
    QTest::newRow("a key press with no stamp") << int(QEvent::KeyPress) << -1ll << false;
  }
  void hodinyVstupu() {
    QFETCH(int, typ);
    QFETCH(qint64, stari);
    QFETCH(bool, znamy);
    TRucniHodiny hodiny;
    hodiny.Ted = 50000;
    const THodinyVstupu hodinyVstupu(hodiny);
    QObject cil;
    const QPointF bod(5, 5);
    std::unique_ptr<QInputEvent> u;
    switch (QEvent::Type(typ)) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        u = std::make_unique<QKeyEvent>(QEvent::Type(typ), Qt::Key_A, Qt::NoModifier, "a");
        break;
      case QEvent::Wheel:
        u = std::make_unique<QWheelEvent>(bod, bod, QPoint(), QPoint(0, 120), Qt::NoButton,
                                          Qt::NoModifier, Qt::NoScrollPhase, false);
        break;
      default:
        u = std::make_unique<QMouseEvent>(QEvent::Type(typ), bod, bod, Qt::LeftButton,
                                          Qt::LeftButton, Qt::NoModifier);
    }
    u->setTimestamp(stari < 0 ? 0 : ulong(hodiny.Ted - stari));
    QCoreApplication::sendEvent(&cil, u.get());
    // A key pressed after it while the program was stopped, and handled ten seconds later.
    const auto klavesa = hodiny.CasUdalosti(hodiny.Ted + 100, hodiny.Ted + 10100);
    QCOMPARE(klavesa.has_value(), znamy);
  }
  // GNOME's button layout as adwaita's bar reads it: the side with the close box, the farthest
  // button counted from that edge, whatever other names take a place.
  void tlacitkaRamecku_data() {
    QTest::addColumn<QString>("rozvrzeni");
    QTest::addColumn<bool>("vlevo");
    QTest::addColumn<int>("nejdal");
    QTest::newRow("GNOME's own") << "appmenu:close" << false << 1;
    QTest::newRow("all three on the right") << "appmenu:minimize,maximize,close" << false << 3;
    QTest::newRow("all three on the left") << "close,minimize,maximize:" << true << 3;
    QTest::newRow("a spacer beyond the close box") << ":spacer,close" << false << 1;
    QTest::newRow("a spacer before it") << ":close,spacer" << false << 2;
    QTest::newRow("minimise alone on the left") << "minimize:close" << false << 1;
    QTest::newRow("no buttons") << "appmenu:" << false << 0;
    QTest::newRow("no colon: the layout before") << "close,minimize" << true << 2;
  }
  void tlacitkaRamecku() {
    QFETCH(QString, rozvrzeni);
    QFETCH(bool, vlevo);
    QFETCH(int, nejdal);
    const TTlacitkaRamecku t = RozvrzeniTlacitek(rozvrzeni, {true, 2});
    QCOMPARE(t.Vlevo, vlevo);
    QCOMPARE(t.Nejdal, nejdal);
  }

  // A title the bar has room for stays whole; a longer one is cut and ended with an ellipsis.
  // The room: the window's width less the frame's buttons, and less again where the bar centres
  // the title on itself, which puts it nearer the buttons on the right.
  void titulekDoRamecku_data() {
    QTest::addColumn<QString>("titulek");
    QTest::addColumn<int>("sirka");
    QTest::addColumn<QString>("rozvrzeni");
    QTest::addColumn<bool>("cely");
    const QString dlouhy = QStringLiteral("Nastavení funkční klávesy");
    QTest::newRow("short, narrow") << "O programu" << 248 << "appmenu:close" << true;
    QTest::newRow("long, narrow") << dlouhy << 248 << "appmenu:close" << false;
    QTest::newRow("long, wide") << dlouhy << 600 << "appmenu:close" << true;
    QTest::newRow("long, three buttons")
        << dlouhy << 330 << "appmenu:minimize,maximize,close" << false;
    QTest::newRow("long, the close box alone") << dlouhy << 330 << "appmenu:close" << true;
    QTest::newRow("long, three on the left")
        << dlouhy << 330 << "close,minimize,maximize:" << false;
    QTest::newRow("long, close on the left") << dlouhy << 330 << "close:" << true;
    QTest::newRow("long, no buttons") << dlouhy << 248 << "appmenu:" << true;
    QTest::newRow("room for nothing") << dlouhy << 60 << "appmenu:close" << false;
  }
  void titulekDoRamecku() {
    QFETCH(QString, titulek);
    QFETCH(int, sirka);
    QFETCH(QString, rozvrzeni);
    QFETCH(bool, cely);
    QFont pismo(QStringLiteral("Cantarell"), 10);
    pismo.setBold(true);
    const QString t =
        TitulekDoRamecku(titulek, sirka, false, RozvrzeniTlacitek(rozvrzeni), pismo, QFont());
    if (cely) {
      QCOMPARE(t, titulek);
    } else {
      QVERIFY2(t.endsWith(u'…') && titulek.startsWith(t.chopped(1)) && t.size() <= titulek.size(),
               qPrintable(t));
      // Never more than the whole title would have taken.
      QVERIFY(QFontMetricsF(pismo).horizontalAdvance(t) <
              QFontMetricsF(pismo).horizontalAdvance(titulek));
    }
  }
};

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
