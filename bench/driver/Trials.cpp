// SPDX-License-Identifier: MIT
#include "Trials.h"

#include <algorithm>
#include <cstdio>

#include "Clock.h"

namespace zorvan::bench {

bool CountFrame(Run& r, const FrameTime& at, double& prev_requested) {
  const bool first = std::isnan(prev_requested);
  if (!first) r.poll_period.push_back(at.requested - prev_requested);
  r.poll_cost.push_back(at.read - at.requested);
  prev_requested = at.requested;
  return first;
}

bool TrialLoop::Play(const Rect& dice, Faces last, const std::function<void()>& kick) {
  Image img;
  FrameTime at;
  t_begin = NowMs();
  S.Watch(dice, N.period);
  double prev_req = NAN;
  for (;;) {
    if (!S.Next(img, at)) {
      R.error = "cannot read the screen";
      return false;
    }
    if (CountFrame(R, at, prev_req) && kick) kick();
    const Faces f = ReadFaces(img);
    const double now = at.read;
    if (Valid(f) && f != last) {
      Changed(f, last, at);
      last = f;
    } else if (Triple(last) && awaiting_next && std::isnan(due) &&
               now - t_confirm > 1.5 * N.interval + 100) {
      Repeated(now);
    }
    if (!std::isnan(due) && now >= due) {
      Confirm();
      if (triples_done >= N.triples || (NowMs() - t_begin) / 1000 >= N.seconds) return true;
    }
    if (started && std::isnan(due) && !Triple(last) && (NowMs() - t_begin) / 1000 >= N.seconds)
      return true;  // out of time while the dice run
    if (!started && now - t_begin > 3000) {
      R.error = "the dice did not start (Nové měření not clicked?)";
      return false;
    }
    if (Stalled(now)) {
      R.error = "the dice stopped changing";
      return false;
    }
  }
}

// A new throw on screen: a timer gap, the follower of a key, or the first; then what the
// person will do about it.
void TrialLoop::Changed(const Faces& f, const Faces& was, const FrameTime& at) {
  const double onset = at.onset;
  if (Trace())
    std::fprintf(stderr, "%10.3f change %d%d%d -> %d%d%d poll %.3f+%.3f\n", onset - t_begin, was[0],
                 was[1], was[2], f[0], f[1], f[2], at.requested - t_begin, at.read - at.requested);
  if (!started) {
    started = true;
    last_change = NAN;
  } else if (awaiting_next) {
    if (!R.confirms.empty() && R.confirms.back().kind != Kind::Unseen &&
        std::isnan(R.confirms.back().next_ms))
      R.confirms.back().next_ms = onset - t_confirm;
    awaiting_next = false;
    last_change = NAN;  // not a timer gap
  } else if (!std::isnan(last_change)) {
    const double gap = onset - last_change;
    if (gap > 1.5 * N.interval)
      ++R.gaps_skipped;  // a throw in between repeated the faces
    else {
      R.gaps.push_back(gap);
      R.gap_at.push_back(onset - t_begin);
    }
  }
  last_change = onset;
  shown_at = onset;
  if (Triple(f)) {
    due = onset + Uniform(150, 600);
    due_kind = Kind::Hit;
  } else if (std::isnan(due) && Uniform(0, 1) < N.miss_rate) {
    // A deliberate miss, early enough that the next throw cannot overtake the key.
    due = onset + Uniform(0.2, 0.6) * N.interval;
    due_kind = Kind::Miss;
  } else {
    due = NAN;
  }
}

// The throw after the confirmation repeated the triple: nothing changed on screen, so the
// key goes without a known onset and the trial is left out of the figures.
void TrialLoop::Repeated(double now) {
  if (!R.confirms.empty()) R.confirms.back().next_ms = NAN;
  awaiting_next = false;
  shown_at = NAN;
  last_change = NAN;
  due = now + Uniform(150, 600);
  due_kind = Kind::Unseen;
}

void TrialLoop::Confirm() {
  const double t_key = I.Key(kKeyP);
  if (Trace())
    std::fprintf(stderr, "%10.3f key %s\n", t_key - t_begin,
                 due_kind == Kind::Miss  ? "miss"
                 : due_kind == Kind::Hit ? "hit"
                                         : "unseen");
  R.confirms.push_back({due_kind, t_key, std::isnan(shown_at) ? NAN : t_key - shown_at, NAN});
  t_confirm = t_key;
  awaiting_next = true;
  due = NAN;
  if (due_kind != Kind::Miss) ++triples_done;
}

bool TrialLoop::Stalled(double now) const {
  return started &&
         now - (std::isnan(last_change) ? t_confirm : last_change) >
             std::max(8000.0, 4.0 * N.interval) &&
         std::isnan(due);
}

}  // namespace zorvan::bench
