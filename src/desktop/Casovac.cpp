// SPDX-License-Identifier: MIT
#include "Casovac.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "Tiky.h"

namespace zorvan {

namespace {

int Vytvor() {
  return timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

int gPripraveny = -1;  // made by Priprav, not yet taken

}  // namespace

bool TCasovac::Priprav() {
  if (gPripraveny < 0) gPripraveny = Vytvor();
  return gPripraveny >= 0;
}

TCasovac::TCasovac(QObject* vlastnik)
    : QObject(vlastnik), FFd(gPripraveny >= 0 ? std::exchange(gPripraveny, -1) : Vytvor()) {
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
  FOznamovac = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
  connect(FOznamovac, &QSocketNotifier::activated, this, [this] {
    std::uint64_t prosle = 0;
    if (::read(FFd, &prosle, sizeof prosle) != sizeof prosle || prosle == 0 || !FZapnuty) return;
    // The next due time keeps the rhythm; ticks missed while a handler ran are not made up
    // for, as with any window timer.
    const std::int64_t interval = std::int64_t{std::max(FInterval, 1u)} * 1000000;
    const std::int64_t ted = MonotonniNs();
    FTermin += interval;
    if (FTermin <= ted) FTermin += (ted - FTermin) / interval * interval + interval;
    Nastav();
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
  if (FZapnuty) {
    // The interval counts from now, to when the tick's frame is presented.
    FTermin = MonotonniNs() + std::int64_t{std::max(FInterval, 1u)} * 1000000;
    Nastav();
  } else {
    // Disarming also forgets an expiration not yet read, so no stale tick follows a switch.
    const itimerspec t{};
    timerfd_settime(FFd, 0, &t, nullptr);
  }
}

void TCasovac::Nastav() {
  std::int64_t kdy = FTermin;
  // Only intervals of a frame or more can keep to frames; shorter ones run as they are.
  if (FMrizka && FMrizka->Perioda > 0 && std::int64_t{FInterval} * 1000000 >= FMrizka->Perioda)
    kdy = CasPrekresleni(FTermin, MonotonniNs(), *FMrizka);
  itimerspec t{};
  t.it_value.tv_sec = static_cast<time_t>(kdy / 1000000000);
  t.it_value.tv_nsec = static_cast<long>(kdy % 1000000000);
  if (t.it_value.tv_sec == 0 && t.it_value.tv_nsec == 0) t.it_value.tv_nsec = 1;  // 0 disarms
  timerfd_settime(FFd, TFD_TIMER_ABSTIME, &t, nullptr);
}

void TCasovac::Snimky(const TMrizka& mrizka) {
  FNaMrizce = FPredchozi && NaMrizce(*FPredchozi, mrizka) ? FNaMrizce + 1 : 0;
  FPredchozi = mrizka.Snimek;
  if (FNaMrizce >= 2)
    FMrizka = mrizka;
  else
    FMrizka.reset();
}

std::int64_t TCasovac::Zbyva() const {
  itimerspec t{};
  timerfd_gettime(FFd, &t);
  return static_cast<std::int64_t>(t.it_value.tv_sec) * 1000000 + t.it_value.tv_nsec / 1000;
}

}  // namespace zorvan
