// SPDX-License-Identifier: MIT
// The stand-ins for the platform: tick counter, generator, texts, bitmap and canvas.
#include <QtTest>

#include <ctime>
#include <set>

#include "Bitmapa.h"
#include "Nahoda.h"
#include "Razitka.h"
#include "Text.h"
#include "Tiky.h"

using namespace zorvan;

namespace {

// Pixels as text, '#' black, for fixtures that show the fault at a glance.
QStringList Obraz(const TBitmap& b) {
  QStringList radky;
  for (int y = 0; y < b.Height(); ++y) {
    QString r;
    for (int x = 0; x < b.Width(); ++x) r += b.Cerny(x, y) ? '#' : '.';
    radky << r;
  }
  return radky;
}

TBitmap Prazdna(int w, int h) {
  TBitmap b;
  b.SetWidth(w);
  b.SetHeight(h);
  return b;
}

}  // namespace

class TestPlatform : public QObject {
  Q_OBJECT

 private slots:
  void hodinyJsouMonotonniMilisekundy() {
    TSystemoveHodiny h;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto cekano = static_cast<std::uint32_t>(ts.tv_sec * 1000ull + ts.tv_nsec / 1000000);
    const std::uint32_t a = h.GetTickCount();
    QVERIFY(a - cekano <= 5u);
    std::uint32_t predchozi = a;
    for (int i = 0; i < 100000; ++i) {
      const std::uint32_t t = h.GetTickCount();
      QVERIFY(t - predchozi < 0x80000000u);
      predchozi = t;
    }
  }

  // Another clock read now, brought onto the tick clock, agrees with the tick counter.
  void souhraSkutecnychHodin_data() {
    QTest::addColumn<int>("hodiny");
    QTest::newRow("monotonic") << int(CLOCK_MONOTONIC);
    QTest::newRow("monotonic raw") << int(CLOCK_MONOTONIC_RAW);
    QTest::newRow("realtime") << int(CLOCK_REALTIME);
    QTest::newRow("boottime") << int(CLOCK_BOOTTIME);
  }
  void souhraSkutecnychHodin() {
    QFETCH(int, hodiny);
    TSystemoveHodiny tiky;
    const auto souhra = CtiSouhru(hodiny);
    QVERIFY(souhra);
    const std::uint32_t t = TikyZNs(NaMonotonni(souhra->Cizi, hodiny, *souhra));
    QVERIFY2(tiky.GetTickCount() - t <= 2u, qPrintable(QString::number(tiky.GetTickCount() - t)));
  }

  // The clock of the input events is found once: a sequence of events, each with the stamp, the
  // tick and the wall clock's ms read at its handling, and the tick time trusted (-1: none).
  void razitkaUdalosti_data() {
    QTest::addColumn<QList<qint64>>("udalosti");  // stamp, tick, wall clock, result; ...
    const qint64 r = 0x70000000;
    QTest::newRow("monotonic") << QList<qint64>{5290, 5300, r, 5290, 5300, 5300, r, 5300};
    QTest::newRow("future, then a second old, then 999 ms old")
        << QList<qint64>{5301, 5300, r, -1, 4300, 5300, r, -1, 4301, 5300, r, 4301};
    // Once the clock is known, age does not matter: a stopped program handles its keys late.
    QTest::newRow("monotonic found, then ten seconds old, then in the future")
        << QList<qint64>{5290, 5300, r, 5290, 5330, 16300, r, 5330, 16301, 16300, r, -1};
    QTest::newRow("wall clock found, then ten seconds old")
        << QList<qint64>{r - 20, 5300, r, 5280, r + 30, 15400, r + 10100, 5330};
    QTest::newRow("0, X's CurrentTime, is no stamp")
        << QList<qint64>{0, 500, r, -1, 0, 500, 0, -1, 490, 500, r, 490, 0, 500, r, -1};
    QTest::newRow("across the wrap")
        << QList<qint64>{0xFFFFFFF0ll, 0x20, r, 0xFFFFFFF0ll, 0x10, 0x20, r, 0x10};
    QTest::newRow("wider than 32 bits") << QList<qint64>{0x100001464ll, 5300, r, -1};
    QTest::newRow("wall clock") << QList<qint64>{r - 20,  5300, r,       5280,
                                                 r + 490, 5800, r + 500, 5790};
    QTest::newRow("wall clock across its wrap") << QList<qint64>{0xFFFFFFFEll, 5300, 3, 5295};
    // Once the clock is known, a stamp that fits only the other one is not trusted: after the
    // tick, or weeks old on the known clock, which no throw of a measurement is (the
    // measurement then reads the tick).
    QTest::newRow("monotonic found, wall clock stamp")
        << QList<qint64>{5290, 5300, r, 5290, r - 5, 5400, r, -1};
    QTest::newRow("wall clock found, monotonic stamp") << QList<qint64>{
        r - 20, 5300, r, 5280, 5390, 5400, r + 100, (5400 - (r + 100 - 5390)) & 0xFFFFFFFF};
    // A stamp that fits neither (Qt's own synthetic events count from the program's start)
    // decides nothing.
    QTest::newRow("neither, then monotonic") << QList<qint64>{17, 5300, r, -1, 5390, 5400, r, 5390};
  }
  void razitkaUdalosti() {
    QFETCH(QList<qint64>, udalosti);
    TRazitkaUdalosti razitka;
    for (qsizetype i = 0; i + 3 < udalosti.size(); i += 4) {
      const auto cas = razitka.NaTiky(std::uint64_t(udalosti[i]), std::uint32_t(udalosti[i + 1]),
                                      std::uint32_t(udalosti[i + 2]));
      QCOMPARE(cas ? qint64(*cas) : -1, udalosti[i + 3]);
    }
  }

  // The clock learnt before the first confirmation: stamps seen only (an input event of any
  // kind, the X server's answer; stamp, tick and wall clock at their handling), then a key
  // pressed two seconds before its handling, as by a program stopped across it.
  void hodinyPredKlavesou_data() {
    QTest::addColumn<QList<qint64>>("videno");   // stamp, tick, wall clock; ...
    QTest::addColumn<bool>("znamy");             // the clock known after them
    QTest::addColumn<QList<qint64>>("klavesa");  // stamp, tick, wall clock
    QTest::addColumn<qint64>("cas");             // the key's tick time, -1: none
    const qint64 r = 0x70000000;
    const QList<qint64> monotonni{5400, 7400, r + 2100};
    const QList<qint64> realne{r + 100, 7400, r + 2100};
    QTest::newRow("nothing seen") << QList<qint64>{} << false << monotonni << -1ll;
    QTest::newRow("a click 5 ms old")
        << QList<qint64>{5295, 5300, r} << true << monotonni << 5400ll;
    QTest::newRow("the X server's answer, 0 ms old")
        << QList<qint64>{5300, 5300, r} << true << monotonni << 5400ll;
    QTest::newRow("a click 999 ms old")
        << QList<qint64>{4301, 5300, r} << true << monotonni << 5400ll;
    QTest::newRow("a click on the wall clock")
        << QList<qint64>{r - 5, 5300, r} << true << realne << 5400ll;
    // The clock first known holds: a key on the other one is not trusted.
    QTest::newRow("a monotonic click, a wall clock key, a wall clock click after")
        << QList<qint64>{5295, 5300, r, r + 5, 5310, r + 10} << true << realne << -1ll;
    // Nothing that fits no clock, or not freshly, decides it.
    QTest::newRow("a click a second old")
        << QList<qint64>{4300, 5300, r} << false << monotonni << -1ll;
    QTest::newRow("a stamp after the tick")
        << QList<qint64>{5301, 5300, r} << false << monotonni << -1ll;
    QTest::newRow("0, no stamp") << QList<qint64>{0, 5300, r} << false << monotonni << -1ll;
    QTest::newRow("wider than 32 bits")
        << QList<qint64>{0x1000014B4ll, 5300, r} << false << monotonni << -1ll;
    QTest::newRow("Qt's own count from the start, then a fresh click")
        << QList<qint64>{17, 5300, r, 5299, 5300, r} << true << monotonni << 5400ll;
  }
  void hodinyPredKlavesou() {
    QFETCH(QList<qint64>, videno);
    QFETCH(QList<qint64>, klavesa);
    TRazitkaUdalosti razitka;
    bool znamy = false;
    for (qsizetype i = 0; i + 2 < videno.size(); i += 3)
      znamy = razitka.Poznej(std::uint64_t(videno[i]), std::uint32_t(videno[i + 1]),
                             std::uint32_t(videno[i + 2]));
    QTEST(znamy, "znamy");
    const auto cas = razitka.NaTiky(std::uint64_t(klavesa[0]), std::uint32_t(klavesa[1]),
                                    std::uint32_t(klavesa[2]));
    QTEST(cas ? qint64(*cas) : -1, "cas");
  }

  // The published first outputs of xoshiro256** from the state {1, 2, 3, 4}, top 31 bits.
  void xoshiroReferencni() {
    TXoshiro g({1, 2, 3, 4});
    const std::uint64_t ref[] = {11520ull,
                                 0ull,
                                 1509978240ull,
                                 1215971899390074240ull,
                                 1216172134540287360ull,
                                 607988272756665600ull,
                                 16172922978634559625ull,
                                 8476171486693032832ull};
    for (auto r : ref) QCOMPARE(g.Lrand(), static_cast<std::int32_t>(r >> 33));
  }

  void generatorNezapornyARovnomerny() {
    TXoshiro g({0x1234, 0x5678, 0x9abc, 0xdef0});
    int pocty[6] = {};
    const int n = 600000;
    for (int i = 0; i < n; ++i) {
      const std::int32_t v = g.Lrand();
      QVERIFY(v >= 0);
      ++pocty[v % 6];
    }
    double chi2 = 0;
    for (int p : pocty) chi2 += (p - n / 6.0) * (p - n / 6.0) / (n / 6.0);
    QVERIFY2(chi2 < 20.5, qPrintable(QString::number(chi2)));  // p = 0.001 at 5 degrees
  }

  void entropieDavaRuzneRady() {
    std::set<std::int32_t> prvni;
    for (int i = 0; i < 8; ++i) {
      auto g = TXoshiro::ZEntropie();
      prvni.insert(g.Lrand());
    }
    QVERIFY(prvni.size() >= 7);
    TXoshiro nulovy({0, 0, 0, 0});
    QVERIFY(nulovy.Lrand() != nulovy.Lrand());
  }

  void utf8() {
    const std::u16string cesky = u"Měření reakční doby ŘŽ \U0001F3B2";
    QCOMPARE(ZUtf8(NaUtf8(cesky)), cesky);
    QCOMPARE(NaUtf8(u"ř"), std::string("\xC5\x99"));
    QCOMPARE(NaUtf8(std::u16string(1, char16_t(0xD800))), std::string("\xEF\xBF\xBD"));
    QCOMPARE(ZUtf8("a\xFF"
                   "b"),
             std::u16string(u"a\uFFFDb"));
    QCOMPARE(ZUtf8("\xC0\x80"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
  }

  void formatI_data() {
    QTest::addColumn<int>("hodnota");
    QTest::addColumn<QString>("pripona");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 ms") << 0 << " ms"
                          << "0 ms";
    QTest::newRow("412 ms") << 412 << " ms"
                            << "412 ms";
    QTest::newRow("min") << std::numeric_limits<int>::min() << " ms"
                         << "-2147483648 ms";
    QTest::newRow("max") << std::numeric_limits<int>::max() << ""
                         << "2147483647";
    QTest::newRow("truncated") << -2147483647 << " ms and more"
                               << "-2147483647 ms ";
  }
  void formatI() {
    QFETCH(int, hodnota);
    QFETCH(QString, pripona);
    TTextBuf buf;
    buf.fill('x');
    const QByteArray p = pripona.toLatin1();
    const std::size_t n = FormatI(buf, hodnota, {p.data(), static_cast<std::size_t>(p.size())});
    QTEST(QString::fromLatin1(buf.data(), static_cast<qsizetype>(n)), "text");
    QCOMPARE(buf[n], '\0');
  }

  // Right and bottom edges excluded; the rim takes the pen, the inside the brush.
  void elipsa() {
    TBitmap b = Prazdna(8, 7);
    b.Canvas().Ellipse(1, 1, 7, 6);
    QCOMPARE(Obraz(b), (QStringList{"........", "..####..", ".#....#.", ".#....#.", ".#....#.",
                                    "..####..", "........"}));
    b.Canvas().Brush.Color = clBlack;
    b.Canvas().Ellipse(7, 6, 1, 1);  // corners in either order
    QCOMPARE(Obraz(b)[3], QString(".######."));
    TBitmap prazdna = Prazdna(4, 4);
    prazdna.Canvas().Ellipse(1, 1, 1, 3);
    QCOMPARE(Obraz(prazdna), Obraz(Prazdna(4, 4)));
  }

  void vyplnHranici() {
    // A ring with a diagonal gap at the top right: a 4-connected fill does not leak through it.
    TBitmap b = Prazdna(7, 6);
    const QStringList kresba = {"###....", "#.#....", "#..#...", "#..#...", "####...", "......."};
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) b.Nastav(x, y, kresba[y][x] == '#');
    TBitmap kopie = b;
    b.Canvas().Brush.Color = clBlack;
    b.Canvas().FloodFill(1, 2, clBlack, fsBorder);
    QCOMPARE(Obraz(b),
             (QStringList{"###....", "###....", "####...", "####...", "####...", "......."}));
    kopie.Canvas().Brush.Color = clBlack;
    kopie.Canvas().FloodFill(0, 0, clBlack, fsBorder);  // on the border: nothing
    QCOMPARE(Obraz(kopie), kresba);
  }

  void vyplnPlochy() {
    TBitmap b = Prazdna(5, 3);
    const QStringList kresba = {"##...", "..#..", "##..."};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) b.Nastav(x, y, kresba[y][x] == '#');
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FloodFill(0, 0, clBlack, fsSurface);  // only the black area holding (0, 0)
    QCOMPARE(Obraz(b), (QStringList{".....", "..#..", "##..."}));
    b.Canvas().FloodFill(4, 0, clBlack, fsSurface);  // (4, 0) is white: nothing
    QCOMPARE(Obraz(b), (QStringList{".....", "..#..", "##..."}));
  }

  void bitmapa() {
    TBitmap b = Prazdna(3, 2);
    QVERIFY(!b.HasCanvas());
    QCOMPARE(Obraz(b), (QStringList{"...", "..."}));
    b.Nastav(2, 1, true);
    b.SetWidth(10);  // grows white, keeps what was drawn
    QCOMPARE(Obraz(b), (QStringList{"..........", "..#......."}));
    QCOMPARE(b.Pixel(2, 1), clBlack);
    QCOMPARE(b.Pixel(99, 1), clWhite);
    QVERIFY(TBitmap::JeCerna(clRed));  // dark colours go black, light ones white
    QVERIFY(!TBitmap::JeCerna(0xC0C0C0));
  }
};

QTEST_APPLESS_MAIN(TestPlatform)
#include "test_platform.moc"
