// SPDX-License-Identifier: MIT
// The report: the runs turned into the table of figures with targets and verdicts, printed
// and written as CSV; and the soak's own figures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "Run.h"

namespace zorvan::bench {

// Everything one timing bench measured.
struct RunSet {
  std::optional<Run> floor, z750, zfast;
  std::vector<double> starts;                                     // start-up times
  std::vector<double> floor_starts;                               // the floor client's
  double load0[3] = {NAN, NAN, NAN}, load1[3] = {NAN, NAN, NAN};  // before and after
  bool shm = false;                                               // stills through shared memory
  // On mutter: frames come with the compositor's times, and a frame is 16.7 ms.
  bool wayland = false;
  unsigned long frames = 0, frames_without_time = 0;
};

struct Row {
  std::string section, metric, unit;
  std::vector<std::string> cells;  // floor, zorvan 750, zorvan fast, zorvan all
  std::string target, verdict;
};

std::string Fmt(double v, int prec = 2);
std::vector<Row> Table(const RunSet& s, const Options& o);
// The table on standard output, and as CSV where o.csv names a file.
void Print(const std::vector<Row>& rows, const Options& o);

// Prints the soak's figures; gives the exit status of the whole.
int SoakReport(const Options& o, const Run& r, const SoakRun& sr);

}  // namespace zorvan::bench
