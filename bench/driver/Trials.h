// SPDX-License-Identifier: MIT
// The trial loop: the test person on the frames of the dice, on any screen and input. It
// confirms every triple after a random 150 to 600 ms, now and then a non-triple on purpose,
// and records each key, the throw gaps and the next throw after each key.
#pragma once

#include <cmath>
#include <functional>
#include <random>

#include "Dice.h"
#include "Run.h"
#include "Screen.h"

namespace zorvan::bench {

// The poll's own figures for a frame; true for the run's first frame.
bool CountFrame(Run& r, const FrameTime& at, double& prev_requested);

class TrialLoop {
 public:
  struct Settings {
    int interval = 750;   // the program's, ms
    int triples = 0;      // confirmed triples to stop after
    double seconds = 0;   // or the time to stop after
    double period = 0.5;  // frames at most this often, ms
    double miss_rate = 0;
  };
  TrialLoop(Camera& s, Input& in, std::mt19937_64& rng, Run& r, const Settings& n)
      : S(s), I(in), Rng(rng), R(r), N(n) {}
  // `kick` (the start click) goes once the first frame is in; false with R.error set when the
  // dice did not start, stopped, or could not be read.
  bool Play(const Rect& dice, Faces last, const std::function<void()>& kick);

 private:
  void Changed(const Faces& f, const Faces& was, const FrameTime& at);
  void Repeated(double now);
  void Confirm();
  bool Stalled(double now) const;
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(Rng); }

  Camera& S;
  Input& I;
  std::mt19937_64& Rng;
  Run& R;
  const Settings N;
  double t_begin = 0;
  double shown_at = NAN;     // first appearance of the faces on show
  double last_change = NAN;  // previous timer throw, for the gaps
  bool started = false;      // the throw of the start click seen
  double due = NAN;          // when to send the confirmation
  Kind due_kind = Kind::Hit;
  bool awaiting_next = false;  // a confirmation went out; the next change is its follower
  double t_confirm = NAN;
  int triples_done = 0;
};

}  // namespace zorvan::bench
