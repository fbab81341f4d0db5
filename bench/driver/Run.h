// SPDX-License-Identifier: MIT
// What one driven run saw and did: the records the trial loop fills, the file check reads and
// the report turns into figures.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Process.h"

namespace zorvan::bench {

// Either: a key whose verdict the screen cannot settle, as the dice may have moved under it.
enum class Kind { Hit, Miss, Unseen, Either };

struct Confirm {
  Kind kind;
  double t_key;    // midpoint of sending
  double true_ms;  // from the face's first appearance to the key (NAN when not seen)
  double next_ms;  // confirmation to the next visible throw (NAN when none)
};

struct Run {
  std::string name;
  bool ok = false;
  bool skipped = false;  // could not be set up in this build; says so instead of failing
  std::string error;
  int interval = 0;
  std::vector<Confirm> confirms;
  std::vector<double> gaps, gap_at;  // successive timer throws while running
  int gaps_skipped = 0;              // gaps spanning a throw that repeated the faces
  std::vector<double> poll_period, poll_cost;
  Cpu cpu_idle0, cpu_idle1, cpu_run0, cpu_run1;
  double idle_wall = 0, run_wall = 0, rss_mb = NAN;
  int exit_status = -99;
  // The results file
  std::vector<std::pair<bool, double>> recorded;  // hit?, ms
  std::vector<double> errors;                     // recorded - true, hits seen
  bool lines_ok = true, sequence_ok = true, summary_ok = true;
  long summary_hits = -1, summary_misses = -1;  // as the file's summary states them
  std::string agreement_note;
};

// What a soak saw and did, besides the attempts kept in its Run.
struct SoakRun {
  double wall_ms = 0;
  long throws = 0, triples = 0, repeats = 0;  // repeats: a triple thrown again right after its key
  long sent_triple = 0, sent_other = 0, sent_repeat = 0;
  long clean = 0;  // keys judged one by one: held triple, nothing in flight
  long rss_start = -1, rss_max = -1, rss_end = -1;  // kB
  bool asan = false;
  double held_ms = 0;           // triples on show, waiting for their key
  double longest_still_ms = 0;  // longest time the dice showed one face unheld
};

}  // namespace zorvan::bench
