// SPDX-License-Identifier: MIT
// A program that dies by a signal of its own making, in a child process: abort(), a fault, a
// stack overflow, on the main thread or another. The results file gets its summary once, and
// the child still dies as it would have. And a teardown that hangs after the event loop still
// ends the program, with the loop's status.
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Signaly.h"
#include "Vysledky.h"

using namespace zorvan;

namespace {

QByteArray Obsah(const QString& cesta) {
  QFile f(cesta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

TVysledky* gVysledky = nullptr;

volatile int gHloubka = 0;
int Hloubeji(int n) {
  volatile char misto[512];
  misto[0] = static_cast<char>(n);
  if (gHloubka < 0) return misto[0];
  gHloubka = gHloubka + 1;
  return Hloubeji(n + 1) + misto[0];
}

[[noreturn]] void Spadni(const QString& jak) {
  if (jak == "abort") std::abort();
  if (jak == "fault") {
    // A page that may not be touched: the kernel's fault, not a signal sent.
    void* stranka = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(stranka) = 1;
  }
  if (jak == "stack") Hloubeji(0);
  if (jak == "raise") std::raise(SIGBUS);
  ::_exit(99);
}

}  // namespace

class TestSignaly : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;

 private slots:
  void smrtSeSouhrnem_data() {
    QTest::addColumn<QString>("jak");
    QTest::addColumn<bool>("jineVlakno");
    QTest::addColumn<bool>("souhrnNapsan");  // by "Konec měření" before
    QTest::addColumn<int>("signal");
    QTest::newRow("abort()") << "abort" << false << false << SIGABRT;
    QTest::newRow("abort() on another thread") << "abort" << true << false << SIGABRT;
    QTest::newRow("abort() after the summary") << "abort" << false << true << SIGABRT;
    QTest::newRow("a fault") << "fault" << false << false << SIGSEGV;
    QTest::newRow("a fault on another thread") << "fault" << true << false << SIGSEGV;
    QTest::newRow("a stack overflow") << "stack" << false << false << SIGSEGV;
    QTest::newRow("SIGBUS raised") << "raise" << false << false << SIGBUS;
  }
  void smrtSeSouhrnem() {
    QFETCH(QString, jak);
    QFETCH(bool, jineVlakno);
    QFETCH(bool, souhrnNapsan);
    QFETCH(int, signal);
    const QString cesta = FDir.filePath(QTest::currentDataTag() + QStringLiteral(".txt"));
    const pid_t dite = ::fork();
    QVERIFY(dite >= 0);
    if (dite == 0) {
      // As in the program, which finds no handler of these and no stack for them: not Qt
      // Test's.
      for (const int s : {SIGABRT, SIGSEGV, SIGBUS}) std::signal(s, SIG_DFL);
      stack_t bezZasobniku{};
      bezZasobniku.ss_flags = SS_DISABLE;
      ::sigaltstack(&bezZasobniku, nullptr);
      const rlimit bezJadra{0, 0};
      ::setrlimit(RLIMIT_CORE, &bezJadra);
      if (!TSignaly::Priprav()) ::_exit(98);
      static TVysledky v;
      if (!v.Otevri(cesta.toStdU16String())) ::_exit(97);
      v.Pokus(true, 412, {412, 412, 412, 1, 0});
      v.Pokus(false, 287, {412, 412, 412, 1, 1});
      if (souhrnNapsan) v.Souhrn({412, 412, 412, 1, 1});
      gVysledky = &v;
      TSignaly::PriPadu([]() noexcept { gVysledky->SouhrnPriPadu(); });
      if (jineVlakno) std::thread([&] { Spadni(jak); }).join();
      Spadni(jak);
    }
    int stav = 0;
    QCOMPARE(::waitpid(dite, &stav, 0), dite);
    QVERIFY2(WIFSIGNALED(stav),
             qPrintable(QStringLiteral("exit status %1").arg(WEXITSTATUS(stav))));
    QCOMPARE(WTERMSIG(stav), signal);
    QCOMPARE(Obsah(cesta),
             QByteArray("Trefil:\t412 ms\r\nNetrefil:\t287 ms\r\nMin:\t412 ms\r\n"
                        "Prum:\t412 ms\r\nMax:\t412 ms\r\nPocet uspesnych pokusu:\t1\r\n"
                        "Pocet neuspesnych pokusu:\t1\r\n"));
  }

  void konecVisi_data() {
    QTest::addColumn<bool>("dokonceno");  // the teardown reached its end in time
    QTest::addColumn<int>("kod");
    QTest::newRow("hangs: ended with the loop's status") << false << 7;
    QTest::newRow("done in time: its own end") << true << 0;
  }
  void konecVisi() {
    QFETCH(bool, dokonceno);
    QFETCH(int, kod);
    const pid_t dite = ::fork();
    QVERIFY(dite >= 0);
    if (dite == 0) {
      if (!TSignaly::Priprav()) ::_exit(98);
      TSignaly::HlidejKonec(7, 200);
      if (dokonceno) {
        TSignaly::Dokonci();
        // Past the deadline: the watcher must not end it.
        ::usleep(600 * 1000);
        ::_exit(0);
      }
      for (;;) ::pause();
    }
    int stav = 0;
    QCOMPARE(::waitpid(dite, &stav, 0), dite);
    QVERIFY2(WIFEXITED(stav), qPrintable(QStringLiteral("signal %1").arg(WTERMSIG(stav))));
    QCOMPARE(WEXITSTATUS(stav), kod);
  }
};

QTEST_APPLESS_MAIN(TestSignaly)
#include "test_signaly.moc"
