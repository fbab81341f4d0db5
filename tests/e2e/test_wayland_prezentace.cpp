// SPDX-License-Identifier: MIT
// The onset route on a real compositor (headless mutter): a presentation time reaches the
// measurement only for the throw on show, whose repaint's commit it presented, however late
// it comes. A watcher of the test's own asks for feedback on the same commits, on a queue of
// its own, and so knows what each commit became and can hold Qt's answers back.
#include <QtTest>

#include <qpa/qplatformnativeinterface.h>
#include <QPainter>
#include <QWidget>

#include <poll.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "Razitka.h"
#include "Zobrazovani.h"
#include "presentation-time-client-protocol.h"
#include "wayland/Skryvani.h"

using namespace zorvan;

namespace {

// A new colour for every throw, so that each commit carries pixels of its own.
class TPlatno final : public QWidget {
 public:
  int FHod = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor::fromHsv((FHod * 47) % 360, 255, 255));
  }
};

class TPozorovatel {
 public:
  struct TOdpoved {
    bool Prisla = false;
    std::optional<std::uint32_t> Cas;  // presented, on the tick clock
  };

  explicit TPozorovatel(wl_display* displej)
      : FDisplej(displej), FFronta(wl_display_create_queue(displej)) {
    auto* obal = static_cast<wl_display*>(wl_proxy_create_wrapper(displej));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(obal), FFronta);
    FRegistr = wl_display_get_registry(obal);
    wl_proxy_wrapper_destroy(obal);
    static const wl_registry_listener registr = {
        [](void* data, wl_registry* r, std::uint32_t jmeno, const char* rozhrani, std::uint32_t) {
          auto* ja = static_cast<TPozorovatel*>(data);
          if (!ja->FPrezentace && std::strcmp(rozhrani, wp_presentation_interface.name) == 0)
            ja->FPrezentace = static_cast<wp_presentation*>(
                wl_registry_bind(r, jmeno, &wp_presentation_interface, 1));
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(FRegistr, &registr, this);
    wl_display_roundtrip_queue(FDisplej, FFronta);
    if (!FPrezentace) return;
    static const wp_presentation_listener hodiny = {
        [](void* data, wp_presentation*, std::uint32_t h) {
          static_cast<TPozorovatel*>(data)->FHodiny = static_cast<clockid_t>(h);
        }};
    wp_presentation_add_listener(FPrezentace, &hodiny, this);
    wl_display_roundtrip_queue(FDisplej, FFronta);
  }
  ~TPozorovatel() {
    for (auto& z : FZadosti)
      if (z->Odpoved) wp_presentation_feedback_destroy(z->Odpoved);
    if (FPrezentace) wp_presentation_destroy(FPrezentace);
    wl_registry_destroy(FRegistr);
    wl_event_queue_destroy(FFronta);
  }
  TPozorovatel(const TPozorovatel&) = delete;
  TPozorovatel& operator=(const TPozorovatel&) = delete;

  bool Pripraven() const { return FPrezentace && FHodiny == CLOCK_MONOTONIC; }

  // Feedback on the next commit of `povrch`; its answer at Odpoved(i), i counted from 0.
  void Pozadej(wl_surface* povrch) {
    static const wp_presentation_feedback_listener naslouchac = {
        [](void*, struct wp_presentation_feedback*, wl_output*) {},
        [](void* data, struct wp_presentation_feedback*, std::uint32_t s_hi, std::uint32_t s_lo,
           std::uint32_t ns, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
          const auto s = static_cast<std::int64_t>((std::uint64_t{s_hi} << 32) | s_lo);
          static_cast<TZadost*>(data)->Ja->Odpovezeno(*static_cast<TZadost*>(data),
                                                      TikyZNs(s * 1000000000 + ns));
        },
        [](void* data, struct wp_presentation_feedback*) {
          static_cast<TZadost*>(data)->Ja->Odpovezeno(*static_cast<TZadost*>(data), std::nullopt);
        }};
    FZadosti.push_back(std::make_unique<TZadost>(
        TZadost{this, wp_presentation_feedback(FPrezentace, povrch), {}}));
    wp_presentation_feedback_add_listener(FZadosti.back()->Odpoved, &naslouchac,
                                          FZadosti.back().get());
  }
  const TOdpoved& Odpoved(std::size_t i) const { return FZadosti[i]->Vysledek; }

  // Until every request is answered: only this queue is dispatched, so that Qt's answers to
  // the same frames wait in its own queue. False at the deadline.
  bool Cekej(int ms) {
    const QDeadlineTimer lhuta(ms);
    const auto hotovo = [this] {
      for (const auto& z : FZadosti)
        if (!z->Vysledek.Prisla) return false;
      return true;
    };
    wl_display_dispatch_queue_pending(FDisplej, FFronta);
    while (!hotovo()) {
      if (lhuta.hasExpired()) return false;
      if (wl_display_prepare_read_queue(FDisplej, FFronta) != 0) {
        wl_display_dispatch_queue_pending(FDisplej, FFronta);
        continue;
      }
      wl_display_flush(FDisplej);
      pollfd p{wl_display_get_fd(FDisplej), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::max<qint64>(1, lhuta.remainingTime()))) > 0)
        wl_display_read_events(FDisplej);
      else
        wl_display_cancel_read(FDisplej);
      wl_display_dispatch_queue_pending(FDisplej, FFronta);
    }
    return true;
  }

 private:
  struct TZadost {
    TPozorovatel* Ja;
    struct wp_presentation_feedback* Odpoved;
    TOdpoved Vysledek;
  };
  void Odpovezeno(TZadost& z, std::optional<std::uint32_t> cas) {
    z.Vysledek = {true, cas};
    wp_presentation_feedback_destroy(z.Odpoved);
    z.Odpoved = nullptr;
  }

  wl_display* FDisplej;
  wl_event_queue* FFronta;
  wl_registry* FRegistr = nullptr;
  wp_presentation* FPrezentace = nullptr;
  clockid_t FHodiny = CLOCK_REALTIME;
  std::vector<std::unique_ptr<TZadost>> FZadosti;
};

// The onsets the desktop tells a measurement.
struct TSlyseno final : TUdalosti {
  QList<std::uint32_t> Casy;
  void Tik() override {}
  void Zobrazeno(std::uint32_t cas) override { Casy.append(cas); }
  void FormKeyPress(char16_t, TRazitko) override {}
};

}  // namespace

class TestWaylandPrezentace : public QObject {
  Q_OBJECT

 private slots:
  // Each row's window hides at its end, guarded as Zorvan's windows are.
  void initTestCase() { HlidejSkryvani(); }

  // Steps: h a throw (its repaint through the onset route), w wait until the compositor has
  // answered every throw so far while Qt's answers wait unread, c a commit of Qt's own with no
  // throw in it, d Qt's answers handled. At every d the measurement has heard exactly the
  // presented time of the throw on show, if that throw was presented and not yet told of:
  // never the time of an earlier throw, and nothing for a throw whose commit was superseded.
  void jenVlastniSnimek_data() {
    QTest::addColumn<QString>("kroky");
    QTest::newRow("answered before the next throw") << "hwdhwd";
    QTest::newRow("answered after the next throw") << "hwhd";
    QTest::newRow("two answers after later throws") << "hwhwhd";
    QTest::newRow("throws within one frame") << "hhhd";
    QTest::newRow("the throw on show superseded by a commit of Qt's") << "hwhcd";
    QTest::newRow("a commit of Qt's after the throw on show was presented") << "hwhwcd";
  }
  void jenVlastniSnimek() {
    QFETCH(QString, kroky);
    TPlatno plocha;
    plocha.resize(300, 200);
    plocha.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&plocha), "the window exposed");
    auto* displej = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    QVERIFY2(displej, "Qt on Wayland");
    TPozorovatel pozorovatel(displej);
    if (!pozorovatel.Pripraven()) QSKIP("no wp_presentation on CLOCK_MONOTONIC");
    TZobrazovani zobrazovani(plocha, [&] { return plocha.rect(); });
    QCOMPARE(zobrazovani.Cesta(), TCesta::Prezentace);
    TSlyseno slyseno;
    zobrazovani.Pripoj(slyseno);
    auto* povrch = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface",
                                                                            plocha.windowHandle()));
    QVERIFY2(povrch, "the window's surface");

    std::size_t hody = 0;
    std::vector<bool> sdeleno;  // the throw's time has been told
    qsizetype overeno = 0;      // of `slyseno`, judged at an earlier d
    for (const QChar k : kroky) {
      switch (k.toLatin1()) {
        case 'h':
          ++plocha.FHod;
          pozorovatel.Pozadej(povrch);
          zobrazovani.Vykresli();
          ++hody;
          sdeleno.push_back(false);
          break;
        case 'w':
          QVERIFY2(pozorovatel.Cekej(5000), "the compositor's answers to every throw");
          break;
        case 'c':
          plocha.repaint();
          wl_display_flush(displej);
          break;
        case 'd': {
          QVERIFY2(pozorovatel.Cekej(5000), "the compositor's answers to every throw");
          // Qt's answers to the same frames came before the reply to this round trip.
          QVERIFY2(wl_display_roundtrip(displej) >= 0, "a round trip to the compositor");
          const QList<std::uint32_t> nove = slyseno.Casy.mid(overeno);
          overeno = slyseno.Casy.size();
          QList<std::uint32_t> ocekavano;
          const auto& naObrazovce = pozorovatel.Odpoved(hody - 1);
          if (naObrazovce.Cas && !sdeleno[hody - 1]) ocekavano.append(*naObrazovce.Cas);
          sdeleno[hody - 1] = true;
          QString popis, receno;
          for (std::size_t i = 0; i < hody; ++i) {
            const auto& o = pozorovatel.Odpoved(i);
            popis += o.Cas ? QStringLiteral(" %1").arg(*o.Cas) : QStringLiteral(" discarded");
          }
          for (const std::uint32_t t : nove) receno += QStringLiteral(" %1").arg(t);
          QVERIFY2(nove == ocekavano, qPrintable(QStringLiteral("at step d after %1 throws "
                                                                "(presented:%2): told:%3")
                                                     .arg(hody)
                                                     .arg(popis)
                                                     .arg(receno)));
          break;
        }
        default:
          break;
      }
    }
  }
};

QTEST_MAIN(TestWaylandPrezentace)
#include "test_wayland_prezentace.moc"
