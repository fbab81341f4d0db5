// SPDX-License-Identifier: MIT
// The main window on a real X server: when a throw's onset time is taken, the server already
// holds its faces.
#include <QtTest>

#include <signal.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "Dvojnici.h"
#include "Hrplocha.h"
#include "Klavesnice.h"
#include "Obrazky.h"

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

}  // namespace

class TestZobrazeni : public QObject {
  Q_OBJECT

 private slots:
  // Tik takes the onset time only once the server has handled the repaint: with the server
  // stopped, Tik does not return before it runs again. Each throw is then read back through a
  // connection of its own, while Qt's event loop has not run.
  void kostkyNaServeruPoTiku() {
    const char* pid = std::getenv("XVFB_PID");
    QVERIFY2(pid, "run through na_xvfb.sh");
    const auto server = static_cast<pid_t>(std::atoi(pid));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TSkript gen;
    TRucniHodiny hodiny;
    TKlavesnice klavesnice;
    gen.Pridej({0, 1, 2, 39});
    TPlocha okno(gen, hodiny, klavesnice);
    okno.show();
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
};

QTEST_MAIN(TestZobrazeni)
#include "test_zobrazeni.moc"
