// SPDX-License-Identifier: MIT
// The main window on a real X server: when a throw's onset time is taken, the server already
// holds its faces; a window manager's sync request is answered though nothing else repaints;
// the server's time, asked at start, tells the clock of the input stamps.
#include <QtTest>

#include <signal.h>
#include <sys/socket.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "Dialog.h"
#include "Dvojnici.h"
#include "Hrplocha.h"
#include "Klavesnice.h"
#include "Obrazky.h"
#include "Sestava.h"
#include "x11/CasX.h"

using namespace zorvan;

namespace {

// Every thread of the process stopped: kill() only asks for it, and a server still running would
// answer the round trip that the test means to hold up.
bool Zastaven(pid_t pid) {
  const QDir ulohy(QStringLiteral("/proc/%1/task").arg(pid));
  const QStringList vlakna = ulohy.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  if (vlakna.isEmpty()) return false;
  for (const QString& v : vlakna) {
    QFile f(ulohy.filePath(v + QStringLiteral("/stat")));
    if (!f.open(QIODevice::ReadOnly)) return false;
    // "pid (name) state ...": the name may hold spaces and brackets.
    const QByteArray stav = f.readAll();
    const qsizetype z = stav.lastIndexOf(')');
    if (z < 0 || stav.size() < z + 3 || stav[z + 2] != 'T') return false;
  }
  return true;
}

// Waits without running the event loop, which must not touch the stopped server.
bool CekejNaZastaveni(pid_t pid) {
  const QDeadlineTimer lhuta(5000);
  while (!Zastaven(pid)) {
    if (lhuta.hasExpired()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* jmeno) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
      xcb_intern_atom_reply(
          c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(jmeno)), jmeno), nullptr),
      &std::free);
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the window has painted (and so flushed) since it was watched, and how often.
class TMalovani final : public QObject {
 public:
  bool Malovano = false;
  int Kolikrat = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      Malovano = true;
      ++Kolikrat;
    }
    return false;
  }
};

// A compositing window manager that answers frames, as mutter says it is one: the check window,
// _NET_SUPPORTED with _NET_WM_FRAME_DRAWN, the compositor's selection. Gone with the object.
class TKompozitor {
 public:
  TKompozitor() : FSpojeni(xcb_connect(nullptr, nullptr), xcb_disconnect) {
    xcb_connection_t* c = FSpojeni.get();
    FKoren = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    FOkno = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, FOkno, FKoren, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t kontrola = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    for (const xcb_window_t w : {FKoren, FOkno})
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, kontrola, XCB_ATOM_WINDOW, 32, 1, &FOkno);
    const xcb_atom_t vykresleno = Atom(c, "_NET_WM_FRAME_DRAWN");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, FKoren, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM,
                        32, 1, &vykresleno);
    xcb_set_selection_owner(c, FOkno, Atom(c, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  ~TKompozitor() {
    xcb_connection_t* c = FSpojeni.get();
    for (const char* v : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"})
      xcb_delete_property(c, FKoren, Atom(c, v));
    xcb_destroy_window(c, FOkno);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  TKompozitor(const TKompozitor&) = delete;
  TKompozitor& operator=(const TKompozitor&) = delete;

  // mutter's answer for the frame with counter value 0: the window is on the screen.
  void Vykresleno(xcb_window_t okno) {
    xcb_connection_t* c = FSpojeni.get();
    xcb_client_message_event_t z{};
    z.response_type = XCB_CLIENT_MESSAGE;
    z.format = 32;
    z.window = okno;
    z.type = Atom(c, "_NET_WM_FRAME_DRAWN");
    xcb_send_event(c, 0, okno, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&z));
    xcb_flush(c);
  }

 private:
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> FSpojeni;
  xcb_window_t FKoren = 0;
  xcb_window_t FOkno = 0;
};

// The main window as the program builds it, with the draws `tahy` to come, shown on the
// server and its paints counted.
class TUkazane {
 public:
  explicit TUkazane(std::initializer_list<std::int32_t> tahy)
      : Sestava((Gen.Pridej(tahy), Gen), Hodiny, Klavesnice), Okno(Sestava.Plocha()) {
    Okno.installEventFilter(&Malovani);
    Okno.show();
  }
  TSkript Gen;
  TRucniHodiny Hodiny;
  TTlacitka Tlacitka;
  TKlavesnice Klavesnice{Tlacitka};
  TSestava Sestava;
  TPlocha& Okno;
  TMalovani Malovani;
};

}  // namespace

class TestZobrazeni : public QObject {
  Q_OBJECT

 private slots:
  // The X server stamps on the tick clock, and its answer is fresh: before any key, the clock of
  // the input stamps is known, and a key's stamp ten seconds old counts.
  void casServeruZnaHodiny() {
    TSystemoveHodiny hodiny;
    const auto cas = CasServeruX();
    QVERIFY2(cas, "no answer to the property change");
    const std::uint32_t tik = hodiny.GetTickCount();
    QVERIFY2(hodiny.PoznejRazitko(*cas, tik),
             qPrintable(QStringLiteral("stamp %1, tick %2").arg(*cas).arg(tik)));
    QCOMPARE(hodiny.CasUdalosti(*cas, *cas + 10000), std::optional<std::uint32_t>(*cas));
  }

  // Tik takes the onset time only once the server has handled the repaint: with the server
  // stopped, Tik does not return before it runs again. Each throw is then read back through a
  // connection of its own, while Qt's event loop has not run.
  void kostkyNaServeruPoTiku() {
    const char* pid = std::getenv("XVFB_PID");
    QVERIFY2(pid, "run through na_xvfb.sh");
    const auto server = static_cast<pid_t>(std::atoi(pid));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TUkazane u({0, 1, 2, 39});
    TSkript& gen = u.Gen;
    TPlocha& okno = u.Okno;
    QVERIFY(QTest::qWaitForWindowExposed(&okno));
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> druhe(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    QVERIFY(!xcb_connection_has_error(druhe.get()));
    const auto plocha = static_cast<xcb_window_t>(okno.winId());
    const auto tvar = [&](int i) {
      const auto* kostka = okno.findChild<TImage*>(QStringLiteral("FObrazky%1").arg(i));
      const QPoint p = kostka->mapTo(&okno, QPoint(0, 0));
      auto* obraz = xcb_get_image_reply(
          druhe.get(),
          xcb_get_image(druhe.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, plocha, static_cast<int16_t>(p.x()),
                        static_cast<int16_t>(p.y()), 150, 150, ~0u),
          nullptr);
      if (!obraz) return -1;
      const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(obraz));
      const int n = xcb_get_image_data_length(obraz) / 4;
      int cernych = 0;
      for (int j = 0; j < n; ++j) cernych += (data[j] & 0xFFFFFF) == 0;
      std::free(obraz);
      return (cernych + 350) / 707 - 1;
    };
    // The first faces on the server, before its first stop.
    QTRY_VERIFY(tvar(0) == 0 && tvar(1) == 1 && tvar(2) == 2);
    // The window's server is the one the test stops.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    ucred protejsek{};
    socklen_t delka = sizeof protejsek;
    QCOMPARE(getsockopt(xcb_get_file_descriptor(x11->connection()), SOL_SOCKET, SO_PEERCRED,
                        &protejsek, &delka),
             0);
    QCOMPARE(protejsek.pid, server);

    // A check that fails leaves the test at once: the server must not stay stopped behind it.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> obnovit(
        &server, [](const pid_t* p) { kill(*p, SIGCONT); });
    for (int k = 1; k <= 6; ++k) {
      gen.Pridej({k % 6, (k + 1) % 6, (k + 2) % 6});
      std::atomic<bool> obnoven = false;
      QCOMPARE(kill(server, SIGSTOP), 0);
      QVERIFY2(CekejNaZastaveni(server), "the X server not stopped 5 s after SIGSTOP");
      std::thread obnova([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        obnoven = true;
        kill(server, SIGCONT);
      });
      okno.Tik();
      const bool poObnoveni = obnoven;
      obnova.join();
      QVERIFY(poObnoveni);
      for (int i = 0; i < 3; ++i) QCOMPARE(tvar(i), (k + i) % 6);
    }
    QVERIFY(!gen.Dosly);
  }

  // mutter keeps a window black that it saw no paint of: until its first answer, the window
  // repaints now and then, and once answered, once more and then no more.
  void prekreslujeDoPrvniOdpovedi() {
    TKompozitor kompozitor;
    TUkazane u({0, 1, 2});
    TPlocha& okno = u.Okno;
    TMalovani& malovani = u.Malovani;
    QVERIFY(QTest::qWaitForWindowExposed(&okno));
    QTRY_VERIFY2_WITH_TIMEOUT(malovani.Kolikrat >= 5, "repainted until the compositor answers",
                              5000);
    kompozitor.Vykresleno(static_cast<xcb_window_t>(okno.winId()));
    // Once the answer is in: three and a half of those intervals with no repaint but one that
    // may have been on its way.
    const auto klid = [&] {
      const int pred = malovani.Kolikrat;
      QTest::qWait(350);
      return malovani.Kolikrat <= pred + 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(klid(), 5000);
  }

  // KWin 5.27 sends a basic sync request as it maps the window, for the first (Qt's) counter,
  // and shows the window only at its answer or 1 s later. Qt answers at a flush after the request
  // and a ConfigureNotify; here, as under KWin, both come after the mapped frame's flush.
  void zakladniPozadavekPoVykresleni() {
    TUkazane u({0, 1, 2});
    TPlocha& okno = u.Okno;
    TMalovani& malovani = u.Malovani;
    QVERIFY(QTest::qWaitForWindowExposed(&okno));
    QTRY_VERIFY2(malovani.Malovano, "the window's first paint");
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> spravce(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    xcb_connection_t* c = spravce.get();
    QVERIFY(!xcb_connection_has_error(c));
    std::free(xcb_sync_initialize_reply(
        c, xcb_sync_initialize(c, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr));
    const auto id = static_cast<xcb_window_t>(okno.winId());
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> vlastnost(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, id, Atom(c, "_NET_WM_SYNC_REQUEST_COUNTER"),
                                                XCB_ATOM_CARDINAL, 0, 2),
                               nullptr),
        &std::free);
    QVERIFY2(vlastnost && vlastnost->format == 32 && xcb_get_property_value_length(vlastnost.get()),
             "no _NET_WM_SYNC_REQUEST_COUNTER on the window");
    const auto citac = *static_cast<const std::uint32_t*>(xcb_get_property_value(vlastnost.get()));
    const auto hodnota = [&]() -> std::int64_t {
      std::unique_ptr<xcb_sync_query_counter_reply_t, decltype(&std::free)> r(
          xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, citac), nullptr), &std::free);
      return r ? std::int64_t{r->counter_value.hi} << 32 | r->counter_value.lo : -1;
    };
    // The frame flushed: nothing would flush again by itself.
    const std::int64_t pred = hodnota();
    QVERIFY(pred >= 0);
    const std::uint32_t pozadovano = static_cast<std::uint32_t>(pred) + 7;

    xcb_client_message_event_t z{};
    z.response_type = XCB_CLIENT_MESSAGE;
    z.format = 32;
    z.window = id;
    z.type = Atom(c, "WM_PROTOCOLS");
    z.data.data32[0] = Atom(c, "_NET_WM_SYNC_REQUEST");
    z.data.data32[1] = XCB_CURRENT_TIME;
    z.data.data32[2] = pozadovano;
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&z));
    // The window manager's synthetic ConfigureNotify: the geometry as it stands, in root
    // coordinates.
    const QPoint kde = okno.mapToGlobal(QPoint(0, 0));
    xcb_configure_notify_event_t k{};
    k.response_type = XCB_CONFIGURE_NOTIFY;
    k.event = k.window = id;
    k.x = static_cast<std::int16_t>(kde.x());
    k.y = static_cast<std::int16_t>(kde.y());
    k.width = static_cast<std::uint16_t>(okno.width());
    k.height = static_cast<std::uint16_t>(okno.height());
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&k));
    xcb_flush(c);
    QTRY_VERIFY2_WITH_TIMEOUT(hodnota() == pozadovano,
                              "the basic sync request unanswered on Qt's counter", 5000);
  }
};

QTEST_MAIN(TestZobrazeni)
#include "test_zobrazeni.moc"
