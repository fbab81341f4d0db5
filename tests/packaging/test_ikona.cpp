// SPDX-License-Identifier: MIT
// The application icon, checked pixel by pixel: the bitmap as committed, and the SVG rendered.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

constexpr int Rozmer = 32;

// Top-left corners of the 8 x 8 boxes the three pips fill, top right to bottom left.
constexpr QPoint Oka[] = {{21, 3}, {12, 12}, {3, 21}};

// The die showing three: a black 1-pixel frame, and a pixel is in a pip when its centre lies
// inside the circle inscribed in the pip's box.
bool MaBytCerny(int x, int y) {
  if (x == 0 || y == 0 || x == Rozmer - 1 || y == Rozmer - 1) return true;
  for (const QPoint& o : Oka) {
    const double dx = x + 0.5 - (o.x() + 4), dy = y + 0.5 - (o.y() + 4);
    if (dx * dx + dy * dy < 16) return true;
  }
  return false;
}

QString Cesta(const char* relativni) {
  return QStringLiteral(ZORVAN_PACKAGING_DIR "/") + QLatin1String(relativni);
}

// The SVG drawn ten times larger, read at each icon pixel's centre; a grey sample there stays
// grey, so an edge that misses the grid shows up as a third colour, and a see-through one as an
// alpha channel.
QImage VzorkySvg() {
  constexpr int k = 10;
  QSvgRenderer svg(Cesta("icons/scalable/cz.zorvan.Zorvan.svg"));
  if (!svg.isValid() || svg.viewBox() != QRect(0, 0, Rozmer, Rozmer)) return {};
  QImage velky(Rozmer * k, Rozmer * k, QImage::Format_ARGB32);
  velky.fill(Qt::transparent);
  {
    QPainter p(&velky);
    svg.render(&p);
  }
  QImage vzorky(Rozmer, Rozmer, QImage::Format_ARGB32);
  bool pruhledny = false;
  for (int y = 0; y < Rozmer; ++y)
    for (int x = 0; x < Rozmer; ++x) {
      const QRgb c = velky.pixel(x * k + k / 2, y * k + k / 2);
      const int g = qGray(c);
      const QRgb cisty = g < 32 ? qRgb(0, 0, 0) : g > 223 ? qRgb(255, 255, 255) : qRgb(g, g, g);
      pruhledny |= qAlpha(c) != 255;
      vzorky.setPixel(x, y, qAlpha(c) == 255 ? cisty : c);
    }
  return pruhledny ? vzorky : vzorky.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestIkona : public QObject {
  Q_OBJECT

 private slots:
  void obraz_data() {
    QTest::addColumn<QImage>("obraz");
    QTest::newRow("png") << QImage(Cesta("icons/32x32/cz.zorvan.Zorvan.png"));
    QTest::newRow("svg") << VzorkySvg();
  }

  void obraz() {
    QFETCH(QImage, obraz);
    QCOMPARE(obraz.size(), QSize(Rozmer, Rozmer));
    QVERIFY2(!obraz.hasAlphaChannel(), "the icon has an alpha channel");
    const QRgb cerna = qRgba(0, 0, 0, 255), bila = qRgba(255, 255, 255, 255);
    for (int y = 0; y < Rozmer; ++y)
      for (int x = 0; x < Rozmer; ++x) {
        const QRgb je = obraz.pixel(x, y), ma = MaBytCerny(x, y) ? cerna : bila;
        QVERIFY2(je == ma, qPrintable(QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                                          .arg(x)
                                          .arg(y)
                                          .arg(je, 8, 16, QLatin1Char('0'))
                                          .arg(ma, 8, 16, QLatin1Char('0'))));
      }
  }
};

QTEST_MAIN(TestIkona)
#include "test_ikona.moc"
