// SPDX-License-Identifier: MIT
#include "Soak.h"

#include <algorithm>

#include "Clock.h"
#include "Process.h"
#include "Trials.h"

namespace zorvan::bench {

bool SoakLoop::Play(const Rect& dice, Faces shown, pid_t pid) {
  last = shown;
  due_count = &SR.sent_triple;
  Image img;
  FrameTime at;
  const double t_begin = NowMs();
  S.Watch(dice, O.soak_poll_us / 1000.0);
  double prev_req = NAN, last_poll = t_begin;
  next_rss = t_begin + 2000;
  for (;;) {
    if (!S.Next(img, at)) {
      R.error = "cannot read the screen";
      return false;
    }
    const double now = at.read;
    if (CountFrame(R, at, prev_req)) I.Press();
    const Faces f = ReadFaces(img);
    if (started && Triple(last) && !awaiting) SR.held_ms += now - last_poll;
    last_poll = now;
    if (Valid(f) && f != last)
      Changed(f, now);
    else if (Triple(last) && awaiting && std::isnan(due) && now - t_key > 1.5 * interval + 300)
      Repeated(now);
    if (!std::isnan(due) && now >= due) Confirm();
    if (now >= next_rss) Memory(pid);
    if (!started && now - t_begin > 3000) {
      R.error = "the dice did not start (Nové měření not clicked?)";
      return false;
    }
    if (started && std::isnan(due) &&
        now - std::max(last_change, std::isnan(t_key) ? 0.0 : t_key) >
            std::max(8000.0, 4.0 * interval)) {
      R.error = "the dice stopped changing";
      return false;
    }
    if (std::isnan(due) && (now - t_begin) / 1000 >= O.soak_seconds) break;
  }
  SR.wall_ms = NowMs() - t_begin;
  return true;
}

void SoakLoop::Changed(const Faces& f, double now) {
  // The measurement's first throw goes at the next tick even when it is a triple.
  const bool first = !started;
  if (started && !Triple(last) && !std::isnan(last_change))
    SR.longest_still_ms = std::max(SR.longest_still_ms, now - last_change);
  last = f;
  last_change = now;
  started = true;
  awaiting = false;
  ++SR.throws;
  if (Triple(f)) {
    ++SR.triples;
    due = now + Uniform(O.soak_delay_lo, O.soak_delay_hi);
    due_kind = !first && now > settle_until ? Kind::Hit : Kind::Either;
    due_count = &SR.sent_triple;
  } else if (miss_armed) {
    // On purpose, while the dice run: a throw may come first, so this may be a hit.
    miss_armed = false;
    due = now + Uniform(0.2, 0.6) * interval;
    due_kind = Kind::Either;
    due_count = &SR.sent_other;
  } else if (due_count != &SR.sent_other) {
    due = NAN;  // a deliberate one stays due through the throws that overtake it
  }
}

// The throw after the key repeated the triple, so nothing changed on screen; or the program
// is slow to throw again, and then this key is a miss.
void SoakLoop::Repeated(double now) {
  awaiting = false;
  ++SR.repeats;
  due = now + Uniform(O.soak_delay_lo, O.soak_delay_hi);
  due_kind = Kind::Either;
  due_count = &SR.sent_repeat;
}

void SoakLoop::Confirm() {
  // A key sent while the dice were not held may still be on its way when the next triple
  // shows; triples first seen this long after it are safe to judge.
  const double settle_ms = 250 + 2 * interval;
  t_key = I.Key(kKeyP);
  R.confirms.push_back({due_kind, t_key, NAN, NAN});
  ++*due_count;
  if (due_kind == Kind::Hit) ++SR.clean;
  if (due_count != &SR.sent_triple) settle_until = NowMs() + settle_ms;
  if (due_count == &SR.sent_triple) miss_armed = Uniform(0, 1) < O.soak_miss_rate;
  awaiting = true;
  due = NAN;
}

void SoakLoop::Memory(pid_t pid) {
  const long kb = RssKb(pid);
  if (SR.rss_start < 0) SR.rss_start = kb;
  SR.rss_max = std::max(SR.rss_max, kb);
  SR.rss_end = kb;
  next_rss += 2000;
}

}  // namespace zorvan::bench
