// SPDX-License-Identifier: MIT
#include "Signaly.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace zorvan {

namespace {

using namespace std::chrono_literals;

int gRoura[2] = {-1, -1};   // to the event loop
int gHlidac[2] = {-1, -1};  // to the watcher
int gSignal = 0;            // the signal that ends the program, once read from the pipe

// What the loop and the watcher share. Never destroyed: the watcher may still look at it
// while the program's statics are torn down.
struct THlidani {
  std::mutex Zamek;
  std::condition_variable Zmena;
  bool Prevzato = false;  // the loop has taken a signal
  std::timed_mutex NouzeZamek;
  const std::function<void()>* Nouze = nullptr;
  // The teardown after the event loop: its deadline, once set, and whether it is done.
  std::optional<std::chrono::steady_clock::time_point> KonecDo;
  bool Skonceno = false;
  int Kod = 0;
};
THlidani& Hlidani() {
  static auto* h = new THlidani;
  return *h;
}

constexpr int kPady[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::atomic<void (*)() noexcept> gPriPadu{nullptr};
struct sigaction gPuvodni[NSIG];  // what each of kPady did before

extern "C" void Padni(int signal, siginfo_t* info, void*) {
  const int chyba = errno;
  if (const auto akce = gPriPadu.load()) akce();
  // The action found at the start, then the signal once more: one sent (kill, abort) is raised
  // anew and comes as this handler returns; the program's own fault comes again by itself, at
  // the instruction that made it.
  ::sigaction(signal, &gPuvodni[signal], nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
  errno = chyba;
}

extern "C" void Zachyt(int signal) {
  const int chyba = errno;
  const auto cislo = static_cast<unsigned char>(signal);
  for (const int fd : {gRoura[1], gHlidac[1]}) {
    const ssize_t zapsano = ::write(fd, &cislo, 1);
    static_cast<void>(zapsano);
  }
  errno = chyba;
}

[[noreturn]] void Znovu(int signal) {
  std::signal(signal, SIG_DFL);
  // The watcher runs with every signal blocked.
  sigset_t jen;
  sigemptyset(&jen);
  sigaddset(&jen, signal);
  pthread_sigmask(SIG_UNBLOCK, &jen, nullptr);
  std::raise(signal);
  ::_exit(128 + signal);
}

// Waits for a signal, then gives the event loop its chance to end the program; where the loop
// is blocked, or the program hangs on its way out, it acts itself.
extern "C" void* Hlidej(void*) {
  for (;;) {
    unsigned char cislo = 0;
    const ssize_t n = ::read(gHlidac[0], &cislo, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return nullptr;
    const auto prislo = std::chrono::steady_clock::now();
    THlidani& h = Hlidani();
    if (cislo == 0) {  // the teardown has begun
      std::unique_lock zamek(h.Zamek);
      if (h.KonecDo && !h.Zmena.wait_until(zamek, *h.KonecDo, [&] { return h.Skonceno; })) {
        static const char kZprava[] =
            "zorvan: úklid po konci visí (vlákna Qt pro Wayland), konec bez něj\n";
        const ssize_t zapsano = ::write(STDERR_FILENO, kZprava, sizeof kZprava - 1);
        static_cast<void>(zapsano);
        ::_exit(h.Kod);
      }
      continue;
    }
    {
      std::unique_lock zamek(h.Zamek);
      if (h.Zmena.wait_until(zamek, prislo + 400ms, [&] { return h.Prevzato; }))
        h.Zmena.wait_until(zamek, prislo + 700ms, [] { return false; });
    }
    {
      // Waits no longer than the call itself may: the window's thread may be blocked too.
      const std::unique_lock zamek(h.NouzeZamek, 50ms);
      try {
        if (zamek && h.Nouze) (*h.Nouze)();
      } catch (...) {
      }
    }
    Znovu(cislo);
  }
}

}  // namespace

bool TSignaly::Priprav() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // The handler never waits on a full pipe; the watcher waits for its byte.
  if (::pipe2(gRoura, O_NONBLOCK | O_CLOEXEC) != 0 || ::pipe2(gHlidac, O_CLOEXEC) != 0 ||
      ::fcntl(gHlidac[1], F_SETFL, O_NONBLOCK) != 0)
    return false;
  // The watcher only waits and writes a summary: a small stack, and no signal to handle.
  Hlidani();
  pthread_attr_t vlastnosti;
  pthread_attr_init(&vlastnosti);
  pthread_attr_setdetachstate(&vlastnosti, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&vlastnosti, 256 * 1024);
  sigset_t vse, puvodni;
  sigfillset(&vse);
  pthread_sigmask(SIG_SETMASK, &vse, &puvodni);
  pthread_t vlakno;
  const int chyba = pthread_create(&vlakno, &vlastnosti, Hlidej, nullptr);
  pthread_sigmask(SIG_SETMASK, &puvodni, nullptr);
  pthread_attr_destroy(&vlastnosti);
  if (chyba != 0) {
    errno = chyba;
    return false;
  }
  // A stack overflow on the main thread leaves the handler no room but its own.
  stack_t zasobnik{};
  if (::sigaltstack(nullptr, &zasobnik) == 0 && (zasobnik.ss_flags & SS_DISABLE) != 0) {
    static char misto[64 * 1024];
    zasobnik = {};
    zasobnik.ss_sp = misto;
    zasobnik.ss_size = sizeof misto;
    ::sigaltstack(&zasobnik, nullptr);
  }
  for (const int s : kPady) {
    if (::sigaction(s, nullptr, &gPuvodni[s]) != 0 || gPuvodni[s].sa_handler == SIG_IGN) continue;
    struct sigaction nova {};
    nova.sa_sigaction = Padni;
    // No other signal in between: one summary, then the death.
    sigfillset(&nova.sa_mask);
    nova.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigaction(s, &nova, nullptr);
  }
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction stara {};
    if (::sigaction(s, nullptr, &stara) != 0 || stara.sa_handler == SIG_IGN) continue;
    struct sigaction nova {};
    nova.sa_handler = Zachyt;
    sigemptyset(&nova.sa_mask);
    nova.sa_flags = SA_RESTART;
    ::sigaction(s, &nova, nullptr);
  }
  return true;
}

void TSignaly::PriPadu(void (*akce)() noexcept) {
  gPriPadu = akce;
}

void TSignaly::HlidejKonec(int kod, int ms) {
  THlidani& h = Hlidani();
  {
    const std::lock_guard zamek(h.Zamek);
    if (h.KonecDo) return;
    h.Kod = kod;
    h.KonecDo = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  }
  const unsigned char zacatek = 0;
  const ssize_t zapsano = ::write(gHlidac[1], &zacatek, 1);
  static_cast<void>(zapsano);
}

void TSignaly::Dokonci() {
  {
    const std::lock_guard zamek(Hlidani().Zamek);
    Hlidani().Skonceno = true;
  }
  Hlidani().Zmena.notify_all();
  if (gSignal != 0) Znovu(gSignal);
}

TSignaly::TSignaly(std::function<void()> konec, std::function<void()> nouze)
    : FKonec(std::move(konec)), FNouze(std::move(nouze)) {
  {
    const std::lock_guard zamek(Hlidani().NouzeZamek);
    Hlidani().Nouze = &FNouze;
  }
  if (gRoura[0] < 0) return;
  FOznamovac = std::make_unique<QSocketNotifier>(gRoura[0], QSocketNotifier::Read);
  connect(FOznamovac.get(), &QSocketNotifier::activated, this, [this] { Precti(); });
}

TSignaly::~TSignaly() {
  const std::lock_guard zamek(Hlidani().NouzeZamek);
  Hlidani().Nouze = nullptr;
}

void TSignaly::Precti() {
  unsigned char cislo = 0;
  while (::read(gRoura[0], &cislo, 1) == 1) {
    // A second signal while the first is still unwinding ends the program at once.
    if (gSignal != 0) Znovu(gSignal);
    gSignal = cislo;
    {
      const std::lock_guard zamek(Hlidani().Zamek);
      Hlidani().Prevzato = true;
    }
    Hlidani().Zmena.notify_all();
    FKonec();
    QCoreApplication::exit(128 + gSignal);
  }
}

}  // namespace zorvan
