// SPDX-License-Identifier: MIT
// The timing benchmark: drives Zorvan (and the floor client) through real input as a test person
// would, on an X server or on GNOME's compositor, watches the dice on screen, and compares what
// the program recorded with what happened. Figures only; it fails only when a run does not
// complete or the results file disagrees with what was done.
//
// driver/: Options, Clock, Process (the program under test), Driver (start-up), Trials (the trial
// loop), Soak, FileCheck (the results file against what was done), Stats and Report (the
// figures and the table). screen/: Screen (the camera and input a driver needs) and Dice (the
// dice read off a picture); x11/X11Screen on an X server, mutter/MutterScreen on mutter through
// mutter_remote, kwin/KWinScreen on KWin through kwin_remote and the X server it paints into.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "Clock.h"
#include "X11Screen.h"
#ifdef ZORVAN_BENCH_WAYLAND
#include "MutterScreen.h"
#endif
#ifdef ZORVAN_BENCH_KWIN
#include "KWinScreen.h"
#endif
#include "Driver.h"
#include "Options.h"
#include "Report.h"

using namespace zorvan::bench;

namespace {

// The temporary files are only worth keeping when something went wrong.
void RemoveWorkdir(const Options& o) {
  const std::string rm = "rm -rf '" + o.workdir + "'";
  if (std::system(rm.c_str()) != 0)
    std::fprintf(stderr, "could not remove %s\n", o.workdir.c_str());
}

int Soak(const Options& o, Driver& drv) {
  std::fprintf(stderr, "zorvan: soak of %.0f s at %d ms...\n", o.soak_seconds, o.soak_interval);
  SoakRun sr;
  const Run r = drv.Soak(sr);
  const int status = SoakReport(o, r, sr);
  if (status == 0) RemoveWorkdir(o);
  return status;
}

// The floor, Zorvan's start-ups, then Zorvan at 750 ms and at the fast interval; false when a
// run failed.
bool Runs(const Options& o, Driver& drv, RunSet& s) {
  bool failed = false;
  auto report_fail = [&](const Run& r) {
    if (r.skipped) {
      std::fprintf(stderr, "zorvan-bench: run '%s' skipped: %s\n", r.name.c_str(), r.error.c_str());
    } else if (!r.ok) {
      std::fprintf(stderr, "zorvan-bench: run '%s' failed: %s (logs in %s)\n", r.name.c_str(),
                   r.error.c_str(), o.workdir.c_str());
      failed = true;
    }
  };
  if (!o.floor.empty()) {
    std::fprintf(stderr, "floor: %d triples at 100 ms...\n", o.floor_triples);
    s.floor = drv.Drive("floor", false, 100, o.floor_triples, o.floor_seconds, 0);
    report_fail(*s.floor);
    if (o.starts > 0) {
      std::fprintf(stderr, "floor: %d starts...\n", o.starts);
      s.floor_starts = drv.StartUp(o.starts, true);
    }
  }
  if (!o.zorvan.empty()) {
    if (o.starts > 0) {
      std::fprintf(stderr, "zorvan: %d starts...\n", o.starts);
      s.starts = drv.StartUp(o.starts);
    }
    std::fprintf(stderr, "zorvan: idle %.0f s, then 750 ms for up to %d triples or %.0f s...\n",
                 o.idle_seconds, o.triples, o.seconds);
    s.z750 = drv.Drive("zorvan-750", true, 750, o.triples, o.seconds, o.idle_seconds);
    report_fail(*s.z750);
    if (o.fast_interval > 0 && o.fast_seconds > 0 && o.fast_triples > 0) {
      std::fprintf(stderr, "zorvan: %d ms for up to %d triples or %.0f s...\n", o.fast_interval,
                   o.fast_triples, o.fast_seconds);
      s.zfast = drv.Drive("zorvan-" + std::to_string(o.fast_interval), true, o.fast_interval,
                          o.fast_triples, o.fast_seconds, 0);
      report_fail(*s.zfast);
    }
  }
  return !failed;
}

// Every hit's error, for the plot: one line per hit, named by platform and run.
void WriteTrials(const Options& o, const RunSet& s) {
  std::ofstream f(o.trials);
  if (!f) Die("cannot write " + o.trials);
  const std::string label = !o.label.empty() ? o.label : o.wayland ? "wayland" : "x11";
  f << "label,run,error_ms\n";
  for (const auto* r : {&s.floor, &s.z750, &s.zfast})
    if (*r && !(*r)->skipped)
      for (double e : (*r)->errors) f << label << ',' << (*r)->name << ',' << e << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  Options o = ReadOptions(argc, argv);
  if (o.zorvan.empty() && o.floor.empty()) Die("nothing to drive: give --zorvan and/or --floor");
  char tmpl[] = "/tmp/zbenchXXXXXX";
  if (!mkdtemp(tmpl)) Die("mkdtemp failed");
  o.workdir = tmpl;
  std::mt19937_64 rng(o.seed ? o.seed : std::random_device{}());
  if (o.soak_seconds > 0) {
    if (o.zorvan.empty()) Die("--soak needs --zorvan");
    if (o.poll_given) o.soak_poll_us = o.poll_us;
  }
  RunSet s;
  getloadavg(s.load0, 3);
  std::unique_ptr<X11Screen> x;
#ifdef ZORVAN_BENCH_WAYLAND
  std::unique_ptr<MutterScreen> m;
#endif
#ifdef ZORVAN_BENCH_KWIN
  std::unique_ptr<KWinScreen> k;
#endif
  Camera* screen = nullptr;
  Input* input = nullptr;
  if (o.kwin) {
#ifdef ZORVAN_BENCH_KWIN
    k = std::make_unique<KWinScreen>();
    screen = k.get();
    input = k.get();
#else
    Die("built without the KWin bench (Debian 13's kwin-wayland and plasma-wayland-protocols)");
#endif
  } else if (o.wayland) {
#ifdef ZORVAN_BENCH_WAYLAND
    m = std::make_unique<MutterScreen>();
    screen = m.get();
    input = m.get();
#else
    Die("built without the Wayland bench (libpipewire-0.3-dev, libglib2.0-dev)");
#endif
  } else {
    x = std::make_unique<X11Screen>();
    screen = x.get();
    input = x.get();
  }
  Driver drv(*screen, *input, o, rng);
  if (o.soak_seconds > 0) return Soak(o, drv);
  const bool ok = Runs(o, drv, s);
  getloadavg(s.load1, 3);
  s.shm = screen->SharedMemory();
#ifdef ZORVAN_BENCH_WAYLAND
  if (m) {
    s.wayland = true;
    s.frames = m->Frames();
    s.frames_without_time = m->FramesWithoutTime();
  }
#endif
  Print(Table(s, o), o);
  if (!o.trials.empty()) WriteTrials(o, s);
  if (!ok) return 1;
  RemoveWorkdir(o);
  return 0;
}
