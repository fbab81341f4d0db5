// SPDX-License-Identifier: MIT
// The timer that throws the dice.
#pragma once

#include <cstdint>

#include <QObject>

class QSocketNotifier;

namespace zorvan {

// Switching it on from off waits one full interval; switching it on while on, or off while off,
// changes nothing. It runs on the kernel's timer (timerfd, CLOCK_MONOTONIC): QTimer rounds its
// waits up to whole milliseconds, which made the first throw after a confirmation up to 2 ms
// late; the kernel keeps the rhythm to microseconds and without drift.
class TCasovac : public QObject {
  Q_OBJECT
 public:
  explicit TCasovac(QObject* vlastnik = nullptr);
  ~TCasovac() override;

  void SetEnabled(bool zapnuty);
  bool Enabled() const { return FZapnuty; }
  // While on, a new interval starts a new timing, as with the toolkit's timer.
  void SetInterval(std::uint32_t ms);
  std::uint32_t Interval() const { return FInterval; }
  // Microseconds until the next tick; 0 while off.
  std::int64_t Zbyva() const;

 signals:
  void OnTimer();

 private:
  void Natahni();

  int FFd = -1;
  QSocketNotifier* FOznamovac = nullptr;
  bool FZapnuty = false;
  std::uint32_t FInterval = 1000;
};

}  // namespace zorvan
