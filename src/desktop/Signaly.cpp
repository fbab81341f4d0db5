// SPDX-License-Identifier: MIT
#include "Signaly.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace zorvan {

namespace {

// Turns a termination signal into an orderly exit: Zachyt writes its number to a pipe, and Precti
// reads it in the event loop, runs FKonec and leaves the loop. Priprav must run before a TSignaly
// is made, or there is no pipe to watch. Dokonci finally raises the signal again, so that the
// parent process sees it as the cause of death.
int gRoura[2] = {-1, -1};
int gSignal = 0;  // the signal that ends the program, once read from the pipe

extern "C" void Zachyt(int signal) {
  // write may change errno under the code that was interrupted.
  const int chyba = errno;
  const auto cislo = static_cast<unsigned char>(signal);
  const ssize_t zapsano = ::write(gRoura[1], &cislo, 1);
  static_cast<void>(zapsano);
  errno = chyba;
}

[[noreturn]] void Znovu(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace

void TSignaly::Priprav() {
  std::signal(SIGPIPE, SIG_IGN);
  if (::pipe2(gRoura, O_NONBLOCK | O_CLOEXEC) != 0) return;
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction stara {};
    // A signal ignored from the start, as SIGHUP under nohup, stays ignored.
    if (::sigaction(s, nullptr, &stara) != 0 || stara.sa_handler == SIG_IGN) continue;
    struct sigaction nova {};
    nova.sa_handler = Zachyt;
    sigemptyset(&nova.sa_mask);
    nova.sa_flags = SA_RESTART;
    ::sigaction(s, &nova, nullptr);
  }
}

void TSignaly::Dokonci() {
  if (gSignal != 0) Znovu(gSignal);
}

TSignaly::TSignaly(std::function<void()> konec) : FKonec(std::move(konec)) {
  if (gRoura[0] < 0) return;
  FOznamovac = std::make_unique<QSocketNotifier>(gRoura[0], QSocketNotifier::Read);
  connect(FOznamovac.get(), &QSocketNotifier::activated, this, [this] { Precti(); });
}

TSignaly::~TSignaly() = default;

void TSignaly::Precti() {
  unsigned char cislo = 0;
  // The pipe does not block, so an empty one ends the loop.
  while (::read(gRoura[0], &cislo, 1) == 1) {
    // A second signal while the first is still unwinding ends the program at once.
    if (gSignal != 0) Znovu(gSignal);
    gSignal = cislo;
    FKonec();
    QCoreApplication::exit(128 + gSignal);
  }
}

}  // namespace zorvan
