// SPDX-License-Identifier: MIT
#include "Casovac.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zorvan {

TCasovac::TCasovac(QObject* vlastnik)
    : QObject(vlastnik), FFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
  FOznamovac = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
  connect(FOznamovac, &QSocketNotifier::activated, this, [this] {
    std::uint64_t prosle = 0;
    // Ticks missed while a handler ran are not made up for, as with any window timer.
    if (::read(FFd, &prosle, sizeof prosle) == sizeof prosle && prosle > 0 && FZapnuty)
      emit OnTimer();
  });
}

TCasovac::~TCasovac() {
  ::close(FFd);
}

void TCasovac::SetEnabled(bool zapnuty) {
  if (zapnuty == FZapnuty) return;
  FZapnuty = zapnuty;
  Natahni();
}

void TCasovac::SetInterval(std::uint32_t ms) {
  FInterval = ms;
  if (FZapnuty) Natahni();
}

void TCasovac::Natahni() {
  itimerspec t{};
  if (FZapnuty) {
    t.it_interval.tv_sec = static_cast<time_t>(FInterval / 1000);
    t.it_interval.tv_nsec = static_cast<long>(FInterval % 1000) * 1000000L;
    t.it_value = t.it_interval;
    if (FInterval == 0) t.it_value.tv_nsec = 1;  // zero would disarm it
  }
  // Re-arming also forgets expirations not yet read, so no stale tick follows a switch.
  timerfd_settime(FFd, 0, &t, nullptr);
}

std::int64_t TCasovac::Zbyva() const {
  itimerspec t{};
  timerfd_gettime(FFd, &t);
  return static_cast<std::int64_t>(t.it_value.tv_sec) * 1000000 + t.it_value.tv_nsec / 1000;
}

}  // namespace zorvan
