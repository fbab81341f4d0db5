// SPDX-License-Identifier: MIT
#include "Driver.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Clock.h"
#include "FileCheck.h"
#include "Soak.h"
#include "Trials.h"

namespace zorvan::bench {

namespace {

// Starts the program under test, works its window by clicks and keys, and returns what was
// measured in a Run. Drive and Soak share their ends: Launch gives the window and the dice's
// Layout, Prepare sets the interval and results file, and Finish stops, closes and checks. Between
// them the faces on show are read as a baseline and handed to TrialLoop or SoakLoop, which write
// into the same Run. Helpers record a failure in that Run through Fail, and the caller returns it.
// StartUp stands apart and only times the first appearance of the dice.
const std::string kTitle = "Zorvan - měření reakční doby";

}  // namespace

Run Driver::Drive(const std::string& name, bool zorvan, int interval, int triples, double seconds,
                  double idle_seconds) {
  Run r;
  r.name = name;
  r.interval = interval;
  const std::string results = O.workdir + "/" + name + ".txt";
  std::remove(results.c_str());
  const std::vector<std::string> argv =
      zorvan ? std::vector<std::string>{O.zorvan}
             : std::vector<std::string>{O.floor, results, std::to_string(interval)};
  Process p(argv, O.workdir + "/" + name + ".log", Platform());
  const auto open = Launch(r, zorvan ? kTitle : "Zorvan floor");
  // Launch has already put the error into r, so r goes back as it is.
  if (!open) return r;
  const auto [w, L] = *open;

  // Idle CPU is sampled before the interval and the results file are set, so the input sent for
  // those does not count in it.
  if (idle_seconds > 0) {
    r.cpu_idle0 = ReadCpu(p.Pid());
    const double t0 = NowMs();
    SleepMs(idle_seconds * 1000);
    r.cpu_idle1 = ReadCpu(p.Pid());
    r.idle_wall = NowMs() - t0;
  }
  if (zorvan && !Prepare(r, w, L, interval, results)) return r;
  Image img;
  if (!S.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
  const Faces last = ReadFaces(img);

  r.cpu_run0 = ReadCpu(p.Pid());
  const double t_start = NowMs();
  // Nové měření, clicked once the watching has begun, so that the first throw is seen.
  I.Move(L.cx(PrvekStart), L.cy(PrvekStart));
  SleepMs(30);
  TrialLoop trials(S, I, Rng, r, {interval, triples, seconds, O.poll_us / 1000.0, O.miss_rate});
  if (!trials.Play(L.dice(), last, [this] { I.Press(); })) {
    I.Click(L.cx(PrvekStop), L.cy(PrvekStop));
    return Fail(r, r.error);
  }
  // Wall time and CPU are both closed before the stop click, so they span the same stretch.
  r.run_wall = NowMs() - t_start;
  r.cpu_run1 = ReadCpu(p.Pid());
  SleepMs(30);
  return Finish(r, p, w, L, results, 10000);
}

std::vector<double> Driver::StartUp(int starts, bool floor) {
  std::vector<double> v;
  // The floor client's start-ups tell what the display server itself takes.
  const std::vector<std::string> argv =
      floor ? std::vector<std::string>{O.floor, O.workdir + "/startup-floor.txt", "100"}
            : std::vector<std::string>{O.zorvan};
  const std::string title = floor ? "Zorvan floor" : kTitle;
  for (int i = 0; i < starts; ++i) {
    const double t0 = NowMs();
    Process p(argv, O.workdir + "/startup.log", Platform());
    WindowId w = 0;
    double t1 = NAN;
    while (NowMs() - t0 < 15000 && std::isnan(t1)) {
      if (!w) w = S.Find(title);
      if (w) {
        const Rect g = S.Geometry(w);
        const double a = NowMs();
        const auto o = LocateDice(S, g);
        const double b = NowMs();
        if (o) {
          Image img;
          S.Grab(Layout{o->first, o->second}.dice(), img);
          if (Valid(ReadFaces(img))) {
            const double shown = S.StillOnset();
            // Without an onset from the screen, the middle of the search is taken: 200 to 210 ms
            // gives 205.
            t1 = std::isnan(shown) ? (a + b) / 2 : shown;
          }
        }
      }
      if (std::isnan(t1)) SleepMs(1);
    }
    if (w) S.Close(w);
    const int st = p.Wait(10000);
    // One start without dice or with a non-zero exit ends the whole bench, so the returned times
    // all come from complete starts.
    if (std::isnan(t1) || st != 0) Die("start-up run " + std::to_string(i + 1) + " failed");
    v.push_back(t1 - t0);
    // Each one, for the slow starts that a median and the extremes hide.
    std::fprintf(stderr, "start %d: %.1f ms\n", i + 1, t1 - t0);
    SleepMs(100);
  }
  return v;
}

Run Driver::Soak(SoakRun& sr) {
  Run r;
  r.name = "soak";
  r.interval = O.soak_interval;
  const std::string results = O.workdir + "/soak.txt";
  std::remove(results.c_str());
  Process p({O.zorvan}, O.workdir + "/soak.log", Platform());
  const auto open = Launch(r, kTitle);
  if (!open) return r;
  const auto [w, L] = *open;
  sr.asan = MapsAsan(p.Pid());
  if (!Prepare(r, w, L, O.soak_interval, results)) return r;
  Image img;
  if (!S.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
  const Faces last = ReadFaces(img);
  I.Move(L.cx(PrvekStart), L.cy(PrvekStart));  // Nové měření
  SleepMs(30);
  SoakLoop soak(S, I, Rng, O, r, sr);
  if (!soak.Play(L.dice(), last, p.Pid())) return Fail(r, r.error);
  SleepMs(100);
  // Sampled before Finish, which closes the process that p.Pid() names.
  sr.rss_end = RssKb(p.Pid());
  sr.rss_max = std::max(sr.rss_max, sr.rss_end);
  return Finish(r, p, w, L, results, 30000);
}

std::optional<Driver::Open> Driver::Launch(Run& r, const std::string& title) {
  const WindowId w = S.WaitFor(title, 15000);
  if (!w) {
    Fail(r, "window '" + title + "' did not appear");
    return std::nullopt;
  }
  const auto found = FindDice(w);
  if (!found) {
    Fail(r, "dice not found in the window");
    return std::nullopt;
  }
  return Open{w, *found};
}

bool Driver::Prepare(Run& r, WindowId w, const Layout& L, int interval,
                     const std::string& results) {
  // 750 is taken as what the program already has, so the menu is left alone for it.
  if (interval != 750 && !SetInterval(w, L, interval)) {
    r.skipped = true;
    Fail(r, "could not set the interval through Nastavení → Nastavení intervalu");
    return false;
  }
  ArmResults(w, L, results);
  return true;
}

// The order matters: peak memory is read while the process still runs, and the results file is
// checked only after an exit with 0. A step that fails leaves r.ok false and its reason in
// r.error.
Run Driver::Finish(Run& r, Process& p, WindowId w, const Layout& L, const std::string& results,
                   double wait_ms) {
  I.Click(L.cx(PrvekStop), L.cy(PrvekStop));  // Konec měření
  SleepMs(150);
  r.rss_mb = PeakRssMb(p.Pid());
  S.Close(w);
  r.exit_status = p.Wait(wait_ms);
  if (r.exit_status != 0)
    return Fail(r, "the program did not exit with 0 after WM_DELETE_WINDOW (status " +
                       std::to_string(r.exit_status) + ")");
  if (access(results.c_str(), R_OK) != 0) return Fail(r, "no results file " + results);
  Check(r, results);
  r.ok = r.lines_ok && r.sequence_ok && r.summary_ok;
  if (!r.ok) r.error = "results file disagrees: " + r.agreement_note;
  return r;
}

std::optional<Layout> Driver::FindDice(WindowId w) {
  std::optional<std::pair<int, int>> origin;
  for (int i = 0; i < 200 && !origin; ++i) {
    origin = LocateDice(S, S.Geometry(w));
    if (!origin) SleepMs(10);
  }
  if (!origin) return std::nullopt;
  const Layout L{origin->first, origin->second};
  I.Move(L.cx(PrvekKlid), L.cy(PrvekKlid));
  I.Focus(w);
  SleepMs(200);
  return L;
}

void Driver::ArmResults(WindowId w, const Layout& L, const std::string& results) {
  I.Focus(w);
  I.Click(L.cx(PrvekUkladat), L.cy(PrvekUkladat));
  I.Click(L.cx(PrvekSoubor), L.cy(PrvekSoubor));
  I.Ctrl(kKeyA);
  I.Type(results);
  SleepMs(50);
}

// Marks r as failed and returns a copy, so a caller can end with one statement. Drive and Soak
// pass r.error itself as why, which then assigns to itself without harm.
Run Driver::Fail(Run& r, const std::string& why) {
  r.ok = false;
  r.error = why;
  return r;
}

// Menu Nastavení → Nastavení intervalu, then the dialog by keyboard: focus opens on Ulož,
// the edit is two tabs on, and a tab from the edit comes back to Ulož.
bool Driver::SetInterval(WindowId w, const Layout& L, int interval) {
  const Rect g = S.Geometry(w);
  // The space between the window's top and the client area's top is the menu bar; under 8 pixels
  // there is too little to search.
  const int bar_h = L.oy - g.y;
  if (bar_h < 8) return false;
  Image bar;
  S.Grab({g.x, g.y, g.w, bar_h}, bar);
  // The menu titles as runs of columns holding dark (text) pixels.
  std::vector<std::pair<int, int>> words;
  int start = -1, gap = 0;
  // Runs one column past the edge; the inner condition keeps that column from being read, and it
  // counts as blank.
  for (int x = 0; x <= bar.w; ++x) {
    bool ink = false;
    for (int y = 0; x < bar.w && y < bar.h && !ink; ++y) {
      const std::uint32_t c = bar.at(x, y);
      ink = ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) < 3 * 110;
    }
    if (ink) {
      if (start < 0) start = x;
      gap = 0;
    } else if (start >= 0 && ++gap >= 7) {
      // x - gap is the last column with ink: seven blanks after column 40 end at 47, and 47 - 7 =
      // 40.
      words.emplace_back(start, x - gap);
      start = -1;
    }
  }
  if (words.size() < 2) return false;
  // Clicks the middle of the second title; a word from 60 to 100 is clicked at 80.
  I.Click(g.x + (words[1].first + words[1].second) / 2, g.y + bar_h / 2);
  SleepMs(300);
  I.Key(kKeyDown);
  SleepMs(100);
  I.Key(kKeyReturn);
  const WindowId d = S.WaitFor("Nastavení intervalu", 3000);
  // Without the dialog, two Escapes back out of what the menu click and keys opened.
  if (!d) {
    I.Key(kKeyEscape);
    SleepMs(100);
    I.Key(kKeyEscape);
    return false;
  }
  const Rect dg = S.Geometry(d);
  I.Move(dg.x + dg.w / 2, dg.y + 4);
  I.Focus(d);
  SleepMs(200);
  I.Key(kKeyTab);
  SleepMs(50);
  I.Key(kKeyTab);
  SleepMs(50);
  I.Ctrl(kKeyA);
  I.Type(std::to_string(interval));
  I.Key(kKeyTab);
  SleepMs(50);
  I.Key(kKeySpace);
  // Waits up to about 2 s for the dialog to go, since its absence is what counts as success below.
  for (int i = 0; i < 100 && S.Find("Nastavení intervalu"); ++i) SleepMs(20);
  SleepMs(100);
  return !S.Find("Nastavení intervalu");
}

}  // namespace zorvan::bench
