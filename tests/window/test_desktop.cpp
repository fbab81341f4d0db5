// SPDX-License-Identifier: MIT
// The desktop layer on its own, without a window: the throw timer.
#include <QtTest>

#include <ctime>

#include "Casovac.h"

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
    c.SetEnabled(true);
    QVERIFY(c.Zbyva() > r1);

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
  // due.
  void casovacNaSnimcich_data() {
    QTest::addColumn<qint64>("odchylka");   // of the earlier frame from whole periods, ns
    QTest::addColumn<qint64>("nastaveno");  // µs until the tick, as set
    QTest::newRow("frames on their period") << 0ll << 738667ll;
    QTest::newRow("frames off their period") << 8000000ll << 750000ll;
  }
  void casovacNaSnimcich() {
    QFETCH(qint64, odchylka);
    const std::int64_t r = 16666667;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::int64_t ted = std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    const std::int64_t snimek = ted - 3000000;  // the due time is 753 ms after it: 45 frames
    TCasovac c;
    c.SetInterval(750);
    c.Snimky(TMrizka{snimek - 55 * r, r});
    c.Snimky(TMrizka{snimek - 10 * r + odchylka, r});
    c.Snimky(TMrizka{snimek, r});
    c.SetEnabled(true);
    const std::int64_t zbyva = c.Zbyva();
    QFETCH(qint64, nastaveno);
    // Only the time since `ted` was read has gone.
    QVERIFY2(zbyva <= nastaveno && zbyva > nastaveno - 5000, qPrintable(QString::number(zbyva)));
  }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "test_desktop.moc"
