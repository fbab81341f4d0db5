// SPDX-License-Identifier: MIT
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "Clock.h"
#include "FileCheck.h"
#include "Stats.h"

namespace zorvan::bench {

namespace {

// Turns measured runs into a table of judged rows, and a soak run into a printed report with an
// exit status. Table builds a TableBuilder, whose constructor fills the rows section by section;
// Print lays them out and passes them to WriteCsv, both taking the fields in the order Line gives.
// Columns are the floor run, the two Zorvan runs and a value over several runs. Verdicts are text
// inside the rows, so a FAIL there stops nothing, while SoakReport collects its reasons and
// returns 1 if it has any. "-" stands for what is missing or cannot be judged.
std::string Verdict(bool known, bool pass) {
  return known ? (pass ? "PASS" : "FAIL") : "-";
}

// Rows, one section at a time; a cell per column of runs, "-" where the run is missing.
class TableBuilder {
 public:
  // The calls below set the order of the sections in the output. Each one needs cols filled first,
  // because cells and verdicts go through it.
  TableBuilder(const RunSet& s, const Options& o) : S(s), O(o) {
    // Gives null for a run that is absent or was skipped, so one pointer test covers both. The
    // pointers lead into s, which must outlive the builder.
    auto shown = [](const std::optional<Run>& r) { return r && !r->skipped ? &*r : nullptr; };
    cols[0] = shown(s.floor);
    cols[1] = shown(s.z750);
    cols[2] = shown(s.zfast);
    ReactionError();
    ThrowInterval();
    AfterConfirmation();
    StartUp();
    Resources();
    Agreement();
    Bench();
  }
  std::vector<Row> rows;

 private:
  using Cell = std::function<std::string(const Run&)>;
  // f is called only with a run that exists, so the lambdas given to add need no null test.
  std::string cell(int c, const Cell& f) const { return cols[c] ? f(*cols[c]) : std::string("-"); }
  // Calls f for each of the three runs; all, target and verdict come as finished text. An empty
  // target and verdict make the row information only.
  void add(const std::string& sec, const std::string& m, const std::string& unit, const Cell& f,
           const std::string& all, const std::string& target, const std::string& verdict) {
    rows.push_back({sec, m, unit, {cell(0, f), cell(1, f), cell(2, f), all}, target, verdict});
  }
  // PASS when every Zorvan run with throw gaps passes.
  std::string gate(const std::function<bool(const Run&)>& pass) const {
    // Stays "-" when no Zorvan run has gaps. The floor in column 0 is not judged, and one failing
    // run decides for both.
    std::string v = "-";
    for (int c = 1; c < 3; ++c) {
      if (!cols[c] || cols[c]->gaps.empty()) continue;
      if (!pass(*cols[c])) return std::string("FAIL");
      v = "PASS";
    }
    return v;
  }
  void ReactionError();
  void ThrowInterval();
  void AfterConfirmation();
  void StartUp();
  void Resources();
  void Agreement();
  void Bench();

  const RunSet& S;
  const Options& O;
  const Run* cols[3] = {};
};

void TableBuilder::ReactionError() {
  const Stats fe = S.floor ? Describe(S.floor->errors) : Stats{};
  // Errors of both Zorvan runs are pooled, so the longer run weighs more: 200 errors with mean 1.0
  // and 100 with mean 0.4 give 0.8, not 0.7.
  std::vector<double> zerr;
  for (int c = 1; c < 3; ++c)
    if (cols[c]) zerr.insert(zerr.end(), cols[c]->errors.begin(), cols[c]->errors.end());
  const Stats ze = Describe(zerr);
  // Without samples there is nothing to judge, and the verdicts below turn into "-".
  const bool zk = ze.n > 0, fk = fe.n > 0;
  auto es = [](const Run& r) { return Describe(r.errors); };
  // On a compositor the bench's own floor is higher and a frame long: bias and SD within 1 ms
  // of the floor's, no error as long as a frame.
  const bool wl = S.wayland;
  add(
      "reaction error", "n", "", [&](const Run& r) { return std::to_string(r.errors.size()); },
      std::to_string(ze.n), "", "");
  // On Wayland the target and verdict stay empty here; the bias is judged in the next row, against
  // the floor.
  add(
      "reaction error", "mean (bias)", "ms", [&](const Run& r) { return Fmt(es(r).mean); },
      Fmt(ze.mean), wl ? "" : "|bias| <= 1.5", wl ? "" : Verdict(zk, std::fabs(ze.mean) <= 1.5));
  // With a floor mean of 1.0 and a pooled mean of 1.4 the difference is 0.4 and passes. On X only
  // the upper side is limited, so a bias below the floor's passes too; on Wayland the difference
  // counts in both directions.
  add(
      "reaction error", "bias above floor", "ms",
      [&](const Run& r) {
        // Comparing addresses tells whether r is the floor run itself, whose distance from itself
        // would say nothing.
        return fk && &r != cols[0] ? Fmt(es(r).mean - fe.mean) : std::string("-");
      },
      fk ? Fmt(ze.mean - fe.mean) : "-", wl ? "|.| <= 1" : "<= 0.5",
      Verdict(zk && fk, wl ? std::fabs(ze.mean - fe.mean) <= 1 : ze.mean <= fe.mean + 0.5));
  add(
      "reaction error", "SD", "ms", [&](const Run& r) { return Fmt(es(r).sd); }, Fmt(ze.sd),
      wl ? "" : "<= 1.2", wl ? "" : Verdict(zk, ze.sd <= 1.2));
  // For a floor SD of 0.6 the limit is 1.0 on X and 1.6 on Wayland.
  add(
      "reaction error", "SD above floor", "ms",
      [&](const Run& r) { return fk && &r != cols[0] ? Fmt(es(r).sd - fe.sd) : std::string("-"); },
      fk ? Fmt(ze.sd - fe.sd) : "-", wl ? "<= 1" : "<= 0.4",
      Verdict(zk && fk, ze.sd <= fe.sd + (wl ? 1 : 0.4)));
  add(
      "reaction error", "p1", "ms", [&](const Run& r) { return Fmt(es(r).p1); }, Fmt(ze.p1), "",
      "");
  add(
      "reaction error", "p99", "ms", [&](const Run& r) { return Fmt(es(r).p99); }, Fmt(ze.p99), "",
      "");
  add(
      "reaction error", "largest |error|", "ms", [&](const Run& r) { return Fmt(es(r).maxabs); },
      Fmt(ze.maxabs), wl ? "< 16.7" : "<= 5", Verdict(zk, ze.maxabs < (wl ? 16.7 : 5)));
  // These triples gave no reaction error, so they explain why n can be smaller than the number of
  // hits sent.
  add(
      "reaction error", "triples left out (faces repeated)", "",
      [&](const Run& r) {
        return std::to_string(
            std::count_if(r.confirms.begin(), r.confirms.end(),
                          [](const Confirm& c) { return c.kind == Kind::Unseen; }));
      },
      "", "", "");
}

// Each run against its own setting.
void TableBuilder::ThrowInterval() {
  // A gap of 751.2 at 750 ms gives 1.2 and one of 100.4 at 100 ms gives 0.4, so both runs can be
  // held to the same limits.
  auto dev = [](const Run& r) {
    std::vector<double> d;
    for (double g : r.gaps) d.push_back(g - r.interval);
    return d;
  };
  add(
      "throw interval", "set interval", "ms",
      [](const Run& r) { return std::to_string(r.interval); }, "", "", "");
  add(
      "throw interval", "n gaps", "", [](const Run& r) { return std::to_string(r.gaps.size()); },
      "", "", "");
  add(
      "throw interval", "gaps left out (faces repeated)", "",
      [](const Run& r) { return std::to_string(r.gaps_skipped); }, "", "", "");
  // Early and late throws cancel out in the mean: deviations of +2 and -2 give 0. The rows for SD
  // and p99 catch that spread.
  add(
      "throw interval", "mean deviation", "ms",
      [&](const Run& r) { return Fmt(Describe(dev(r)).mean); }, "", "|mean| <= 0.5",
      gate([&](const Run& r) { return std::fabs(Describe(dev(r)).mean) <= 0.5; }));
  add(
      "throw interval", "SD", "ms", [&](const Run& r) { return Fmt(Describe(dev(r)).sd); }, "",
      S.wayland ? "<= 1" : "<= 1.5",
      gate([&](const Run& r) { return Describe(dev(r)).sd <= (S.wayland ? 1 : 1.5); }));
  add(
      "throw interval", "p99 |deviation|", "ms",
      [&](const Run& r) { return Fmt(Describe(dev(r)).p99abs); }, "", "<= 4",
      gate([&](const Run& r) { return Describe(dev(r)).p99abs <= 4; }));
  // Shown without a verdict: a single late throw is visible here and does not fail the run by
  // itself.
  add(
      "throw interval", "largest |deviation|", "ms",
      [&](const Run& r) { return Fmt(Describe(dev(r)).maxabs); }, "", "", "");
  // Short runs make the slope noisy: it passes when it is below 0.5 ms/min or not told apart
  // from zero (within two standard errors).
  auto drift = [&](const Run& r) { return Slope(r.gap_at, dev(r)) * 60000.0; };
  // gap_at and dev(r) are paired by index, so there must be one time for each gap, in the same
  // order. The factor turns a slope per millisecond into one per minute.
  auto drift_se = [&](const Run& r) { return SlopeSe(r.gap_at, dev(r)) * 60000.0; };
  // A slope of 0.8 ms/min with a standard error of 0.5 passes, as the limit is then 1.0; with a
  // standard error of 0.1 the limit stays at 0.5 and it fails.
  add(
      "throw interval", "drift of deviation over the run, +- 2 SE", "ms/min",
      [&](const Run& r) { return Fmt(drift(r), 2) + " +- " + Fmt(2 * drift_se(r), 2); }, "",
      "|slope| <= max(0.5, 2 SE)",
      gate([&](const Run& r) { return std::fabs(drift(r)) <= std::max(0.5, 2 * drift_se(r)); }));
}

void TableBuilder::AfterConfirmation() {
  // A next throw that repeats the faces on show changes nothing on the screen, so the first
  // change seen is a whole interval later or more: such confirmations are left out and counted.
  auto repeated = [](const Run& r, const auto& c) {
    // Half an interval is the border. At 750 ms a change after 751 is 1 over and is kept; one
    // after 1500 is 750 over, more than 375, and is left out.
    return c.next_ms - r.interval > r.interval / 2.0;
  };
  // The delay beyond the interval for each confirmation that can be used. A NaN next_ms holds no
  // time to measure from and is dropped.
  auto after = [&](const Run& r) {
    std::vector<double> v;
    for (const auto& c : r.confirms)
      if (!std::isnan(c.next_ms) && !repeated(r, c)) v.push_back(c.next_ms - r.interval);
    return v;
  };
  add(
      "after confirmation", "n", "", [&](const Run& r) { return std::to_string(after(r).size()); },
      "", "", "");
  add(
      "after confirmation", "left out (faces repeated)", "",
      [&](const Run& r) {
        long n = 0;
        // Adds 1 for each true test. Confirmations with a NaN next_ms are counted neither here nor
        // in n, so the two rows need not add up to all confirmations.
        for (const auto& c : r.confirms) n += !std::isnan(c.next_ms) && repeated(r, c);
        return std::to_string(n);
      },
      "", "", "");
  add(
      "after confirmation", "next throw - interval, mean", "ms",
      [&](const Run& r) { return Fmt(Describe(after(r)).mean); }, "", "0 .. 3",
      gate([&](const Run& r) {
        const double m = Describe(after(r)).mean;
        // A NaN mean passes, so a run with gaps but no mean to judge is not failed by this row.
        return std::isnan(m) || (m >= -0.5 && m <= 3);
      }));
  add(
      "after confirmation", "SD", "ms", [&](const Run& r) { return Fmt(Describe(after(r)).sd); },
      "", "", "");
  add(
      "after confirmation", "largest", "ms",
      [&](const Run& r) { return Fmt(Describe(after(r)).max); }, "", "", "");
}

void TableBuilder::StartUp() {
  // Start-up times belong to the whole set and not to a run, so these rows are pushed directly
  // instead of going through add.
  const Stats ss = Describe(S.starts), fs = Describe(S.floor_starts);
  // The count in the name is that of Zorvan's starts, or the floor's when Zorvan has none. Only
  // Zorvan's median is judged; the floor's stands beside it for comparison.
  rows.push_back({"start-up",
                  "to first painted frame, median of " + std::to_string(ss.n ? ss.n : fs.n),
                  "ms",
                  {Fmt(fs.median, 1), Fmt(ss.median, 1), "-", ""},
                  "<= 250",
                  Verdict(ss.n > 0, ss.median <= 250)});
  rows.push_back({"start-up",
                  "min / max",
                  "ms",
                  {fs.n ? Fmt(fs.min, 1) + " / " + Fmt(fs.max, 1) : "-",
                   Fmt(ss.min, 1) + " / " + Fmt(ss.max, 1), "-", ""},
                  "",
                  ""});
}

void TableBuilder::Resources() {
  // Ends as the larger peak of the two Zorvan runs: 48.2 and 51.6 give 51.6. It starts as NAN, and
  // the isnan test below is needed because std::max would keep a NAN first argument.
  double rss = NAN;
  for (int c = 1; c < 3; ++c)
    if (cols[c] && !std::isnan(cols[c]->rss_mb))
      rss = std::isnan(rss) ? cols[c]->rss_mb : std::max(rss, cols[c]->rss_mb);
  add(
      "resources", "peak resident memory (VmHWM)", "MB",
      [](const Run& r) { return Fmt(r.rss_mb, 1); }, Fmt(rss, 1), "<= 60",
      Verdict(!std::isnan(rss), rss <= 60));
  // Both times are in milliseconds: 3 ms of CPU over 10000 ms of wall time make 18 ms/min. A run
  // without wall time gives NAN, which Fmt prints as "-", and not a division by zero.
  auto per_min = [](double cpu, double wall) { return wall > 0 ? cpu / wall * 60000.0 : NAN; };
  add(
      "resources", "CPU idle (schedstat)", "ms/min",
      [&](const Run& r) {
        // The counters run from the start of the process, so only the difference of two readings
        // belongs to the idle stretch.
        return Fmt(per_min(r.cpu_idle1.sched_ms - r.cpu_idle0.sched_ms, r.idle_wall));
      },
      "", "", "");
  // The verdict rests on the 750 ms run alone. 3 ms over 10000 ms are 0.03 %, below the limit of
  // 0.1.
  const double idle_pct =
      S.z750 && S.z750->idle_wall > 0
          ? (S.z750->cpu_idle1.sched_ms - S.z750->cpu_idle0.sched_ms) / S.z750->idle_wall * 100
          : NAN;
  add(
      "resources", "CPU idle (schedstat)", "%",
      [&](const Run& r) {
        // Three decimals, since the limit itself is only 0.1.
        return Fmt(r.idle_wall > 0
                       ? (r.cpu_idle1.sched_ms - r.cpu_idle0.sched_ms) / r.idle_wall * 100
                       : NAN,
                   3);
      },
      "", "< 0.1", Verdict(!std::isnan(idle_pct), idle_pct < 0.1));
  add(
      "resources", "CPU idle (/proc/pid/stat)", "ms/min",
      [&](const Run& r) {
        // Printed without decimals: this counter moves in whole clock ticks, far coarser than
        // schedstat.
        return Fmt(per_min(r.cpu_idle1.stat_ms - r.cpu_idle0.stat_ms, r.idle_wall), 0);
      },
      "", "", "");
  add(
      "resources", "CPU while throwing (schedstat)", "ms/min",
      [&](const Run& r) {
        return Fmt(per_min(r.cpu_run1.sched_ms - r.cpu_run0.sched_ms, r.run_wall), 0);
      },
      "", "", "");
  add(
      "resources", "CPU while throwing (/proc/pid/stat)", "ms/min",
      [&](const Run& r) {
        return Fmt(per_min(r.cpu_run1.stat_ms - r.cpu_run0.stat_ms, r.run_wall), 0);
      },
      "", "", "");
}

void TableBuilder::Agreement() {
  // Each kind other than Miss counts as a hit sent, also those that Attempts does not compare.
  auto count = [](const Run& r, bool hit) {
    return std::count_if(r.confirms.begin(), r.confirms.end(),
                         [&](const Confirm& c) { return (c.kind != Kind::Miss) == hit; });
  };
  auto rcount = [](const Run& r, bool hit) {
    return std::count_if(r.recorded.begin(), r.recorded.end(),
                         [&](const auto& p) { return p.first == hit; });
  };
  // One verdict for the section, shown in the row on the summary. It follows r->ok of every run
  // shown, the floor included, and not just the summary flag printed in that row. With no run at
  // all it is "-".
  bool agree = true, agree_known = false;
  for (auto* r : cols)
    if (r) agree_known = true, agree = agree && r->ok;
  add(
      "agreement", "hits sent / in file", "",
      [&](const Run& r) {
        return std::to_string(count(r, true)) + " / " + std::to_string(rcount(r, true));
      },
      "", "exact", "");
  add(
      "agreement", "misses sent / in file", "",
      [&](const Run& r) {
        return std::to_string(count(r, false)) + " / " + std::to_string(rcount(r, false));
      },
      "", "exact", "");
  add(
      "agreement", "attempt by attempt, CR LF lines", "",
      [](const Run& r) { return std::string(r.lines_ok && r.sequence_ok ? "yes" : "NO"); }, "",
      "exact", "");
  add(
      "agreement", "summary against the recorded lines", "",
      [](const Run& r) { return std::string(r.summary_ok ? "yes" : "NO"); }, "", "exact",
      Verdict(agree_known, agree));
  add(
      "agreement", "exit status after WM_DELETE_WINDOW", "",
      [](const Run& r) { return std::to_string(r.exit_status); }, "", "0", "");
}

void TableBuilder::Bench() {
  // Samples of all three runs, the floor too, go into the last column, as the polling is the
  // driver's own work and not Zorvan's.
  std::vector<double> pp, pc;
  for (auto* r : cols)
    if (r) {
      pp.insert(pp.end(), r->poll_period.begin(), r->poll_period.end());
      pc.insert(pc.end(), r->poll_cost.begin(), r->poll_cost.end());
    }
  const Stats sp = Describe(pp), sc = Describe(pc);
  // On mutter a frame comes when the dice changed, or the driver looks again after a period.
  const std::string period =
      S.wayland ? "frame or look again, period mean / p99" : "poll period achieved, mean / p99";
  const std::string grab =
      S.wayland ? "frame arrival to the driver, mean / p99" : "screen grab, mean / p99";
  // The setting is in microseconds: 500 prints as 0.500.
  add(
      "bench", S.wayland ? "look again after" : "poll period set", "ms",
      [&](const Run&) { return Fmt(O.poll_us / 1000, 3); }, "", "", "");
  add(
      "bench", period, "ms",
      [](const Run& r) {
        const Stats s = Describe(r.poll_period);
        return Fmt(s.mean, 3) + " / " + Fmt(s.p99, 3);
      },
      Fmt(sp.mean, 3) + " / " + Fmt(sp.p99, 3), "", "");
  add(
      "bench", grab, "ms",
      [](const Run& r) {
        const Stats s = Describe(r.poll_cost);
        return Fmt(s.mean, 3) + " / " + Fmt(s.p99, 3);
      },
      Fmt(sc.mean, 3) + " / " + Fmt(sc.p99, 3), "", "");
  add(
      "bench", "run time", "s", [](const Run& r) { return Fmt(r.run_wall / 1000, 1); }, "", "", "");
  // snprintf cuts the text at the buffer's end if the figures are very long. load0 was read before
  // the runs and load1 after them.
  char la[96];
  std::snprintf(la, sizeof la, "%.2f %.2f %.2f -> %.2f %.2f %.2f", S.load0[0], S.load0[1],
                S.load0[2], S.load1[0], S.load1[1], S.load1[2]);
  rows.push_back(
      {"bench", "load average (1, 5, 15 min) before -> after", "", {"", "", "", la}, "", ""});
  // The last row depends on how the screen was read: frame counts from the screen cast, or whether
  // the X grabs used shared memory.
  if (S.wayland) {
    rows.push_back(
        {"bench",
         "screen cast frames of the dice, without a time of their own",
         "",
         {"", "", "", std::to_string(S.frames) + ", " + std::to_string(S.frames_without_time)},
         "",
         ""});
  } else {
    rows.push_back(
        {"bench", "X shared memory grabs", "", {"", "", "", S.shm ? "yes" : "no"}, "", ""});
  }
}
// Three names, four cells, target and verdict: nine fields. The heads in Print and WriteCsv must
// keep this number and order, and Print sizes its widths by its head, so a longer row would index
// past them.
std::vector<std::string> Line(const Row& r) {
  std::vector<std::string> v = {r.section, r.metric, r.unit};
  v.insert(v.end(), r.cells.begin(), r.cells.end());
  v.push_back(r.target);
  v.push_back(r.verdict);
  return v;
}

// Column widths by characters, not bytes: a few names carry Czech letters.
std::size_t Chars(const std::string& s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // once. ch is unsigned to keep the masking clear of negative values.
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

void WriteCsv(const std::vector<Row>& rows, const Options& o) {
  std::ofstream csv(o.csv);
  if (!csv) Die("cannot write " + o.csv);
  // Quotes every field, since some names hold commas, and doubles inner quotes: a"b becomes
  // "a""b".
  auto q = [](const std::string& s) {
    std::string t = "\"";
    for (char c : s) t += c == '"' ? std::string("\"\"") : std::string(1, c);
    return t + "\"";
  };
  // The second run's column is named after its interval, zorvan_100 by default, so the header
  // changes with --fast-interval.
  csv << "section,metric,unit,floor,zorvan_750,zorvan_" << o.fast_interval
      << ",zorvan_all,target,result\n";
  for (const auto& r : rows) {
    const auto v = Line(r);
    for (std::size_t i = 0; i < v.size(); ++i) csv << q(v[i]) << (i + 1 < v.size() ? "," : "\n");
  }
}

}  // namespace

std::string Fmt(double v, int prec) {
  // Gives a value that could not be computed the same mark as a missing run.
  if (std::isnan(v)) return "-";
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", prec, v);
  return b;
}

// The rows own their text, so they outlive the builder, and s and o are needed only during this
// call.
std::vector<Row> Table(const RunSet& s, const Options& o) {
  return TableBuilder(s, o).rows;
}

// Goes over the rows twice: every width must be known before the first line is printed.
void Print(const std::vector<Row>& rows, const Options& o) {
  const std::string fast = "zorvan " + std::to_string(o.fast_interval);
  const std::vector<std::string> head = {"",   "metric",     "unit",   "floor", "zorvan 750",
                                         fast, "zorvan all", "target", "result"};
  std::vector<std::size_t> wd(head.size());
  for (std::size_t i = 0; i < head.size(); ++i) wd[i] = head[i].size();
  for (const auto& r : rows) {
    const auto v = Line(r);
    for (std::size_t i = 0; i < v.size(); ++i) wd[i] = std::max(wd[i], Chars(v[i]));
  }
  auto print = [&](const std::vector<std::string>& v) {
    // Padding is made by hand because printf counts a field's width in bytes, which would shift
    // columns after a letter of two bytes.
    for (std::size_t i = 0; i < v.size(); ++i)
      std::printf("%s%s%s", v[i].c_str(), std::string(wd[i] - Chars(v[i]), ' ').c_str(),
                  i + 1 < v.size() ? "  " : "\n");
  };
  print(head);
  // A section's name is printed on its first row only. The blanking is done on the copy from Line,
  // so the CSV keeps the name on every row.
  std::string prev;
  for (const auto& r : rows) {
    auto v = Line(r);
    if (v[0] == prev)
      v[0] = "";
    else
      prev = v[0];
    print(v);
  }
  // An empty path means no CSV.
  if (!o.csv.empty()) WriteCsv(rows, o);
}

// Prints all figures first and judges afterwards, so a failed soak shows them too. Returns 0 for a
// pass and 1 for a failure, fit for use as an exit status.
int SoakReport(const Options& o, const Run& r, const SoakRun& sr) {
  const long sent = static_cast<long>(r.confirms.size());
  const Stats pp = Describe(r.poll_period), pc = Describe(r.poll_cost);
  const double secs = sr.wall_ms / 1000;
  std::printf("duration                %.1f s at %d ms\n", secs, o.soak_interval);
  std::printf("screen polled           every %.3f ms (mean; set %.3f, p99 %.3f, grab %.3f)\n",
              pp.mean, o.soak_poll_us / 1000, pp.p99, pc.mean);
  std::printf(
      "throws seen             %ld (%.0f/s; a lower bound: faces repeated or replaced "
      "between two polls go unseen)\n",
      sr.throws, secs > 0 ? static_cast<double>(sr.throws) / secs : NAN);
  // Time in which the dice were held is taken out: 60 s with 12 s held leave 48 s, and 4800 throws
  // seen make 100 a second instead of 80. Without running time the rate is NAN.
  const double running = (sr.wall_ms - sr.held_ms) / 1000;
  std::printf("while the dice ran      %.1f s, %.0f throws/s seen\n", running,
              running > 0 ? static_cast<double>(sr.throws) / running : NAN);
  std::printf("triples                 %ld, of them %ld thrown again unchanged\n", sr.triples,
              sr.repeats);
  std::printf("longest unheld face     %.1f ms\n", sr.longest_still_ms);
  std::printf("confirmations sent      %ld: %ld on triples, %ld on running dice, %ld on repeats\n",
              sent, sr.sent_triple, sr.sent_other, sr.sent_repeat);
  std::printf("attempt lines in file   %zu, judged one by one: %ld held triples\n",
              r.recorded.size(), sr.clean);
  std::printf("summary                 %ld hits, %ld misses\n", r.summary_hits, r.summary_misses);
  // The growth limit judged below is a tenth of the start value plus 1024 kB: from 60000 kB the
  // end may be 67024 kB. A negative start value, meaning it could not be read, fails as well.
  std::printf("resident memory         %ld kB after 2 s, max %ld kB, end %ld kB%s\n", sr.rss_start,
              sr.rss_max, sr.rss_end, sr.asan ? " (AddressSanitizer: not judged)" : "");
  std::printf("exit status             %d\n", r.exit_status);

  // Reasons are collected, not returned at the first one, so one soak can show several. Once r.ok
  // is false the checks on counts and memory are skipped, and r.error stands for them.
  std::vector<std::string> why;
  if (!r.ok) why.push_back(r.error);
  if (r.ok && r.summary_hits + r.summary_misses != sent)
    why.push_back("the summary counts " + std::to_string(r.summary_hits + r.summary_misses) +
                  " attempts, " + std::to_string(sent) + " were sent");
  // AddressSanitizer keeps freed memory in quarantine: only a plain build shows whether the
  // program's memory stays flat.
  if (r.ok && !sr.asan &&
      (sr.rss_start < 0 || sr.rss_end > sr.rss_start + sr.rss_start / 10 + 1024))
    why.push_back("resident memory grew from " + std::to_string(sr.rss_start) + " kB to " +
                  std::to_string(sr.rss_end) + " kB");
  // A log that cannot be opened reads as empty, counts 0 bytes and adds no reason to fail.
  const std::string log = Slurp(o.workdir + "/soak.log");
  std::printf("Zorvan's output         %zu bytes\n", log.size());
  if (!log.empty() && log.size() <= 2000) std::printf("%s", log.c_str());
  // Searched whatever r.ok says, because a sanitizer can report an error and still let the program
  // go on and exit with 0. The first text begins the message in undefined-behaviour reports, the
  // second is part of names like AddressSanitizer and LeakSanitizer.
  for (const char* s : {"runtime error:", "Sanitizer"})
    if (log.find(s) != std::string::npos)
      why.push_back("a sanitizer reported (\"" + std::string(s) + "\")");
  if (why.empty()) {
    std::puts("soak PASS");
    return 0;
  }
  for (const auto& w : why) std::printf("soak FAIL: %s\n", w.c_str());
  // Only the last 20000 bytes are shown, which keeps the end of a long log, where the final
  // messages stand.
  if (!log.empty())
    std::printf("--- Zorvan's output (%s) ---\n%s", o.workdir.c_str(),
                log.substr(log.size() > 20000 ? log.size() - 20000 : 0).c_str());
  return 1;
}

}  // namespace zorvan::bench
