// SPDX-License-Identifier: MIT
// The bench's settings, read from its command line through one table of options.
#pragma once

#include <string>

namespace zorvan::bench {

struct Options {
  std::string zorvan, floor, csv = "bench/results/latest.csv", workdir;
  std::string trials;       // every hit's reaction-time error, one a line, for the plot
  std::string label;        // names the runs in that file
  bool wayland = false;     // on mutter (remote desktop and screen cast), not on an X server
  bool kwin = false;        // on KWin (fake input; its picture on a private Xvfb)
  std::string qt_platform;  // Zorvan's Qt platform, when not the screen's own (xcb: Xwayland)
  int triples = 200, fast_triples = 200, floor_triples = 80, starts = 10;
  double seconds = 60, fast_seconds = 45, floor_seconds = 120, idle_seconds = 10;
  int fast_interval = 100;
  double poll_us = 500, miss_rate = 0.05;
  bool poll_given = false;
  unsigned long seed = 0;
  // Soak: throws as fast as they come, for a while, with quick reactions.
  double soak_seconds = 0, soak_delay_lo = 2, soak_delay_hi = 20, soak_poll_us = 250;
  double soak_miss_rate = 0.1;  // after a hit, the chance that the next non-triple is confirmed
  int soak_interval = 1;
};

// Exits with the usage for --help, and with an error for an option it does not know.
Options ReadOptions(int argc, char** argv);

}  // namespace zorvan::bench
