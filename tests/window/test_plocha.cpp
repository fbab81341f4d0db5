// SPDX-License-Identifier: MIT
// The main window on Qt's offscreen platform, driven with a scripted generator and a hand clock.
#include <QtTest>

#include <QXmlStreamReader>

#include <qpa/qwindowsysteminterface.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOption>
#include <QWindow>

#include <map>

#include "Casovac.h"
#include "Dialog.h"
#include "Dvojnici.h"
#include "Geometrie.h"
#include "Hrplocha.h"
#include "Klavesnice.h"
#include "Kostka.h"
#include "Modalni.h"
#include "Obrazky.h"
#include "Sestava.h"
#include "Spolecne.h"
#include "Styl.h"
#include "Vyjimka.h"
#include "Zobrazovani.h"

using namespace zorvan;

namespace {

template <class T = QWidget>
T* Najdi(QWidget& okno, const char* jmeno) {
  auto* w = okno.findChild<T*>(QString::fromLatin1(jmeno));
  if (!w) qFatal("no control %s", jmeno);
  return w;
}

QString Text(QWidget& okno, const char* jmeno) {
  QWidget* w = Najdi(okno, jmeno);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return {};
}

// A window over the doubles, shown and active. The constructor's draws: faces 0, 1, 2 and FMez 5.
struct TPlochaTest {
  TSkript Gen;
  TRucniHodiny Hodiny;
  TTlacitka Tlacitka;
  TKlavesnice Klavesnice{Tlacitka};
  std::unique_ptr<TSestava> S;
  TPlocha* W = nullptr;
  explicit TPlochaTest(std::initializer_list<std::int32_t> tahy = {0, 1, 2, 5}) {
    Gen.Pridej(tahy);
    qApp->installEventFilter(&Klavesnice);
    S = std::make_unique<TSestava>(Gen, Hodiny, Klavesnice);
    W = &S->Plocha();
    W->show();
    W->activateWindow();
    if (!QTest::qWaitForWindowActive(W)) qWarning("window not active");
  }
  ~TPlochaTest() {
    if (W && Najdi(*W, "Stop")->isEnabled()) W->StopClick();
    W = nullptr;
    S.reset();
    qApp->removeEventFilter(&Klavesnice);
  }
  QWidget& operator*() { return *W; }
  const TCasovac& Casovac() { return S->Zobrazovani().Casovac(); }
  void Klik(const char* tlacitko) { QTest::mouseClick(Najdi(*W, tlacitko), Qt::LeftButton); }
  void Klavesa(QChar c, bool opakovani = false) {
    QWidget* cil = QApplication::focusWidget() ? QApplication::focusWidget() : W;
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c), opakovani);
    QApplication::sendEvent(cil, &e);
  }
  bool Povoleno(const char* jmeno) { return Najdi(*W, jmeno)->isEnabled(); }
  QString Stav() {
    QStringList s;
    for (const char* j : {"Start", "Trojice", "Stop", "Ukladat"})
      s << QString::fromLatin1(j) + (Povoleno(j) ? "+" : "-");
    s << QStringLiteral("Nastaveni1") +
             (Najdi<QMenu>(*W, "Nastaveni1")->menuAction()->isEnabled() ? "+" : "-");
    s << (Casovac().Enabled() ? "timer on" : "timer off");
    return s.join(' ');
  }
  QRgb Barva(const char* jmeno) {
    // On screen, from the widget's own painting, a pixel inside the border.
    return Najdi(*W, jmeno)->grab().toImage().pixel(3, 3) & 0xFFFFFF;
  }
  int Kostka(int i) {
    const QImage img =
        Najdi<TImage>(*W, qPrintable(QStringLiteral("FObrazky%1").arg(i)))->Picture().toImage();
    int cernych = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) cernych += qGray(img.pixel(x, y)) < 128;
    // A pip covers 707 pixels of a 150-pixel face; the picture has the screen's size.
    return qRound(cernych / (707.0 * img.width() * img.height() / (150 * 150)));
  }
};

}  // namespace

class TestPlocha : public QObject {
  Q_OBJECT

 private slots:
  void poSpusteni() {
    TPlochaTest o;
    QWidget& w = *o;
    QCOMPARE(w.windowTitle(), QStringLiteral("Zorvan - měření reakční doby"));
    QCOMPARE(o.W->centralWidget()->size(), QSize(ZorvanSirkaKlienta, ZorvanVyskaKlienta));
    QCOMPARE(o.Stav(), QStringLiteral("Start+ Trojice- Stop- Ukladat+ Nastaveni1+ timer off"));
    QCOMPARE(o.Kostka(0), 1);
    QCOMPARE(o.Kostka(1), 2);
    QCOMPARE(o.Kostka(2), 3);
    for (const char* j :
         {"AktCas", "CasMin", "CasPrum", "CasMax", "PocUsp", "PocNeusp", "Trefa", "Soubor"})
      QVERIFY2(Text(w, j).isEmpty(), j);
    QCOMPARE(o.Barva("Trefa"), qRgb(255, 255, 255) & 0xFFFFFF);
    QCOMPARE(Text(w, "Label5"), QStringLiteral("Čas:"));
    QCOMPARE(Najdi<QGroupBox>(w, "BoxStatist")->title(), QStringLiteral(" Statistika "));
    QVERIFY(!Najdi<QCheckBox>(w, "Ukladat")->isChecked());
    QCOMPARE(QApplication::focusWidget(), Najdi(w, "Start"));
    QCOMPARE(o.Gen.Tahu, 4);

    // The designed places, and the menu.
    for (const TZorvanPrvek& p : ZorvanPrvky) {
      if (p.puvod == ZorvanMisto) continue;
      const QRect g = Najdi(w, p.jmeno)->geometry();
      QVERIFY2(g.topLeft() == QPoint(p.x, p.y), p.jmeno);
      if (!p.podleTextu) QVERIFY2(g.size() == QSize(p.w, p.h), p.jmeno);
    }
    QStringList menu;
    for (QAction* a : w.findChild<QMenuBar*>()->actions()) {
      menu << a->text();
      for (QAction* b : a->menu()->actions()) menu << "  " + b->text();
    }
    QCOMPARE(menu, (QStringList{"Zorvan", "  Konec", "Nastavení", "  Nastavení intervalu",
                                "  Nastavení klávesy", "Nápověda", "  O programu"}));
    QCOMPARE(Najdi<QLabel>(w, "Label1")->buddy(), Najdi(w, "Soubor"));
    QCOMPARE(Najdi(w, "Trefa")->accessibleName(), QStringLiteral("Výsledek"));
    QCOMPARE(Najdi(w, "FObrazky2")->accessibleName(), QStringLiteral("Kostka 3"));
  }

  // The font is there, sets the designed 11 px, and every caption fits its place.
  void pismo() {
    const QFont f = Pismo(11);
    QCOMPARE(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(f).pixelSize(), 11);
    const QFontMetrics m(f);
    QVERIFY(24 + m.horizontalAdvance(QStringLiteral("Počet neúspěšných pokusů:")) < 170);
    QVERIFY(30 + m.horizontalAdvance(QStringLiteral("Klávesa pro potvrzení trojice: ")) < 176);
    QVERIFY(152 + m.horizontalAdvance(QStringLiteral("Soubor:")) < 200);
    TPlochaTest o;
    QCOMPARE(Najdi(*o, "AktCas")->font().pixelSize(), 16);
    QVERIFY(Najdi(*o, "Trefa")->font().bold());
  }

  // The designed look on Zorvan's style: the group box's caption on its frame line, the check
  // box at its 100 pixels with the caption whole, the menus in the window's font.
  void vzhled() {
    TPlochaTest o;
    auto* box = Najdi<QGroupBox>(*o, "BoxStatist");
    QStyleOptionGroupBox g;
    g.initFrom(box);
    g.text = box->title();
    g.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect titulek =
        box->style()->subControlRect(QStyle::CC_GroupBox, &g, QStyle::SC_GroupBoxLabel, box);
    const QRect ram =
        box->style()->subControlRect(QStyle::CC_GroupBox, &g, QStyle::SC_GroupBoxFrame, box);
    QVERIFY2(titulek.top() < ram.top() && ram.top() < titulek.bottom(),
             qPrintable(QStringLiteral("caption %1..%2, frame line %3")
                            .arg(titulek.top())
                            .arg(titulek.bottom())
                            .arg(ram.top())));
    const QImage obraz = box->grab().toImage();
    const qreal k = obraz.devicePixelRatio();
    const auto tmave = [&](int x) {
      for (int d = -1; d <= 1; ++d)
        if (qGray(obraz.pixel(qRound(x * k), qRound(ram.top() * k) + d)) < 200) return true;
      return false;
    };
    QVERIFY(tmave(ram.left() + 2));       // the line left of the caption
    QVERIFY(tmave(titulek.right() + 4));  // and right of it
    for (int x = titulek.left(); x <= titulek.left() + 2; ++x) QVERIFY(!tmave(x));  // broken

    auto* ukladat = Najdi<QCheckBox>(*o, "Ukladat");
    QCOMPARE(ukladat->geometry(), QRect(32, 513, 100, 17));
    QStyleOptionButton b;
    b.initFrom(ukladat);
    b.text = ukladat->text();
    const QRect text = ukladat->style()->subElementRect(QStyle::SE_CheckBoxContents, &b, ukladat);
    QVERIFY2(ukladat->fontMetrics().horizontalAdvance(ukladat->text()) <= text.width(),
             qPrintable(QString::number(text.width())));

    for (QMenu* m : o.W->findChildren<QMenu*>()) {
      QCOMPARE(QFontInfo(m->font()).family(), QStringLiteral("Liberation Sans"));
      QCOMPARE(m->font().pixelSize(), 11);
    }
  }

  // At any scale (QT_SCALE_FACTOR, run with several by CTest), on the screen itself: each die is
  // its face drawn at the device's size, black and white with round pips, and the verdict box
  // keeps all four sides of its frame.
  void meritko() {
    TPlochaTest o;
    QVERIFY(QTest::qWaitForWindowExposed(o.W));
    const qreal k = o.W->devicePixelRatioF();
    const QImage obraz = o.W->grab().toImage();  // painted as on the screen, in device pixels
    QVERIFY(!obraz.isNull());
    const auto vPixelech = [&](QWidget* w) {
      const QPoint p = w->mapTo(o.W, QPoint(0, 0));
      return QPoint(qRound(p.x() * k), qRound(p.y() * k));
    };
    const int hrana = qRound(150 * k);
    for (int i = 0; i < 3; ++i) {
      const QImage tvar =
          NaObrazek(TKostka(o.Kostka(i), hrana)).convertToFormat(QImage::Format_RGB32);
      const QPoint roh = vPixelech(Najdi(*o, qPrintable(QStringLiteral("FObrazky%1").arg(i))));
      bool shoda = false;
      for (int dy = -1; dy <= 1 && !shoda; ++dy)
        for (int dx = -1; dx <= 1 && !shoda; ++dx)
          shoda =
              obraz.copy(QRect(roh + QPoint(dx, dy), QSize(hrana - 1, hrana - 1)))
                  .convertToFormat(QImage::Format_RGB32) == tvar.copy(0, 0, hrana - 1, hrana - 1);
      QVERIFY2(shoda, qPrintable(QStringLiteral("die %1 at scale %2").arg(i + 1).arg(k)));
    }
    auto* trefa = Najdi(*o, "Trefa");
    const QRect r(vPixelech(trefa), QSize(qRound(trefa->width() * k), qRound(trefa->height() * k)));
    const auto cerna = [&](int x, int y) { return qGray(obraz.pixel(x, y)) < 64; };
    const auto strana = [&](QPoint a, QPoint krok) {
      for (int d = -1; d <= 1; ++d)
        if (cerna(a.x() + d * krok.x(), a.y() + d * krok.y())) return true;
      return false;
    };
    const int sx = r.center().x(), sy = r.center().y();
    QVERIFY2(strana({r.left(), sy}, {1, 0}), "left side");
    QVERIFY2(strana({r.right(), sy}, {1, 0}), "right side");
    QVERIFY2(strana({sx, r.top()}, {0, 1}), "top side");
    QVERIFY2(strana({sx, r.bottom()}, {0, 1}), "bottom side");
  }

  // A whole measurement: a miss with the button, a hit with the key, the file written.
  void celeMereni() {
    QTemporaryDir dir;
    const QString soubor = dir.filePath("vysledky.txt");
    TPlochaTest o;
    Najdi<QCheckBox>(*o, "Ukladat")->setChecked(true);
    Najdi<QLineEdit>(*o, "Soubor")->setText(soubor);
    o.Gen.Pridej({1, 2, 3});
    o.Klik("Start");
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer on"));
    o.Hodiny.Ted += 287;
    o.Klik("Trojice");
    QCOMPARE(Text(*o, "Trefa"), QStringLiteral("NETREFIL"));
    QCOMPARE(o.Barva("Trefa"), qRgb(255, 0, 0) & 0xFFFFFF);
    QCOMPARE(Text(*o, "AktCas"), QStringLiteral("287 ms"));
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("1"));
    QCOMPARE(Text(*o, "CasMin"), QStringLiteral("0 ms"));

    o.Gen.Pridej({2, 3, 4, 4, 5, 0, 1, 2, 3});  // ticks 2 to 4 by chance
    for (int i = 0; i < 3; ++i) o.W->Tik();
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer on"));
    o.Gen.Pridej({9, 20});
    o.W->Tik();  // tick 5: forced triple of face index 3
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer off"));
    QCOMPARE(o.Kostka(0), 4);
    QCOMPARE(o.Kostka(2), 4);
    o.Hodiny.Ted += 412;
    o.Klavesa('p');
    QCOMPARE(Text(*o, "Trefa"), QStringLiteral("TREFIL"));
    QCOMPARE(o.Barva("Trefa"), qRgb(0, 128, 0) & 0xFFFFFF);
    QCOMPARE(Text(*o, "CasMax"), QStringLiteral("412 ms"));
    QCOMPARE(Text(*o, "PocUsp"), QStringLiteral("1"));
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer on"));

    o.Klik("Stop");
    QCOMPARE(o.Stav(), QStringLiteral("Start+ Trojice- Stop- Ukladat+ Nastaveni1+ timer off"));
    QFile f(soubor);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("Netrefil:\t287 ms\r\nTrefil:\t412 ms\r\nMin:\t412 ms\r\n"
                        "Prum:\t412 ms\r\nMax:\t412 ms\r\n"
                        "Pocet uspesnych pokusu:\t1\r\nPocet neuspesnych pokusu:\t1\r\n"));
    // Idle again: the key confirms nothing.
    o.Klavesa('p');
    QCOMPARE(Text(*o, "PocUsp"), QStringLiteral("1"));
  }

  // The key goes on to the focused control; a held key's repeats confirm nothing; Enter clicks
  // the focused button.
  void klavesnice() {
    TPlochaTest o;
    o.Gen.Pridej({1, 2, 3});
    o.Klik("Start");
    auto* soubor = Najdi<QLineEdit>(*o, "Soubor");
    soubor->setFocus();
    o.Klavesa('p');
    QCOMPARE(soubor->text(), QStringLiteral("p"));
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("1"));
    o.Klavesa('p', true);
    o.Klavesa('p', true);
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("1"));
    QCOMPARE(soubor->text(), QStringLiteral("ppp"));
    o.Klavesa('P');
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("1"));

    Najdi(*o, "Trojice")->setFocus();
    QTest::keyClick(Najdi(*o, "Trojice"), Qt::Key_Return);
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("2"));
    QTest::keyClick(Najdi(*o, "Trojice"), Qt::Key_Space);
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("3"));
    // Enter in an edit box does nothing.
    soubor->setFocus();
    QTest::keyClick(soubor, Qt::Key_Return);
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("3"));
  }

  // A confirmation ends at its input event's own stamp, for the key and for a click; a click
  // made from code, or by Enter, has none and reads the tick.
  void razitkaUdalosti_data() {
    QTest::addColumn<QString>("jak");
    QTest::addColumn<qint64>("razitko");
    QTest::addColumn<QString>("cas");
    QTest::newRow("key") << "klavesa" << 50280ll << "280 ms";
    QTest::newRow("click") << "klik" << 50270ll << "270 ms";
    QTest::newRow("key, stamp in the future") << "klavesa" << 50301ll << "300 ms";
    QTest::newRow("click, stamp on no known clock") << "klik" << 17ll << "300 ms";
    QTest::newRow("Enter on the button") << "enter" << 50280ll << "300 ms";
  }
  void razitkaUdalosti() {
    QFETCH(QString, jak);
    QFETCH(qint64, razitko);
    TPlochaTest o;
    o.Gen.Pridej({1, 2, 3});
    o.Hodiny.Ted = 50000;
    o.Klik("Start");
    o.Hodiny.Ted = 50300;
    auto* trojice = Najdi(*o, "Trojice");
    if (jak == "klavesa") {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
      e.setTimestamp(quint64(razitko));
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : o.W, &e);
    } else if (jak == "klik") {
      const QPointF stred = QRectF(trojice->rect()).center();
      for (auto typ : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(typ, stred, trojice->mapToGlobal(stred), Qt::LeftButton,
                      typ == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        e.setTimestamp(quint64(razitko));
        QApplication::sendEvent(trojice, &e);
      }
    } else {
      trojice->setFocus();
      QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      e.setTimestamp(quint64(razitko));
      QApplication::sendEvent(trojice, &e);
    }
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("1"));
    QTEST(Text(*o, "AktCas"), "cas");
  }

  // A character that an input method commits (a dead key, the compose key, IBus) confirms as
  // a key press does, once, wherever the focus is, and still reaches the focused control.
  void slozenyZnak_data() {
    QTest::addColumn<QString>("fokus");
    QTest::addColumn<QString>("klavesa");
    QTest::addColumn<QString>("vlozeno");
    QTest::addColumn<int>("potvrzeni");
    for (const char* f : {"Trojice", "Soubor", "centralwidget"}) {
      const QString fokus = QString::fromLatin1(f);
      QTest::newRow(qPrintable(fokus + ": ň")) << fokus << "ň"
                                               << "ň" << 1;
      QTest::newRow(qPrintable(fokus + ": ň is not n")) << fokus << "n"
                                                        << "ň" << 0;
      QTest::newRow(qPrintable(fokus + ": n and a combining caron")) << fokus << "n"
                                                                     << "n\u030C" << 1;
      QTest::newRow(qPrintable(fokus + ": two characters, the key once")) << fokus << "ň"
                                                                          << "ňa" << 1;
    }
  }

  void slozenyZnak() {
    QFETCH(QString, fokus);
    QFETCH(QString, klavesa);
    QFETCH(QString, vlozeno);
    QFETCH(int, potvrzeni);
    TPlochaTest o;
    o.W->Mereni().SetKlavesa(klavesa.at(0).unicode());
    o.Gen.Pridej({1, 2, 3});
    o.Klik("Start");
    QWidget* cil = fokus == "centralwidget" ? o.W->centralWidget() : Najdi(*o, qPrintable(fokus));
    cil->setFocus();
    QCOMPARE(QApplication::focusWidget(), cil);
    // Qt sends the commit only where the focus accepts input-method input.
    QInputMethodQueryEvent dotaz(Qt::ImEnabled);
    QApplication::sendEvent(cil, &dotaz);
    QVERIFY(dotaz.value(Qt::ImEnabled).toBool());

    QInputMethodEvent rozepsano(QStringLiteral("ˇ"), {});
    QApplication::sendEvent(cil, &rozepsano);
    QCOMPARE(Text(*o, "PocNeusp"), QString());
    QInputMethodEvent e;
    e.setCommitString(vlozeno);
    QApplication::sendEvent(cil, &e);
    QCOMPARE(Text(*o, "PocNeusp"), potvrzeni ? QString::number(potvrzeni) : QString());
    QCOMPARE(Text(*o, "Soubor"), fokus == "Soubor" ? vlozeno : QString());

    // Idle, the buttons take no input-method input again; the edit keeps its own.
    o.Klik("Stop");
    QInputMethodQueryEvent potom(Qt::ImEnabled);
    QApplication::sendEvent(cil, &potom);
    QCOMPARE(potom.value(Qt::ImEnabled).toBool(), fokus == "Soubor");
    QApplication::sendEvent(cil, &e);
    QCOMPARE(Text(*o, "PocNeusp"), potvrzeni ? QString::number(potvrzeni) : QString());
  }

  // A held key confirms once, whether or not Qt marks its repeats, and a key whose release
  // went elsewhere does not stay down. Events: "s" press, "u" release, capitals with Qt's
  // repeat mark, each with its time stamp; "f" the focus to another window and back.
  void drzenaKlavesa_data() {
    QTest::addColumn<int>("klavesa");  // on Trojice but for the confirm key
    QTest::addColumn<QString>("udalosti");
    QTest::addColumn<int>("potvrzeni");
    const auto radek = [](int klavesa, const char* nazev, const char* udalosti, int potvrzeni) {
      const char* k = klavesa == Qt::Key_P        ? "key: "
                      : klavesa == Qt::Key_Return ? "Enter: "
                                                  : "Space: ";
      QTest::newRow(qPrintable(QString::fromLatin1(k) + nazev))
          << klavesa << QString::fromLatin1(udalosti) << potvrzeni;
    };
    for (int k : {Qt::Key_P, Qt::Key_Return}) {
      radek(k, "two strokes", "s100 u150 s400 u450", 2);
      radek(k, "repeats marked", "s100 U760 S760 U800 S800 u900", 1);
      radek(k, "repeats unmarked, release and press at one time", "s100 u760 s760 u800 s800 u900",
            1);
      radek(k, "repeats without releases", "s100 s760 s800 s840 u900", 1);
      radek(k, "a release and a later press at one time of their own", "s100 u760 s1200 u1300", 2);
      radek(k, "release lost while another window had the focus", "s100 f s600 u700", 2);
      radek(k, "release lost, pressed again much later", "s100 s3000 u3100", 2);
      radek(k, "time stamps that wrap", "s4294967290 u4294967295 s4294967295 u10 s300", 2);
    }
    // Qt's button clicks on the release; the first unmarked repeat's release comes early.
    radek(Qt::Key_Space, "two strokes", "s100 u150 s400 u450", 2);
    radek(Qt::Key_Space, "repeats marked", "s100 U760 S760 U800 S800 u900", 1);
    radek(Qt::Key_Space, "repeats unmarked", "s100 u760 s760 u800 s800 u840 s840 u900", 1);
  }

  void drzenaKlavesa() {
    QFETCH(int, klavesa);
    QFETCH(QString, udalosti);
    QFETCH(int, potvrzeni);
    TPlochaTest o;
    o.Gen.Pridej({1, 2, 3});
    o.Klik("Start");
    if (klavesa != Qt::Key_P) Najdi(*o, "Trojice")->setFocus();
    // Native key codes as X gives them.
    const std::map<int, std::pair<quint32, QString>> kody{
        {Qt::Key_P, {33, "p"}}, {Qt::Key_Return, {36, "\r"}}, {Qt::Key_Space, {65, " "}}};
    const auto& [kod, text] = kody.at(klavesa);
    QWidget jine;
    for (const QString& u : udalosti.split(' ')) {
      if (u == "f") {
        jine.show();
        jine.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&jine));
        o.W->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o.W));
        continue;
      }
      const bool stisk = u.at(0).toLower() == 's';
      QKeyEvent e(stisk ? QEvent::KeyPress : QEvent::KeyRelease, klavesa, Qt::NoModifier, kod, 0, 0,
                  text, u.at(0).isUpper());
      e.setTimestamp(u.mid(1).toULong());
      QApplication::sendEvent(QApplication::focusWidget(), &e);
    }
    QCOMPARE(Text(*o, "PocNeusp"), QString::number(potvrzeni));
  }

  // Starting with the mouse leaves no control with the keyboard: the key types nowhere.
  void startBereFokus() {
    TPlochaTest o;
    Najdi(*o, "Start")->setFocus();
    o.Gen.Pridej({1, 2, 3});
    QTest::keyClick(Najdi(*o, "Start"), Qt::Key_Space);
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer on"));
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    o.Klavesa('p');
    QCOMPARE(Text(*o, "Soubor"), QString());
    QCOMPARE(Text(*o, "PocNeusp"), QStringLiteral("1"));
  }

  // The same for a window that is not active when clicked: the focus it gets back later must
  // not be the file name's.
  void startBereFokusNeaktivnimu() {
    TPlochaTest o;
    QWidget jine;
    jine.show();
    jine.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&jine));
    o.Gen.Pridej({1, 2, 3});
    QTest::mouseClick(Najdi(*o, "Start"), Qt::LeftButton);
    QCOMPARE(o.W->focusWidget(), o.W->centralWidget());
  }

  void zavreni_data() {
    QTest::addColumn<int>("stav");
    QTest::addColumn<bool>("zavre");
    QTest::newRow("idle") << 0 << true;
    QTest::newRow("throwing") << 1 << false;
    QTest::newRow("holding a triple") << 2 << false;
    QTest::newRow("after stop") << 3 << true;
  }
  void zavreni() {
    QFETCH(int, stav);
    TPlochaTest o;
    if (stav >= 1) {
      o.Gen.Pridej({1, 2, 3});
      o.Klik("Start");
    }
    if (stav == 2) {
      o.Gen.Pridej({1, 1, 1});
      o.W->Tik();
      QVERIFY(!o.Casovac().Enabled());
    }
    if (stav == 3) o.Klik("Stop");
    QTEST(o.W->close(), "zavre");
    QFETCH(bool, zavre);
    QCOMPARE(o.W->isVisible(), !zavre);
    // "Konec" asks the same.
    o.W->show();
    Najdi<QAction>(*o, "Konec1")->trigger();
    QCOMPARE(o.W->isVisible(), !zavre);
  }

  void vyber_data() {
    QTest::addColumn<bool>("prijmout");
    QTest::addColumn<QString>("jmeno");
    QTest::newRow("accepted, no suffix added") << true << "mereni";
    QTest::newRow("accepted, existing file") << true << "existuje.txt";
    QTest::newRow("cancelled") << false << "zruseno.txt";
  }
  void vyber() {
    QFETCH(bool, prijmout);
    QFETCH(QString, jmeno);
    QTemporaryDir dir;
    for (const char* jmeno : {"existuje.txt", "bezpripony", "jiny.dat"}) {
      QFile f(dir.filePath(jmeno));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TPlochaTest o;
    Najdi<QLineEdit>(*o, "Soubor")->setText(QStringLiteral("ručně"));
    QStringList filtry;
    QString vybrany;
    bool uvnitr = false;  // the waits below run the timer that calls this again
    TModalni modalni([&](QWidget* m) {
      if (std::exchange(uvnitr, true)) return;
      auto* d = qobject_cast<QFileDialog*>(m);
      QVERIFY(d);
      QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
      QCOMPARE(d->windowHandle()->transientParent(), o.W->windowHandle());
      auto* typy = d->findChild<QComboBox*>("fileTypeCombo");
      QVERIFY(typy);
      for (int i = 0; i < typy->count(); ++i) filtry << typy->itemText(i);
      vybrany = typy->currentText();
      d->setDirectory(dir.path());
      // Under "all files" every file is listed, a name without a dot too.
      auto* seznam = d->findChild<QListView*>("listView");
      const auto jmena = [seznam] {
        QStringList j;
        for (int r = 0; r < seznam->model()->rowCount(seznam->rootIndex()); ++r)
          j << seznam->model()->index(r, 0, seznam->rootIndex()).data().toString();
        j.sort();
        return j;
      };
      QTRY_COMPARE(jmena(), (QStringList{"existuje.txt"}));
      typy->setCurrentIndex(1);
      emit typy->activated(1);
      QTRY_COMPARE(jmena(), (QStringList{"bezpripony", "existuje.txt", "jiny.dat"}));
      typy->setCurrentIndex(0);
      emit typy->activated(0);
      d->findChild<QLineEdit*>("fileNameEdit")->setText(jmeno);
      if (prijmout)
        static_cast<QDialog*>(d)->accept();
      else
        d->reject();
    });
    o.Klik("Vyber");
    QCOMPARE(filtry, (QStringList{"Textové soubory (*.txt)", "Všechny soubory (*.*)"}));
    QCOMPARE(vybrany, QStringLiteral("Textové soubory (*.txt)"));
    QCOMPARE(modalni.Zpravy, QStringList());  // no overwrite question
    QCOMPARE(Text(*o, "Soubor"), prijmout ? dir.filePath(jmeno) : QStringLiteral("ručně"));
  }

  // The form, as Designer keeps it, holds the designed geometry of every control in it.
  void formularPodleNavrhu() {
    QFile f(QStringLiteral(ZORVAN_UI_DIR "/Hrplocha.ui"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QHash<QString, QRect> formular;
    QXmlStreamReader xml(&f);
    QStringList jmena;  // the widgets open around the reader
    QString vlastnost;
    QRect r;
    while (!xml.atEnd()) {
      xml.readNext();
      const QStringView tag = xml.name();
      if (xml.isStartElement()) {
        if (tag == u"widget") jmena << xml.attributes().value(QLatin1String("name")).toString();
        if (tag == u"property")
          vlastnost = xml.attributes().value(QLatin1String("name")).toString();
        if (vlastnost == u"geometry" && tag != u"property" && tag != u"rect") {
          const int v = xml.readElementText().toInt();
          if (tag == u"x") r.moveLeft(v);
          if (tag == u"y") r.moveTop(v);
          if (tag == u"width") r.setWidth(v);
          if (tag == u"height") r.setHeight(v);
        }
      } else if (xml.isEndElement()) {
        if (tag == u"widget") jmena.removeLast();
        if (tag == u"property") {
          if (vlastnost == u"geometry" && !jmena.isEmpty()) formular.insert(jmena.last(), r);
          vlastnost.clear();
        }
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const TZorvanPrvek& p : ZorvanPrvky) {
      if (p.puvod != ZorvanZFormulare) continue;
      QVERIFY2(formular.contains(QLatin1String(p.jmeno)), p.jmeno);
      QCOMPARE(formular.value(QLatin1String(p.jmeno)), QRect(p.x, p.y, p.w, p.h));
    }
  }

  // The layout for outer widths W, the client width being W - 8.
  void rozlozeni_data() {
    QTest::addColumn<int>("W");
    QTest::addColumn<QList<int>>("leve");  // dice x3, Trefa, Label5, AktCas, BoxStatist,
                                           // Trojice, Start, Stop, Soubor, Ukladat, Label1, Vyber
    QList<int> navrh;
    for (int p : {PrvekKostka1, PrvekKostka2, PrvekKostka3, PrvekTrefa, PrvekLabel5, PrvekAktCas,
                  PrvekBoxStatist, PrvekTrojice, PrvekStart, PrvekStop, PrvekSoubor, PrvekUkladat,
                  PrvekLabel1, PrvekVyber})
      navrh << ZorvanPrvky[p].x;
    QList<int> o4;
    for (int v : navrh) o4 << v + 4;
    QTest::newRow("700") << 700 << navrh;
    QTest::newRow("708") << 708 << o4;
    QTest::newRow("701") << 701 << QList<int>{75,  275, 475, 265, 304, 350, 225,
                                              313, 201, 425, 201, 33,  153, 521};
    QTest::newRow("1000") << 1000 << QList<int>{225, 425, 625, 415, 454, 500, 375,
                                                462, 350, 574, 350, 182, 302, 670};
    QTest::newRow("500") << 500 << navrh;
    QTest::newRow("20") << 20 << navrh;
  }
  void rozlozeni() {
    QFETCH(int, W);
    TPlochaTest o;
    o.Gen.Pridej({1, 2, 3});
    o.Klik("Start");
    o.W->resize(W - 8, o.W->height());
    QCoreApplication::processEvents();
    QList<int> leve;
    for (const char* j :
         {"FObrazky0", "FObrazky1", "FObrazky2", "Trefa", "Label5", "AktCas", "BoxStatist",
          "Trojice", "Start", "Stop", "Soubor", "Ukladat", "Label1", "Vyber"})
      leve << Najdi(*o, j)->x();
    QTEST(leve, "leve");
    QCOMPARE(Najdi(*o, "Trefa")->y(), ZorvanPrvky[PrvekTrefa].y);
    QCOMPARE(Najdi(*o, "Label2")->x(), 24);
    // Resizing changes nothing of the measurement.
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer on"));
  }

  // A file that cannot be opened: the box, unticked, and the measurement runs anyway.
  void souborNelzeOtevrit() {
    TPlochaTest o;
    Najdi<QCheckBox>(*o, "Ukladat")->setChecked(true);
    TModalni modalni;
    o.Gen.Pridej({1, 2, 3});
    o.Klik("Start");
    QCOMPARE(modalni.Zpravy, QStringList{"Chyba při otevírání souboru|Soubor nelze otevřít.|0"});
    QVERIFY(!Najdi<QCheckBox>(*o, "Ukladat")->isChecked());
    QCOMPARE(o.Stav(), QStringLiteral("Start- Trojice+ Stop+ Ukladat- Nastaveni1- timer on"));
  }

  // "O programu" during a measurement: the dice go on, and no key reaches the measurement.
  void oProgramuBehemMereni() {
    TPlochaTest o;
    o.Gen.Pridej({100});
    o.W->Mereni().SetInterval(5);
    for (int i = 0; i < 50; ++i) o.Gen.Pridej({1, 2, 3, 2, 3, 4});
    o.Klik("Start");
    int hodu = -1;
    bool otevreno = false;
    TModalni modalni([&](QWidget* m) {
      otevreno = m->windowTitle() == QStringLiteral("O programu");
      // Two throws under the box, as long as they take: a busy machine may give the event
      // loop no turn for a while. Here, not by a failing check, for the box must close.
      const int pred = o.Gen.Tahu;
      const QDeadlineTimer lhuta(5000);
      while ((o.Gen.Tahu - pred) / 3 < 2 && !lhuta.hasExpired()) QTest::qWait(5);
      hodu = (o.Gen.Tahu - pred) / 3;
      QKeyEvent p(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : m, &p);
      static_cast<QDialog*>(m)->done(0);
    });
    Najdi<QAction>(*o, "Oprogramu1")->trigger();
    QVERIFY(otevreno);
    QVERIFY2(hodu >= 2, qPrintable(QString::number(hodu)));
    QCOMPARE(Text(*o, "PocNeusp"), QString());
    QVERIFY(o.Casovac().Enabled());
  }

  // The window's icon is the packaged one, pixel for pixel.
  void ikona() {
    const QImage okno = NaObrazek(HlavniIkona()).convertToFormat(QImage::Format_RGB32);
    const QImage balicek =
        QImage(QStringLiteral(ZORVAN_PACKAGING_DIR "/icons/32x32/cz.zorvan.Zorvan.png"))
            .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(okno.size(), QSize(32, 32));
    QCOMPARE(okno, balicek);
  }

  // A handler that throws shows the standard display, and the program goes on. The box stays
  // with the main window even when no window of the program is active.
  void vyjimka() {
    TPlochaTest o;
    QWidget jine;
    jine.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jine));
    // As a window manager takes the focus away: no window of the program's is active.
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged(nullptr);
#else
    QWindowSystemInterface::handleWindowActivated(nullptr);
#endif
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(!QApplication::activeWindow());
    QWindow* nad = nullptr;
    TModalni modalni([&](QWidget* m) {
      nad = m->windowHandle()->transientParent();
      qobject_cast<QMessageBox*>(m)->done(QMessageBox::Ok);
    });
    Chran([] { throw Exception(u"Něco se pokazilo"); });
    QCOMPARE(modalni.Zpravy, QStringList{"Zorvan|Něco se pokazilo|3"});
    QCOMPARE(nad, o.W->windowHandle());
  }
};

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Zorvan"));
  QApplication app(argc, argv);
  app.setStyle(new TStyl);  // as the program's entry does; the application owns it
  TestPlocha t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_plocha.moc"
