// SPDX-License-Identifier: MIT
#include "Options.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"

namespace zorvan::bench {

namespace {

using Values = std::vector<std::string>;

// One row of the command line's table. ReadOptions matches `name`, takes as many values as `args`
// has words and hands them to `set`; Usage prints the same row, so a new option needs only a new
// entry here.
struct Option {
  const char* name;
  // This text also decides how many arguments are consumed: "LO HI" takes two, an empty string
  // none. Keep it in step with the indexes `set` reads.
  const char* args;  // as the usage shows them; one value per word
  const char* help;
  // Called with exactly Words(args) values, so it may index them without checking the size.
  std::function<void(Options&, const Values&)> set;
};

// Reads a leading number and ignores what follows it, so "750ms" gives 750; text with no number,
// or one out of range, throws, and nothing in this file catches it.
int Int(const std::string& s) {
  return std::stoi(s);
}
double Num(const std::string& s) {
  return std::stod(s);
}

// Built on the first call and kept for the program's life, so ReadOptions can hold a pointer to an
// entry after its search loop ends.
const std::vector<Option>& Table() {
  static const std::vector<Option> t = {
      {"--zorvan", "BIN", "the program to measure",
       [](Options& o, const Values& v) { o.zorvan = v[0]; }},
      {"--floor", "BIN", "the floor client", [](Options& o, const Values& v) { o.floor = v[0]; }},
      {"--csv", "FILE", "where the table goes as CSV",
       [](Options& o, const Values& v) { o.csv = v[0]; }},
      {"--wayland", "", "on GNOME's compositor (mutter) instead of an X server",
       [](Options& o, const Values&) { o.wayland = true; }},
      {"--kwin", "", "on KDE's compositor (KWin in scripts/session/kwin.sh --xvfb)",
       [](Options& o, const Values&) { o.kwin = true; }},
      {"--qt-platform", "NAME", "Zorvan's Qt platform (xcb on mutter: through Xwayland)",
       [](Options& o, const Values& v) { o.qt_platform = v[0]; }},
      {"--trials", "FILE", "every hit's reaction-time error as CSV (label,run,error_ms)",
       [](Options& o, const Values& v) { o.trials = v[0]; }},
      {"--label", "NAME", "the label of the runs in --trials (default x11 or wayland)",
       [](Options& o, const Values& v) { o.label = v[0]; }},
      {"--triples", "N", "750 ms run: triples (stops at whichever comes first)",
       [](Options& o, const Values& v) { o.triples = Int(v[0]); }},
      {"--seconds", "S", "750 ms run: seconds",
       [](Options& o, const Values& v) { o.seconds = Num(v[0]); }},
      {"--fast-interval", "MS", "second run's interval (0: none)",
       [](Options& o, const Values& v) { o.fast_interval = Int(v[0]); }},
      {"--fast-triples", "N", "second run: triples",
       [](Options& o, const Values& v) { o.fast_triples = Int(v[0]); }},
      {"--fast-seconds", "S", "second run: seconds",
       [](Options& o, const Values& v) { o.fast_seconds = Num(v[0]); }},
      {"--floor-triples", "N", "floor run: triples",
       [](Options& o, const Values& v) { o.floor_triples = Int(v[0]); }},
      {"--floor-seconds", "S", "floor run: seconds",
       [](Options& o, const Values& v) { o.floor_seconds = Num(v[0]); }},
      {"--starts", "N", "start-up times measured",
       [](Options& o, const Values& v) { o.starts = Int(v[0]); }},
      {"--idle-seconds", "S", "Zorvan left idle before the 750 ms run, for its CPU",
       [](Options& o, const Values& v) { o.idle_seconds = Num(v[0]); }},
      {"--poll-us", "US", "how often the screen is read",
       [](Options& o, const Values& v) {
         o.poll_us = Num(v[0]);
         // The default of poll_us is a valid choice too, so its value alone cannot tell whether
         // the user asked for it; this flag can.
         o.poll_given = true;
       }},
      {"--miss-rate", "P", "chance of a deliberate miss on a non-triple",
       [](Options& o, const Values& v) { o.miss_rate = Num(v[0]); }},
      {"--seed", "N", "the driver's random sequence (0: from the system)",
       [](Options& o, const Values& v) { o.seed = std::stoul(v[0]); }},
      {"--soak", "S", "instead of the timing runs, a soak of Zorvan alone for S seconds",
       [](Options& o, const Values& v) { o.soak_seconds = Num(v[0]); }},
      {"--soak-interval", "MS", "soak: the interval (default 1)",
       [](Options& o, const Values& v) { o.soak_interval = Int(v[0]); }},
      {"--soak-delay", "LO HI", "soak: triples confirmed after LO..HI ms (default 2 20)",
       [](Options& o, const Values& v) {
         // Two words in "LO HI" mean two values here, the lower bound first; their order is not
         // checked.
         o.soak_delay_lo = Num(v[0]);
         o.soak_delay_hi = Num(v[1]);
       }},
      {"--soak-miss-rate", "P", "soak: after a hit, the chance a non-triple is confirmed (0.1)",
       [](Options& o, const Values& v) { o.soak_miss_rate = Num(v[0]); }},
  };
  return t;
}

// Counts spaces and adds one, so words in `args` must be parted by single spaces with none at
// either end: "LO HI" has one space and gives 2.
std::size_t Words(const std::string& s) {
  if (s.empty()) return 0;  // a switch
  std::size_t n = 1;
  for (char c : s) n += c == ' ';
  return n;
}

void Usage() {
  std::puts("usage: zorvan-bench [options]");
  for (const Option& op : Table()) {
    const std::string left = std::string(op.name) + " " + op.args;
    std::printf("  %-22s %s\n", left.c_str(), op.help);
  }
  std::puts(
      "The soak polls the screen every 250 us unless --poll-us says otherwise. It fails when\n"
      "the results file disagrees with the keys sent, the exit status is not 0, or (without\n"
      "AddressSanitizer) resident memory grows by more than 10 % + 1 MB.");
}

}  // namespace

// Starts from the defaults in Options and applies the arguments left to right, so an option given
// twice keeps its last value.
Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Acts as soon as it is reached, so an unknown option before it ends the program first.
    if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    }
    const Option* op = nullptr;
    // The whole argument must equal a name: "--seed=5" is unknown, "--seed 5" is read.
    for (const Option& t : Table())
      if (a == t.name) op = &t;
    // Die does not return, so `op` is never null below.
    if (!op) Die("unknown option " + a);
    Values v;
    for (std::size_t k = Words(op->args); k > 0; --k) {
      if (i + 1 >= argc) Die("missing value for " + a);
      // Moves `i` past the value, so the outer loop resumes at the next option. The value is taken
      // as it stands, even when it begins with dashes.
      v.push_back(argv[++i]);
    }
    op->set(o, v);
  }
  return o;
}

}  // namespace zorvan::bench
