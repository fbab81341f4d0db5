// SPDX-License-Identifier: MIT
// The program's end by a signal: logout, shutdown, Ctrl+C, a closed terminal, or a crash.
#pragma once

#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace zorvan {

// SIGTERM, SIGINT and SIGHUP reach the event loop through a pipe; the handler only writes the
// signal's number into it, and into a second pipe to a watcher thread, which ends the program
// should the loop be blocked (a display server that does not answer). A signal the program
// was started with ignored (nohup, a shell's background job) stays ignored.
class TSignaly final : public QObject {
  Q_OBJECT
 public:
  // First thing in main, before anything could start a thread and before the display
  // connection. SIGPIPE and SIGXFSZ are ignored from here on: a closed reader or terminal, or
  // the file size limit, gives a write error, not death. False, with errno, when the pipes or
  // the watcher cannot be had.
  static bool Priprav();
  // A signal that kills the program at once (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL) calls
  // `akce` first, on the thread it came to, and the program then dies by it as it would have.
  // `akce` must be async-signal-safe; nullptr for none. Priprav installs the handler.
  static void PriPadu(void (*akce)() noexcept);
  // The event loop has ended with `kod`, everything of the program's own is written: should
  // tearing down the windows and the display connection take longer than `ms`, the watcher ends
  // the program with `kod`. Qt's two Wayland event threads can wait for each other forever as
  // they stop, where the first stops before it has read what the main thread prepared it.
  static void HlidejKonec(int kod, int ms = 5000);
  // After the event loop has ended and everything is torn down: a signal that ended the
  // program ends it once more by its default action, so the parent sees which one it was.
  static void Dokonci();

  // While it lives, a signal calls `konec` (which must not throw) on the event loop and then ends
  // every event loop. Should the loop not take the signal within 0.4 s, or the program not have
  // ended 0.7 s after it, the watcher calls `nouze` on its own thread instead (it must be safe
  // there) and ends the program by the signal.
  TSignaly(std::function<void()> konec, std::function<void()> nouze);
  ~TSignaly() override;

 private:
  void Precti();

  std::function<void()> FKonec;
  std::function<void()> FNouze;
  std::unique_ptr<QSocketNotifier> FOznamovac;
};

}  // namespace zorvan
