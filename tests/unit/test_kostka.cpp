// SPDX-License-Identifier: MIT
// Die faces, measured on their pixels.
#include <QtTest>

#include "Kostka.h"

using namespace zorvan;

namespace {

// Box, coordinate sums and pixel count of one connected region. The bounds start inverted, so the
// first pixel added sets all four of them.
struct TOblast {
  int MinX = 1 << 30, MinY = 1 << 30, MaxX = -1, MaxY = -1;
  long SumX = 0, SumY = 0, Pocet = 0;
};

// 8-connected black regions.
std::vector<TOblast> Oblasti(const TBitmap& b) {
  std::vector<TOblast> ven;
  std::vector<bool> videno(static_cast<std::size_t>(b.Width()) * b.Height());
  for (int y0 = 0; y0 < b.Height(); ++y0)
    for (int x0 = 0; x0 < b.Width(); ++x0) {
      // Scanning row by row, each black pixel not yet seen starts a new region, which the stack
      // below then gathers completely.
      if (!b.Cerny(x0, y0) || videno[y0 * b.Width() + x0]) continue;
      TOblast o;
      std::vector<std::pair<int, int>> z{{x0, y0}};
      // Marked when pushed, not when popped: a pixel reached from several neighbours would
      // otherwise be stacked and counted more than once.
      videno[y0 * b.Width() + x0] = true;
      while (!z.empty()) {
        auto [x, y] = z.back();
        z.pop_back();
        o.MinX = std::min(o.MinX, x), o.MaxX = std::max(o.MaxX, x);
        o.MinY = std::min(o.MinY, y), o.MaxY = std::max(o.MaxY, y);
        o.SumX += x, o.SumY += y, ++o.Pocet;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // This test must come before the index is computed: nx = -1 would otherwise land on
            // the last pixel of the row above.
            if (nx < 0 || ny < 0 || nx >= b.Width() || ny >= b.Height()) continue;
            if (!b.Cerny(nx, ny) || videno[ny * b.Width() + nx]) continue;
            videno[ny * b.Width() + nx] = true;
            z.emplace_back(nx, ny);
          }
      }
      ven.push_back(o);
    }
  return ven;
}

}  // namespace

class TestKostka : public QObject {
  Q_OBJECT

 private slots:
  void steny_data() {
    QTest::addColumn<int>("hodnota");
    QTest::addColumn<QList<QPoint>>("oka");
    // With a radius of 15 the discs span 22..51, 59..88 and 96..125, so seven white pixels keep
    // neighbours from merging into one region.
    const int a = 37, b = 74, c = 111;
    QTest::newRow("1") << 1 << QList<QPoint>{{b, b}};
    QTest::newRow("2") << 2 << QList<QPoint>{{c, a}, {a, c}};
    QTest::newRow("3") << 3 << QList<QPoint>{{c, a}, {b, b}, {a, c}};
    QTest::newRow("4") << 4 << QList<QPoint>{{a, a}, {c, a}, {a, c}, {c, c}};
    QTest::newRow("5") << 5 << QList<QPoint>{{a, a}, {c, a}, {b, b}, {a, c}, {c, c}};
    QTest::newRow("6") << 6 << QList<QPoint>{{a, a}, {c, a}, {a, b}, {c, b}, {a, c}, {c, c}};
  }
  // Face v: exactly v discs, each filling the box centre ± 15 with the right and bottom
  // edges left out, and nothing black anywhere else.
  void steny() {
    QFETCH(int, hodnota);
    QFETCH(QList<QPoint>, oka);
    const TKostka k(hodnota, 150);
    QCOMPARE(k.Width(), 150);
    QCOMPARE(k.Height(), 150);
    const auto oblasti = Oblasti(k);
    QCOMPARE(int(oblasti.size()), hodnota);
    for (const auto& o : oblasti) {
      // The + 1 makes up for the excluded right and bottom edges: a disc over 22..51 gives (22 +
      // 51 + 1) / 2 = 37.
      const QPoint stred((o.MinX + o.MaxX + 1) / 2, (o.MinY + o.MaxY + 1) / 2);
      QVERIFY2(oka.contains(stred),
               qPrintable(QStringLiteral("%1,%2").arg(stred.x()).arg(stred.y())));
      QCOMPARE(o.MinX, stred.x() - 15);
      QCOMPARE(o.MaxX, stred.x() + 14);
      QCOMPARE(o.MinY, stred.y() - 15);
      QCOMPARE(o.MaxY, stred.y() + 14);
      // A solid disc: close to pi r^2 and symmetric about the box centre.
      QVERIFY(std::abs(o.Pocet - 707) < 20);
      // The mean of the columns lies half a pixel before the centre, 36.5 for 37. Doubling both
      // sides keeps the comparison exact in integers.
      QCOMPARE(o.SumX * 2, (2L * stred.x() - 1) * o.Pocet);
      QCOMPARE(o.SumY * 2, (2L * stred.y() - 1) * o.Pocet);
      // Each expected centre can be matched once only, so a second region with the same centre
      // fails the lookup above.
      oka.removeOne(stred);
    }
    QVERIFY(oka.isEmpty());
  }

  void stetecVracen() {
    TKostka k(5, 150);
    QVERIFY(k.HasCanvas());
    QCOMPARE(k.Canvas().Brush.Color, clWhite);
  }

  // Values just outside 1 to 6, and a negative one, still give a bitmap of full size, but with no
  // black pixel and no canvas.
  void prazdne_data() {
    QTest::addColumn<int>("hodnota");
    QTest::newRow("0") << 0;
    QTest::newRow("7") << 7;
    QTest::newRow("-1") << -1;
  }
  void prazdne() {
    QFETCH(int, hodnota);
    const TKostka k(hodnota, 150);
    QCOMPARE(k.Width(), 150);
    QCOMPARE(k.Height(), 150);
    QVERIFY(!k.HasCanvas());
    QVERIFY(Oblasti(k).empty());
  }

  // A copy through the base class takes the pixels and leaves the canvas behind.
  void kopie() {
    const TKostka k(6, 150);
    TBitmap kopie;
    kopie = k;
    QCOMPARE(Oblasti(kopie).size(), std::size_t{6});
    QVERIFY(!kopie.HasCanvas());
  }
};

QTEST_APPLESS_MAIN(TestKostka)
#include "test_kostka.moc"
