// SPDX-License-Identifier: MIT
// The interval, confirm-key and About dialogs on Qt's offscreen platform.
#include <QtTest>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "Dialog.h"
#include "Dvojnici.h"
#include "Infofrm.h"
#include "Klavesnice.h"
#include "Modalni.h"
#include "Nastfrm.h"
#include "Nastklav.h"

using namespace zorvan;

namespace {

// The message boxes that a click opens, with the window each stands over; each is answered.
struct TZpravy {
  QList<QWidget*> Nad;
  // Because a handler is given, TModalni does not close boxes by itself: this one has to, or the
  // nested loop of the box would never return. TModalni records the text before it calls the
  // handler, so each message box adds one entry to Zpravy and one to Nad.
  TModalni Modalni{[this](QWidget* m) {
    Nad << m->parentWidget();
    if (auto* box = qobject_cast<QMessageBox*>(m)) box->done(QMessageBox::Ok);
  }};
};

enum class TKtery { Interval, Klavesa, About };

}  // namespace

// The macro specialises a template of Qt's and has to stand at global scope, which is why the
// unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(TKtery)

namespace {

// The main window's part: it owns the dialog and stands away from the screen's centre.
struct TOkoli {
  // The order of these members matters. They are destroyed from the last to the first, so the
  // dialog goes before its parent Plocha, which would otherwise delete it a second time, and
  // before the measurement that the settings dialogs refer to.
  TStul Stul{0, 0, 0, 0};
  QWidget Plocha;
  std::unique_ptr<TDialog> Dialog;

  explicit TOkoli(TKtery druh) {
    // Off the centre on purpose: rozvrzeni() can then tell a dialog centred on the screen from one
    // centred over its owner.
    Plocha.setGeometry(20, 30, 600, 400);
    Plocha.show();
    switch (druh) {
      case TKtery::Interval:
        Dialog = std::make_unique<TNastaveni>(&Plocha, *Stul.M);
        break;
      case TKtery::Klavesa:
        Dialog = std::make_unique<TNastavenikl>(&Plocha, *Stul.M);
        break;
      case TKtery::About:
        Dialog = std::make_unique<TAbout>(&Plocha);
        break;
    }
    // Drops whatever was recorded while the dialog was being built, so that Zmeny() starts from
    // nothing.
    Stul.Okno.Vezmi();
  }
  // What the dialog did to the measurement: "Interval=…" from SetInterval, and the key.
  QStringList Zmeny() {
    QStringList z = Stul.Okno.Vezmi();
    // The key is judged by its present value, not by a call: storing the default key again leaves
    // no entry here. klavesa() therefore reads GetKlavesa() itself for its accepted rows, "p"
    // among them.
    if (Stul.M->GetKlavesa() != TMereni::VychoziKlavesa)
      z << "Klavesa=" + QString(QChar(Stul.M->GetKlavesa()));
    return z;
  }
  bool Ukaz() {
    // show() returns at once, where exec() would block, so a test can work the open dialog line by
    // line. Waiting for exposure also guarantees the native window that windowHandle() needs.
    Dialog->show();
    return QTest::qWaitForWindowExposed(Dialog.get());
  }
  template <class T>
  T* Prvek(const char* jmeno) {
    // Gives null when no child has both this name and this type. Tests for all three dialogs use
    // that: a null Edit() means the About box.
    return Dialog->findChild<T*>(jmeno);
  }
  QLineEdit* Edit() { return Prvek<QLineEdit>("Edit1"); }
};

// The event goes to the native window and not through QWidget::close(), as a click on the frame's
// close box would arrive. The dialog must have been shown before, or windowHandle() is null.
void ZavriKrizkem(QWidget* w) {
  QCloseEvent e;
  QApplication::sendEvent(w->windowHandle(), &e);
}

void DruhyDialogu() {
  QTest::addColumn<TKtery>("druh");
  QTest::newRow("interval") << TKtery::Interval;
  QTest::newRow("key") << TKtery::Klavesa;
  QTest::newRow("about") << TKtery::About;
}

}  // namespace

class TestDialogy : public QObject {
  Q_OBJECT

 private slots:
  // As the program's entry does: Enter on a focused button is the application's filter's.
  void initTestCase() { qApp->installEventFilter(&FKlavesnice); }

  void interval_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nastaveno");  // empty: refused with the message
    const QString odmitnut;
    // Signs, leading blanks, leading zeros and three hexadecimal prefixes are accepted. $5DC is 5
    // * 256 + 13 * 16 + 12 = 1500.
    for (const char* t : {"1500", "+1500", "   1500", "001500", "$5DC", "x5dc", "0X5DC"})
      QTest::newRow(t) << QString(t) << "Interval=1500";
    // The largest signed 32-bit value; one more, 2147483648, is among the refused texts below.
    QTest::newRow("2^31-1") << "2147483647"
                            << "Interval=2147483647";
    // As a signed 32-bit number $FFFFFFFF is -1, so with the minus sign it becomes 1 and passes.
    // Without the sign it stays -1 and is refused below.
    QTest::newRow("-$FFFFFFFF") << "-$FFFFFFFF"
                                << "Interval=1";
    // Blanks are refused after the number though allowed before it, and 0, -0 and -250 are numbers
    // but not above zero. The quotes in the row name keep a trailing blank and the empty text
    // visible in the test log.
    for (const char* t : {"1500 ", "15 00", "1.5", "1,5", "1e3", "abc", "", "0", "-0", "-250",
                          "2147483648", "$FFFFFFFF"})
      QTest::newRow(qPrintable("refused '" + QString(t) + "'")) << QString(t) << odmitnut;
  }

  void interval() {
    QFETCH(QString, text);
    QFETCH(QString, nastaveno);
    TOkoli o(TKtery::Interval);
    QVERIFY(o.Ukaz());
    o.Edit()->setText(text);
    // Has to exist before the click: a refusal opens a modal box inside mouseClick(), which
    // returns only once the box has been answered.
    TZpravy z;
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    if (!nastaveno.isEmpty()) {
      QCOMPARE(o.Zmeny(), QStringList{nastaveno});
      QVERIFY(z.Modalni.Zpravy.isEmpty());
      QVERIFY(!o.Dialog->isVisible());
      return;
    }
    // The last field is the icon's number, 3 being QMessageBox::Critical. Comparing the whole list
    // also proves that just one box appeared.
    QCOMPARE(z.Modalni.Zpravy,
             QStringList{"Upozornění|Je možné zadat pouze celá čísla větší než 0|3"});
    QCOMPARE(z.Nad, QList<QWidget*>{o.Dialog.get()});
    QCOMPARE(o.Zmeny(), QStringList{});
    QVERIFY(o.Dialog->isVisible());
    // The refused text stays in the box for the user to correct.
    QCOMPARE(o.Edit()->text(), text);
  }

  void intervalPoOpraveUlozi() {
    TOkoli o(TKtery::Interval);
    QVERIFY(o.Ukaz());
    // These are two letters O, not zeros, so the first attempt is refused.
    o.Edit()->setText("15OO");
    TZpravy z;
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(z.Modalni.Zpravy.size(), 1);
    o.Edit()->setText("1500");
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    // One entry only: the refused attempt left nothing behind, and the same dialog still saves
    // after it.
    QCOMPARE(o.Zmeny(), QStringList{"Interval=1500"});
    QVERIFY(!o.Dialog->isVisible());
  }

  void klavesa_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("zprava");  // empty: accepted as the key
    for (const char* t : {"p", "P", "5", "+", ".", "ř"})
      QTest::newRow(t) << QString::fromUtf8(t) << QString();
    // U+00A0 is a different code unit from the ordinary space U+0020, which the last row refuses.
    QTest::newRow("no-break space") << QStringLiteral("\u00A0") << QString();
    QTest::newRow("tab") << "\t" << QString();
    QTest::newRow("empty") << ""
                           << "Je nutné zadat jednu klávesu";
    QTest::newRow("space") << " "
                           << "Mezera není povolena";
  }

  void klavesa() {
    QFETCH(QString, text);
    QFETCH(QString, zprava);
    TOkoli o(TKtery::Klavesa);
    QVERIFY(o.Ukaz());
    o.Edit()->setText(text);
    TZpravy z;
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    if (zprava.isEmpty()) {
      QVERIFY(z.Modalni.Zpravy.isEmpty());
      QCOMPARE(o.Stul.M->GetKlavesa(), text.at(0).unicode());
      QVERIFY(!o.Dialog->isVisible());
      return;
    }
    QCOMPARE(z.Modalni.Zpravy, QStringList{"Chyba|" + zprava + "|3"});
    QCOMPARE(z.Nad, QList<QWidget*>{o.Dialog.get()});
    QCOMPARE(o.Zmeny(), QStringList{});
    QVERIFY(o.Dialog->isVisible());
    QCOMPARE(o.Edit()->text(), text);
  }

  // The box takes one UTF-16 code unit, even from a character that needs two.
  void klavesaJedenZnak_data() {
    QTest::addColumn<bool>("vybrano");
    QTest::addColumn<QString>("psano");
    QTest::addColumn<QString>("cekano");
    // The box already holds its one character and nothing is selected, so there is no room and the
    // new character is dropped.
    QTest::newRow("typing after p") << false << "x"
                                    << "p";
    QTest::newRow("typing over p selected") << true << "xy"
                                            << "x";
    // U+1F3B2 is the surrogate pair D83C DFB2 in UTF-16. With room for one unit, just the first
    // half, 0xD83C, is kept.
    QTest::newRow("outside the BMP")
        << true << QStringLiteral("\U0001F3B2") << QString(QChar(0xD83C));
  }

  void klavesaJedenZnak() {
    QFETCH(bool, vybrano);
    QFETCH(QString, psano);
    QFETCH(QString, cekano);
    TOkoli o(TKtery::Klavesa);
    QVERIFY(o.Ukaz());
    QLineEdit* e = o.Edit();
    e->setFocus();
    // insert() below replaces a selection and otherwise adds at the cursor within the length
    // limit, so the two branches are "p replaced" and "box full". setText() would replace the
    // content in both cases.
    vybrano ? e->selectAll() : e->end(false);
    e->insert(psano);
    QCOMPARE(e->text(), cekano);
  }

  // A character composed by an input method (caron then n on the Czech layout) comes as its
  // commit; the box takes it as it takes a typed one, and "Ulož" stores that code unit.
  void klavesaZVstupniMetody_data() {
    QTest::addColumn<bool>("vybrano");
    QTest::addColumn<QString>("cekano");
    QTest::newRow("over p selected") << true << "ň";
    QTest::newRow("after p") << false << "p";
  }

  void klavesaZVstupniMetody() {
    QFETCH(bool, vybrano);
    QFETCH(QString, cekano);
    TOkoli o(TKtery::Klavesa);
    QVERIFY(o.Ukaz());
    QLineEdit* e = o.Edit();
    e->setFocus();
    vybrano ? e->selectAll() : e->end(false);
    QInputMethodEvent slozeno;
    slozeno.setCommitString(QStringLiteral("ň"));
    QApplication::sendEvent(e, &slozeno);
    QCOMPARE(e->text(), cekano);
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    // Also checked for the row where the commit found no room: the key saved is then the old "p".
    QCOMPARE(o.Stul.M->GetKlavesa(), cekano.at(0).unicode());
  }

  void otevreni_data() {
    QTest::addColumn<TKtery>("druh");
    QTest::addColumn<QString>("text");
    QTest::newRow("interval") << TKtery::Interval << "750";
    QTest::newRow("key") << TKtery::Klavesa << "p";
    QTest::newRow("about") << TKtery::About << QString();
  }

  // Focus on the first button, the current value shown; Tab, Tab selects the whole value.
  void otevreni() {
    QFETCH(TKtery, druh);
    QFETCH(QString, text);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    // QApplication::focusWidget() belongs to the active window, so being exposed is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(o.Dialog.get()));
    auto* b1 = o.Prvek<QPushButton>("Button1");
    QCOMPARE(QApplication::focusWidget(), b1);
    if (druh == TKtery::About) return;
    QCOMPARE(o.Edit()->text(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), o.Prvek<QPushButton>("Button2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), o.Edit());
    // With the value selected, typing replaces it. The key dialog depends on this, since its full
    // box takes no further character otherwise.
    QCOMPARE(o.Edit()->selectedText(), text);
  }

  void escNechaOtevreno_data() { DruhyDialogu(); }

  void escNechaOtevreno() {
    QFETCH(TKtery, druh);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    // A plain QDialog closes on Escape. The key is tried from the control that has the focus on
    // opening and then from the edit box, as the focused control sees it first.
    QTest::keyClick(o.Dialog->focusWidget(), Qt::Key_Escape);
    if (o.Edit()) {
      o.Edit()->setFocus();
      QTest::keyClick(o.Edit(), Qt::Key_Escape);
    }
    QVERIFY(o.Dialog->isVisible());
    QCOMPARE(o.Zmeny(), QStringList{});
  }

  void enterVEditu_data() {
    QTest::addColumn<TKtery>("druh");
    QTest::addColumn<int>("klavesa");
    // Qt gives the main Enter key and the one on the numeric keypad different codes, so both are
    // tried.
    QTest::newRow("interval Return") << TKtery::Interval << int(Qt::Key_Return);
    QTest::newRow("interval Enter") << TKtery::Interval << int(Qt::Key_Enter);
    QTest::newRow("key Return") << TKtery::Klavesa << int(Qt::Key_Return);
    QTest::newRow("key Enter") << TKtery::Klavesa << int(Qt::Key_Enter);
  }

  void enterVEditu() {
    QFETCH(TKtery, druh);
    QFETCH(int, klavesa);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    o.Edit()->setFocus();
    // "9" is valid as an interval and as a key, so a save set off by Enter would go through and
    // show up below.
    o.Edit()->setText("9");
    TZpravy z;
    QTest::keyClick(o.Edit(), Qt::Key(klavesa));
    QVERIFY(o.Dialog->isVisible());
    QVERIFY(z.Modalni.Zpravy.isEmpty());
    QCOMPARE(o.Zmeny(), QStringList{});
  }

  void enterNaTlacitku_data() {
    QTest::addColumn<TKtery>("druh");
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<QString>("text");  // in the edit box before Enter
    QTest::addColumn<QStringList>("zmeny");
    QTest::newRow("interval Ulož") << TKtery::Interval << "Button1"
                                   << "1500" << QStringList{"Interval=1500"};
    QTest::newRow("interval Zruš") << TKtery::Interval << "Button2"
                                   << "1500" << QStringList{};
    QTest::newRow("key Ulož") << TKtery::Klavesa << "Button1"
                              << "P" << QStringList{"Klavesa=P"};
    QTest::newRow("key Zruš") << TKtery::Klavesa << "Button2"
                              << "P" << QStringList{};
    QTest::newRow("about OK") << TKtery::About << "Button1" << QString() << QStringList{};
  }

  // Enter clicks the focused button once, the way Space does, with the program's key filter.
  void enterNaTlacitku() {
    QFETCH(TKtery, druh);
    QFETCH(QString, tlacitko);
    QFETCH(QString, text);
    QFETCH(QStringList, zmeny);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    auto* b = o.Prvek<QPushButton>(qPrintable(tlacitko));
    b->setFocus();
    int kliku = 0;
    connect(b, &QPushButton::clicked, [&] { ++kliku; });
    if (o.Edit()) o.Edit()->setText(text);
    QTest::keyClick(b, Qt::Key_Return);
    // Exactly one click: the count would be 2 if both the filter and the button reacted to the
    // same key press.
    QCOMPARE(kliku, 1);
    QVERIFY(!o.Dialog->isVisible());
    QCOMPARE(o.Zmeny(), zmeny);
  }

  void zavreniBezZmeny_data() {
    QTest::addColumn<TKtery>("druh");
    QTest::addColumn<bool>("krizkem");
    QTest::newRow("interval Zruš") << TKtery::Interval << false;
    QTest::newRow("interval close box") << TKtery::Interval << true;
    QTest::newRow("key Zruš") << TKtery::Klavesa << false;
    QTest::newRow("key close box") << TKtery::Klavesa << true;
    QTest::newRow("about OK") << TKtery::About << false;
    QTest::newRow("about close box") << TKtery::About << true;
  }

  // The way the main window runs them: exec() on the stack, ended from inside.
  void zavreniBezZmeny() {
    QFETCH(TKtery, druh);
    QFETCH(bool, krizkem);
    TOkoli o(druh);
    // Valid values that differ from the current 750 and "p", so that a save by mistake could not
    // go unnoticed.
    if (o.Edit()) o.Edit()->setText(druh == TKtery::Klavesa ? "P" : "1500");
    const auto tlacitko = druh == TKtery::About ? "Button1" : "Button2";
    // Queued before exec() because exec() blocks; the timer fires once the dialog's own loop runs.
    // The captured locals are still alive then, as exec() has not returned.
    QTimer::singleShot(0, o.Dialog.get(), [&] {
      if (krizkem)
        ZavriKrizkem(o.Dialog.get());
      else
        QTest::mouseClick(o.Prvek<QPushButton>(tlacitko), Qt::LeftButton);
    });
    o.Dialog->exec();
    QVERIFY(!o.Dialog->isVisible());
    QCOMPARE(o.Zmeny(), QStringList{});
  }

  void znovuOtevrenyUkazeSoucasnouHodnotu_data() {
    QTest::addColumn<TKtery>("druh");
    QTest::addColumn<QString>("prvni");
    QTest::addColumn<QString>("druhy");
    // The interval comes back as the number stored in the measurement, 1500, and not as the text
    // typed.
    QTest::newRow("interval") << TKtery::Interval << "$5DC"
                              << "1500";
    QTest::newRow("key") << TKtery::Klavesa << "ř"
                         << "ř";
  }

  void znovuOtevrenyUkazeSoucasnouHodnotu() {
    QFETCH(TKtery, druh);
    QFETCH(QString, prvni);
    QFETCH(QString, druhy);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    o.Edit()->setText(prvni);
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(!o.Dialog->isVisible());
    o.Dialog.reset();
    std::unique_ptr<TDialog> dalsi;
    if (druh == TKtery::Interval)
      dalsi = std::make_unique<TNastaveni>(&o.Plocha, *o.Stul.M);
    else
      dalsi = std::make_unique<TNastavenikl>(&o.Plocha, *o.Stul.M);
    // Read without showing the dialog: the constructor alone must fill in the value.
    QCOMPARE(dalsi->findChild<QLineEdit*>("Edit1")->text(), druhy);
  }

  void zustavaSVlastnikem_data() { DruhyDialogu(); }

  // Transient for the main window, so that it has no task-bar entry of its own and goes with
  // the main window when minimised; so is every message box over it.
  void zustavaSVlastnikem() {
    QFETCH(TKtery, druh);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    QCOMPARE(o.Dialog->windowType(), Qt::Dialog);
    QCOMPARE(o.Dialog->windowHandle()->transientParent(), o.Plocha.windowHandle());
    if (!o.Edit()) return;
    // Empty text is refused by both settings dialogs, so one click opens a message box in either.
    o.Edit()->clear();
    QList<QWindow*> nad;
    TModalni modalni([&](QWidget* m) {
      nad << m->windowHandle()->transientParent();
      qobject_cast<QMessageBox*>(m)->done(QMessageBox::Ok);
    });
    QTest::mouseClick(o.Prvek<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(nad, QList<QWindow*>{o.Dialog->windowHandle()});
  }

  void rozvrzeni_data() { DruhyDialogu(); }

  // Captions whole, nothing overlapping; settings dialogs centred on the screen and keep
  // their controls' places when resized, the About box centred over its owner at a fixed size.
  void rozvrzeni() {
    QFETCH(TKtery, druh);
    TOkoli o(druh);
    QVERIFY(o.Ukaz());
    QWidget* d = o.Dialog.get();
    QList<QWidget*> prvky;
    // Leaves out the container "Klient" and the helper widgets that Qt itself names with "qt_".
    for (auto* w : d->findChildren<QWidget*>())
      if (w->objectName() != "Klient" && !w->objectName().startsWith("qt_")) prvky << w;
    // Guards the loops below against passing on too few controls; adding a control to a dialog
    // means changing its number here.
    QCOMPARE(prvky.size(), druh == TKtery::About ? 7 : 4);
    for (int i = 0; i < prvky.size(); ++i) {
      for (int j = i + 1; j < prvky.size(); ++j)
        QVERIFY2(!prvky[i]->geometry().intersects(prvky[j]->geometry()),
                 qPrintable(prvky[i]->objectName() + " overlaps " + prvky[j]->objectName()));
      const QRect vKlientu(QPoint(0, 0), prvky[i]->parentWidget()->size());
      QVERIFY2(vKlientu.contains(prvky[i]->geometry()), qPrintable(prvky[i]->objectName()));
    }
    for (auto* l : d->findChildren<QLabel*>()) {
      if (l->text().isEmpty()) continue;
      QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
               qPrintable(l->objectName()));
    }
    for (auto* b : d->findChildren<QPushButton*>())
      QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < b->width() - 8);

    const QPoint stred = d->frameGeometry().center();
    if (druh == TKtery::About) {
      // One pixel is left free on every side: 1 + 442 + 1 = 444 and 1 + 242 + 1 = 244, the fixed
      // size checked next.
      QCOMPARE(o.Prvek<QWidget>("Klient")->geometry(), QRect(1, 1, 442, 242));
      QCOMPARE(d->minimumSize(), QSize(444, 244));
      QCOMPARE(d->maximumSize(), QSize(444, 244));
      QVERIFY(
          !(d->windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
      QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
      // 221 is half of Klient's width of 442. QRect::center() rounds down to a whole pixel, hence
      // the added half: a label from 100 to 341 has center() 220, so 220.5, which is within the 3
      // pixels allowed.
      for (auto* l : d->findChildren<QLabel*>())
        if (l->objectName() != "Image1")
          QVERIFY2(qAbs(l->geometry().center().x() + 0.5 - 221) <= 3, qPrintable(l->objectName()));
      QVERIFY((stred - o.Plocha.frameGeometry().center()).manhattanLength() <= 2);
      QCOMPARE(d->palette().color(QPalette::Window), QColor(Qt::white));
      QVERIFY(!o.Prvek<QLabel>("Image1")->pixmap().isNull());
      QCOMPARE(o.Prvek<QLabel>("Image1")->pixmap().size(), QSize(70, 52));
      return;
    }
    QCOMPARE(d->size(), QSize(246, 129));
    QVERIFY((stred - d->screen()->availableGeometry().center()).manhattanLength() <= 2);
    QVERIFY(d->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(d->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The places are noted before the resize and compared after it, once the new size has really
    // arrived; a layout that moved or stretched a control would show here.
    QHash<QWidget*, QRect> mista;
    for (auto* w : prvky) mista[w] = w->geometry();
    d->resize(600, 400);
    QTRY_COMPARE(d->size(), QSize(600, 400));
    for (auto* w : prvky) QCOMPARE(w->geometry(), mista[w]);
  }

 private:
  // Must stay above FKlavesnice, which is constructed from it.
  TTlacitka Tlacitka;
  TKlavesnice FKlavesnice{Tlacitka};
};

QTEST_MAIN(TestDialogy)
#include "test_dialogy.moc"
