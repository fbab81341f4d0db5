// SPDX-License-Identifier: MIT
// The timer that throws the dice.
#pragma once

#include <cstdint>
#include <optional>

#include <QObject>

#include "Snimky.h"

class QSocketNotifier;

namespace zorvan {

// Switching it on from off waits one full interval; switching it on while on, or off while off,
// changes nothing. It runs on the kernel's timer (timerfd, CLOCK_MONOTONIC): QTimer rounds its
// waits up to whole milliseconds, which made the first throw after a confirmation up to 2 ms
// late; the kernel keeps the rhythm to microseconds and without drift.
// Where the compositor tells its frames, each tick comes so that its repaint is presented on
// the frame nearest the tick's due time: throws then keep whole frames apart, not a frame's
// jitter. The due times themselves keep the rhythm as without frames.
class TCasovac : public QObject {
  Q_OBJECT
 public:
  explicit TCasovac(QObject* vlastnik = nullptr);
  ~TCasovac() override;
  // In main before the display connection: makes the kernel timer that the first TCasovac
  // takes, so that a program short of descriptors stops before any window instead of showing
  // an error box it cannot paint. False, with errno, when it cannot be made.
  static bool Priprav();

  void SetEnabled(bool zapnuty);
  bool Enabled() const { return FZapnuty; }
  // While on, a new interval starts a new timing, as with the toolkit's timer.
  void SetInterval(std::uint32_t ms);
  // Microseconds until the next tick; 0 while off.
  std::int64_t Zbyva() const;
  // The compositor's latest presented frame and its period. Once three frames in a row show
  // that the frames keep to their period, the ticks follow them from the next one; a
  // compositor that only happens to land one frame on the period is not taken for a clock.
  void Snimky(const TMrizka& mrizka);

 signals:
  void OnTimer();

 private:
  void Natahni();
  void Nastav();

  int FFd = -1;
  QSocketNotifier* FOznamovac = nullptr;
  bool FZapnuty = false;
  std::uint32_t FInterval = 1000;
  std::int64_t FTermin = 0;  // due time of the next tick, ns on CLOCK_MONOTONIC
  std::optional<TMrizka> FMrizka;
  std::optional<std::int64_t> FPredchozi;  // the frame before the latest
  int FNaMrizce = 0;                       // frames in a row on the period of the one before
};

}  // namespace zorvan
