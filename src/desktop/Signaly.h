// SPDX-License-Identifier: MIT
// The program's end by a signal: logout, shutdown, Ctrl+C or a closed terminal.
#pragma once

#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace zorvan {

// SIGTERM, SIGINT and SIGHUP reach the event loop through a pipe; the handler only writes the
// signal's number into it. A signal the program was started with ignored (nohup, a shell's
// background job) stays ignored.
class TSignaly final : public QObject {
  Q_OBJECT
 public:
  // First thing in main, before anything could start a thread. SIGPIPE is ignored from here
  // on: a closed reader or terminal gives a write error, not death.
  static void Priprav();
  // After the event loop has ended and everything is torn down: a signal that ended the
  // program ends it once more by its default action, so the parent sees which one it was.
  static void Dokonci();

  // While it lives, a signal calls `konec` (which must not throw) and then ends every event
  // loop.
  explicit TSignaly(std::function<void()> konec);
  ~TSignaly() override;

 private:
  void Precti();

  std::function<void()> FKonec;
  std::unique_ptr<QSocketNotifier> FOznamovac;
};

}  // namespace zorvan
