// SPDX-License-Identifier: MIT
#include "Ridic.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Cas.h"
#include "Kontrola.h"

namespace zorvan::bench {

// Runs the program under test, works its window through the screen S and the input I, and fills a
// Run. Drive and Soak take the same path: start the process, find the window and its dice, set up
// the interval and results file where needed, watch the throws and send keys, then stop, close,
// wait for the exit and check the file. Drive leaves the watching to Trials, while Soak has its
// own loop. Their clicks need the Layout from FindDice, so that comes first. StartUp only times
// the first appearance of the dice, and ends the whole bench on failure.
Run TDriver::Drive(const std::string& name, bool zorvan, int interval, int triples, double seconds,
                   double idle_seconds) {
  Run r;
  r.name = name;
  r.interval = interval;
  const std::string results = O.workdir + "/" + name + ".txt";
  // A file left from an earlier run would otherwise pass the access check at the end and be
  // checked as if this run had written it.
  std::remove(results.c_str());
  std::vector<std::string> argv;
  std::string title;
  if (zorvan) {
    argv = {O.zorvan};
    title = "Zorvan - měření reakční doby";
  } else {
    argv = {O.floor, results, std::to_string(interval)};
    title = "Zorvan floor";
  }
  TProcess p(argv, O.workdir + "/" + name + ".log", S.QtPlatform());
  const Okno w = S.WaitFor(title, 15000);
  if (!w) return Fail(r, "window '" + title + "' did not appear");
  const auto found = FindDice(w);
  if (!found) return Fail(r, "dice not found in the window");
  const Layout L = *found;

  if (idle_seconds > 0) {
    r.cpu_idle0 = ReadCpu(p.Pid());
    const double t0 = NowMs();
    SleepMs(idle_seconds * 1000);
    r.cpu_idle1 = ReadCpu(p.Pid());
    r.idle_wall = NowMs() - t0;
  }
  if (zorvan) {
    if (interval != 750 && !SetInterval(w, L, interval)) {
      r.skipped = true;
      return Fail(r, "could not set the interval through Nastavení → Nastavení intervalu");
    }
    ArmResults(w, L, results);
  }
  Image img;
  Faces last{};
  // These faces are the baseline: Trials sees a throw only as a change from them.
  if (!S.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
  last = ReadFaces(img);

  r.cpu_run0 = ReadCpu(p.Pid());
  const double t_start = NowMs();
  // Nové měření, clicked once the watching has begun, so that the first throw is seen.
  I.Move(L.cx(200 + 37), L.cy(464 + 12));
  SleepMs(30);
  // The pointer already rests on the button, so the kick only has to press. Trials calls it after
  // its first frame.
  if (!Trials(r, L, last, interval, triples, seconds, [this] { I.Press(); })) {
    I.Click(L.cx(424 + 37), L.cy(464 + 12));
    return Fail(r, r.error);
  }
  r.run_wall = NowMs() - t_start;
  r.cpu_run1 = ReadCpu(p.Pid());
  SleepMs(30);
  I.Click(L.cx(424 + 37), L.cy(464 + 12));  // Konec měření
  SleepMs(150);
  // Read before Close, while the process still runs and can be asked.
  r.rss_mb = PeakRssMb(p.Pid());
  S.Close(w);
  r.exit_status = p.Wait(10000);
  if (r.exit_status != 0)
    return Fail(r, "the program did not exit with 0 after WM_DELETE_WINDOW (status " +
                       std::to_string(r.exit_status) + ")");
  if (access(results.c_str(), R_OK) != 0) return Fail(r, "no results file " + results);
  Check(r, results);
  r.ok = r.lines_ok && r.sequence_ok && r.summary_ok;
  if (!r.ok) r.error = "results file disagrees: " + r.agreement_note;
  return r;
}

std::vector<double> TDriver::StartUp(int starts) {
  std::vector<double> v;
  for (int i = 0; i < starts; ++i) {
    const double t0 = NowMs();
    TProcess p({O.zorvan}, O.workdir + "/startup.log", S.QtPlatform());
    const std::string title = "Zorvan - měření reakční doby";
    Okno w = 0;
    double t1 = NAN;
    // t1 stays NAN until a frame with three readable dice is seen; that or 15 s ends the loop.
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
            // With no onset from the screen, the middle of the LocateDice call stands in: a call
            // from 100 to 104 ms gives 102.
            t1 = std::isnan(shown) ? (a + b) / 2 : shown;
          }
        }
      }
      if (std::isnan(t1)) SleepMs(1);
    }
    if (w) S.Close(w);
    const int st = p.Wait(10000);
    if (std::isnan(t1) || st != 0) Die("start-up run " + std::to_string(i + 1) + " failed");
    v.push_back(t1 - t0);
    SleepMs(100);
  }
  return v;
}

Run TDriver::Soak(SoakRun& sr) {
  Run r;
  r.name = "soak";
  r.interval = O.soak_interval;
  const std::string results = O.workdir + "/soak.txt";
  std::remove(results.c_str());
  TProcess p({O.zorvan}, O.workdir + "/soak.log", S.QtPlatform());
  const std::string title = "Zorvan - měření reakční doby";
  const Okno w = S.WaitFor(title, 15000);
  if (!w) return Fail(r, "window '" + title + "' did not appear");
  sr.asan = MapsAsan(p.Pid());
  const auto found = FindDice(w);
  if (!found) return Fail(r, "dice not found in the window");
  const Layout L = *found;
  if (O.soak_interval != 750 && !SetInterval(w, L, O.soak_interval))
    return Fail(r, "could not set the interval through Nastavení → Nastavení intervalu");
  ArmResults(w, L, results);
  Image img;
  if (!S.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
  Faces last = ReadFaces(img);
  I.Move(L.cx(200 + 37), L.cy(464 + 12));  // Nové měření
  SleepMs(30);

  const double interval = O.soak_interval;
  // A key sent while the dice were not held may still be on its way when the next triple
  // shows; triples first seen this long after it are safe to judge.
  const double settle_ms = 250 + 2 * interval;
  const double t_begin = NowMs();
  S.Watch(L.dice(), O.soak_poll_us / 1000.0);
  TSnimek at;
  // NAN stands for "not yet" in these times; prev_req is NAN only until the first frame has been
  // handled, which is what triggers the press.
  double prev_req = NAN, next_rss = t_begin + 2000, last_poll = t_begin;
  double last_change = NAN, t_key = NAN, settle_until = -1;
  double due = NAN;
  Kind due_kind = Kind::Hit;
  bool started = false, awaiting = false, miss_armed = false;
  // due_count says which counter the next key goes to, and the code below also compares it to tell
  // a triple's key from a deliberate or a repeat one.
  long* due_count = &sr.sent_triple;
  for (;;) {
    if (!S.Next(img, at)) return Fail(r, "cannot read the screen");
    const double req = at.requested, now = at.read;
    if (std::isnan(prev_req)) I.Press();
    if (!std::isnan(prev_req)) r.poll_period.push_back(req - prev_req);
    r.poll_cost.push_back(now - req);
    prev_req = req;
    const Faces f = ReadFaces(img);
    // Adds the time since the previous poll while a triple waits for its key; after the key,
    // awaiting stops the count.
    if (started && Triple(last) && !awaiting) sr.held_ms += now - last_poll;
    last_poll = now;

    if (Valid(f) && f != last) {
      // Stillness is measured only for faces that are not a triple, since a triple stays up until
      // it is answered.
      if (started && !Triple(last) && !std::isnan(last_change))
        sr.longest_still_ms = std::max(sr.longest_still_ms, now - last_change);
      last = f;
      last_change = now;
      started = true;
      awaiting = false;
      ++sr.throws;
      if (Triple(f)) {
        ++sr.triples;
        due = now + Uniform(O.soak_delay_lo, O.soak_delay_hi);
        // With a 100 ms interval settle_ms is 450: after a deliberate key at 1000 ms, a triple
        // first seen at 1400 counts as Either and one at 1500 as Hit.
        due_kind = now > settle_until ? Kind::Hit : Kind::Either;
        due_count = &sr.sent_triple;
      } else if (miss_armed) {
        // On purpose, while the dice run: a throw may come first, so this may be a hit.
        miss_armed = false;
        // At a 100 ms interval the key falls 20 to 60 ms after this throw.
        due = now + Uniform(0.2, 0.6) * interval;
        due_kind = Kind::Either;
        due_count = &sr.sent_other;
      } else if (due_count != &sr.sent_other) {
        due = NAN;  // a deliberate one stays due through the throws that overtake it
      }
    } else if (Triple(last) && awaiting && std::isnan(due) && now - t_key > 1.5 * interval + 300) {
      // The throw after the key repeated the triple, so nothing changed on screen; or the
      // program is slow to throw again, and then this key is a miss.
      awaiting = false;
      // Reached only when the key is over 1.5 intervals plus 300 ms old, which is 450 ms at a 100
      // ms interval.
      ++sr.repeats;
      due = now + Uniform(O.soak_delay_lo, O.soak_delay_hi);
      due_kind = Kind::Either;
      due_count = &sr.sent_repeat;
    }

    if (!std::isnan(due) && now >= due) {
      t_key = I.Key(kKeyP);
      r.confirms.push_back({due_kind, t_key, NAN, NAN});
      ++*due_count;
      if (due_kind == Kind::Hit) ++sr.clean;
      // due_count still names the key just sent: a deliberate or repeat one opens the settling
      // time, and a triple's may arm a miss for the next throw that is not a triple.
      if (due_count != &sr.sent_triple) settle_until = NowMs() + settle_ms;
      if (due_count == &sr.sent_triple) miss_armed = Uniform(0, 1) < O.soak_miss_rate;
      awaiting = true;
      due = NAN;
    }
    if (now >= next_rss) {
      const long kb = RssKb(p.Pid());
      if (sr.rss_start < 0) sr.rss_start = kb;
      sr.rss_max = std::max(sr.rss_max, kb);
      sr.rss_end = kb;
      next_rss += 2000;
    }
    if (!started && now - t_begin > 3000)
      return Fail(r, "the dice did not start (Nové měření not clicked?)");
    // The silence counts from the later of the last change and the last key, and the limit is at
    // least 8 s; a 3000 ms interval makes it 12 s.
    if (started && std::isnan(due) &&
        now - std::max(last_change, std::isnan(t_key) ? 0.0 : t_key) >
            std::max(8000.0, 4.0 * interval))
      return Fail(r, "the dice stopped changing");
    // Waits out a key that is due, so the run does not end with a planned one unsent.
    if (std::isnan(due) && (now - t_begin) / 1000 >= O.soak_seconds) break;
  }
  sr.wall_ms = NowMs() - t_begin;
  SleepMs(100);
  sr.rss_end = RssKb(p.Pid());
  sr.rss_max = std::max(sr.rss_max, sr.rss_end);
  I.Click(L.cx(424 + 37), L.cy(464 + 12));  // Konec měření
  SleepMs(150);
  S.Close(w);
  r.exit_status = p.Wait(30000);
  if (r.exit_status != 0)
    return Fail(r, "the program did not exit with 0 after WM_DELETE_WINDOW (status " +
                       std::to_string(r.exit_status) + ")");
  if (access(results.c_str(), R_OK) != 0) return Fail(r, "no results file " + results);
  Check(r, results);
  r.ok = r.lines_ok && r.sequence_ok && r.summary_ok;
  if (!r.ok) r.error = "results file disagrees: " + r.agreement_note;
  return r;
}

std::optional<Layout> TDriver::FindDice(Okno w) {
  std::optional<std::pair<int, int>> origin;
  // Up to 200 tries with 10 ms pauses, about 2 s or more in all, with the geometry read anew so
  // that a window that moves is followed.
  for (int i = 0; i < 200 && !origin; ++i) {
    origin = LocateDice(S, S.Geometry(w));
    if (!origin) SleepMs(10);
  }
  if (!origin) return std::nullopt;
  const Layout L{origin->first, origin->second};
  // The dice row spans 60 to 209 below the origin, so at 240 the pointer stays out of the grabbed
  // pixels.
  I.Move(L.cx(346), L.cy(240));
  I.Focus(w);
  SleepMs(200);
  return L;
}

void TDriver::ArmResults(Okno w, const Layout& L, const std::string& results) {
  I.Focus(w);
  I.Click(L.cx(32 + 7), L.cy(513 + 8));
  I.Click(L.cx(200 + 150), L.cy(511 + 10));
  // Selects what the edit holds, so the typed path replaces it instead of joining it.
  I.Ctrl(kKeyA);
  I.Type(results);
  SleepMs(50);
}

Run TDriver::Fail(Run& r, const std::string& why) {
  r.ok = false;
  r.error = why;
  return r;
}

double TDriver::Uniform(double a, double b) {
  return std::uniform_real_distribution<double>(a, b)(Rng);
}

// Menu Nastavení → Nastavení intervalu, then the dialog by keyboard: focus opens on Ulož,
// the edit is two tabs on, and a tab from the edit comes back to Ulož.
bool TDriver::SetInterval(Okno w, const Layout& L, int interval) {
  const Rect g = S.Geometry(w);
  const int bar_h = L.oy - g.y;
  if (bar_h < 8) return false;
  Image bar;
  S.Grab({g.x, g.y, g.w, bar_h}, bar);
  // The menu titles as runs of columns holding dark (text) pixels.
  std::vector<std::pair<int, int>> words;
  int start = -1, gap = 0;
  for (int x = 0; x <= bar.w; ++x) {
    bool ink = false;
    for (int y = 0; x < bar.w && y < bar.h && !ink; ++y) {
      const std::uint32_t c = bar.at(x, y);
      // The channel sum must be under 330: grey 100 gives 300 and is ink, grey 120 gives 360 and
      // is not.
      ink = ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) < 3 * 110;
    }
    if (ink) {
      if (start < 0) start = x;
      gap = 0;
    } else if (start >= 0 && ++gap >= 7) {
      // Seven blank columns close a word, so narrower gaps between letters stay inside it. A word
      // starting at 10 with its last ink at 20 closes at x = 27 as (10, 20).
      words.emplace_back(start, x - gap);
      start = -1;
    }
  }
  if (words.size() < 2) return false;
  I.Click(g.x + (words[1].first + words[1].second) / 2, g.y + bar_h / 2);
  SleepMs(300);
  I.Key(kKeyDown);
  SleepMs(100);
  I.Key(kKeyReturn);
  const Okno d = S.WaitFor("Nastavení intervalu", 3000);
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
  for (int i = 0; i < 100 && S.Find("Nastavení intervalu"); ++i) SleepMs(20);
  SleepMs(100);
  return !S.Find("Nastavení intervalu");
}

// Watches frame by frame: a throw is a change of faces from last, and due holds the one key
// planned, NAN when there is none. onset times the measurements, while now decides when to act.
// Returns true when enough triples were confirmed or time ran out, false with r.error set.
bool TDriver::Trials(Run& r, const Layout& L, Faces last, int interval, int triples, double seconds,
                     const std::function<void()>& kick) {
  Image img;
  TSnimek at;
  const double t_begin = NowMs();
  S.Watch(L.dice(), O.poll_us / 1000.0);
  double prev_req = NAN;
  double shown_at = NAN;     // first appearance of the faces on show
  double last_change = NAN;  // previous timer throw, for the gaps
  bool started = false;      // the throw of the start click seen
  double due = NAN;          // when to send the confirmation
  Kind due_kind = Kind::Hit;
  bool awaiting_next = false;  // a confirmation went out; the next change is its follower
  double t_confirm = NAN;
  int triples_done = 0;
  for (;;) {
    if (!S.Next(img, at)) {
      r.error = "cannot read the screen";
      return false;
    }
    const double req = at.requested, rep = at.read;
    if (kick && std::isnan(prev_req)) kick();
    if (!std::isnan(prev_req)) r.poll_period.push_back(req - prev_req);
    r.poll_cost.push_back(rep - req);
    prev_req = req;
    const Faces f = ReadFaces(img);
    const double onset = at.onset;
    const double now = rep;

    if (Valid(f) && f != last) {
      if (Trace())
        std::fprintf(stderr, "%10.3f change %d%d%d -> %d%d%d poll %.3f+%.3f\n", onset - t_begin,
                     last[0], last[1], last[2], f[0], f[1], f[2], req - t_begin, rep - req);
      last = f;
      if (!started) {
        started = true;
        last_change = NAN;
      } else if (awaiting_next) {
        // The follower's delay goes only to a confirmation whose triple was seen to appear; an
        // Unseen one keeps NAN.
        if (!r.confirms.empty() && r.confirms.back().kind != Kind::Unseen &&
            std::isnan(r.confirms.back().next_ms))
          r.confirms.back().next_ms = onset - t_confirm;
        awaiting_next = false;
        last_change = NAN;  // not a timer gap
      } else if (!std::isnan(last_change)) {
        const double gap = onset - last_change;
        if (gap > 1.5 * interval)
          ++r.gaps_skipped;  // a throw in between repeated the faces
        else {
          r.gaps.push_back(gap);
          r.gap_at.push_back(onset - t_begin);
        }
      }
      // Set for the start throw and followers too, replacing the NAN above: no gap ends at them,
      // but the next one begins there.
      last_change = onset;
      shown_at = onset;
      if (Triple(f)) {
        due = onset + Uniform(150, 600);
        due_kind = Kind::Hit;
      } else if (std::isnan(due) && Uniform(0, 1) < O.miss_rate) {
        // A deliberate miss, early enough that the next throw cannot overtake the key.
        due = onset + Uniform(0.2, 0.6) * interval;
        due_kind = Kind::Miss;
      } else {
        // Drops a key that this throw overtook, or leaves due empty when no miss was drawn.
        due = NAN;
      }
    } else if (Triple(last) && awaiting_next && std::isnan(due) &&
               now - t_confirm > 1.5 * interval + 100) {
      // The throw after the confirmation repeated the triple: nothing changed on screen.
      if (!r.confirms.empty()) r.confirms.back().next_ms = NAN;
      awaiting_next = false;
      // The moment the repeat appeared is not known, so the next confirmation gets NAN as its
      // reaction time.
      shown_at = NAN;
      last_change = NAN;
      due = now + Uniform(150, 600);
      due_kind = Kind::Unseen;
    }

    if (!std::isnan(due) && now >= due) {
      const double t_key = I.Key(kKeyP);
      if (Trace())
        std::fprintf(stderr, "%10.3f key %s\n", t_key - t_begin,
                     due_kind == Kind::Miss  ? "miss"
                     : due_kind == Kind::Hit ? "hit"
                                             : "unseen");
      r.confirms.push_back({due_kind, t_key, std::isnan(shown_at) ? NAN : t_key - shown_at, NAN});
      t_confirm = t_key;
      awaiting_next = true;
      due = NAN;
      // Hit and Unseen both answer a triple and count towards the target; a Miss does not.
      if (due_kind != Kind::Miss) ++triples_done;
      // When this returns right after the key, the last confirmation has no follower and its
      // next_ms stays NAN.
      if (triples_done >= triples || (NowMs() - t_begin) / 1000 >= seconds) return true;
    }
    if (started && std::isnan(due) && !Triple(last) && (NowMs() - t_begin) / 1000 >= seconds)
      return true;  // out of time while the dice run
    if (!started && now - t_begin > 3000) {
      r.error = "the dice did not start (Nové měření not clicked?)";
      return false;
    }
    // After a repeat last_change is NAN, so the silence is counted from the last key.
    if (started &&
        now - (std::isnan(last_change) ? t_confirm : last_change) >
            std::max(8000.0, 4.0 * interval) &&
        std::isnan(due)) {
      r.error = "the dice stopped changing";
      return false;
    }
  }
}

}  // namespace zorvan::bench
