// SPDX-License-Identifier: MIT
// The soak's loop: throws as fast as the set interval allows, triples confirmed within a few
// milliseconds and now and then a key on running dice, with counts of what went on the screen
// and what was sent, and the program's memory every 2 s.
#pragma once

#include <sys/types.h>

#include <cmath>
#include <random>

#include "Dice.h"
#include "Options.h"
#include "Run.h"
#include "Screen.h"

namespace zorvan::bench {

class SoakLoop {
 public:
  SoakLoop(Camera& s, Input& in, std::mt19937_64& rng, const Options& o, Run& r, SoakRun& sr)
      : S(s), I(in), Rng(rng), O(o), R(r), SR(sr), interval(o.soak_interval) {}
  // The first frame clicks where the pointer is (Nové měření); false with R.error set when
  // the dice did not start, stopped, or could not be read.
  bool Play(const Rect& dice, Faces last, pid_t pid);

 private:
  void Changed(const Faces& f, double now);
  void Repeated(double now);
  void Confirm();
  void Memory(pid_t pid);
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(Rng); }

  Camera& S;
  Input& I;
  std::mt19937_64& Rng;
  const Options& O;
  Run& R;
  SoakRun& SR;
  const double interval;
  Faces last{};
  double last_change = NAN, t_key = NAN, settle_until = -1, next_rss = 0;
  double due = NAN;
  Kind due_kind = Kind::Hit;
  bool started = false, awaiting = false, miss_armed = false;
  long* due_count = nullptr;  // which of SR's counts the key due goes to
};

}  // namespace zorvan::bench
