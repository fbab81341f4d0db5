// SPDX-License-Identifier: MIT
#include "FileCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace zorvan::bench {

// Judges a results file against the attempts held in a Run. Check reads the bytes in binary so
// that CR LF survives, Lines and Parse turn them into r.recorded and a summary, Attempts pairs
// r.recorded with r.confirms, and SummaryAgrees recomputes the totals. The last two read
// r.recorded, so parsing comes first. Verdict flags are lowered here and not raised, and lists are
// appended to, so r must arrive with its flags true and its lists empty. A file that cannot be
// opened reads as empty text and fails for its missing summary.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {(std::istreambuf_iterator<char>(f)), {}};
}

namespace {

using Summary = std::vector<std::pair<std::string, double>>;

void Bad(Run& r, const std::string& why) {
  r.lines_ok = false;
  r.agreement_note += why + "; ";
}

// A bare LF does not end a line; it stays in the text, where Parse reports it. An unfinished tail
// is noted and dropped.
std::vector<std::string> Lines(Run& r, const std::string& s) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto e = s.find("\r\n", pos);
    if (e == std::string::npos) {
      Bad(r, "last line lacks CR LF");
      break;
    }
    lines.push_back(s.substr(pos, e - pos));
    pos = e + 2;
  }
  return lines;
}

// "key<TAB>number[ ms]": attempt lines into r.recorded until the first other line, and from
// there on the summary.
Summary Parse(Run& r, const std::vector<std::string>& lines) {
  Summary summary;
  for (const auto& l : lines) {
    const auto tab = l.find('\t');
    if (tab == std::string::npos || l.find('\n') != std::string::npos) {
      Bad(r, "bad line '" + l + "'");
      continue;
    }
    // "Trefil:", a tab and "512 ms" end up as the pair (true, 512) in r.recorded.
    const std::string key = l.substr(0, tab);
    std::string val = l.substr(tab + 1);
    const bool ms = val.size() > 3 && val.compare(val.size() - 3, 3, " ms") == 0;
    if (ms) val.resize(val.size() - 3);
    char* end = nullptr;
    const double v = std::strtod(val.c_str(), &end);
    // An empty value leaves *end at the terminator just as a good number does, so it needs its own
    // test.
    if (val.empty() || *end) {
      Bad(r, "bad number in '" + l + "'");
      continue;
    }
    // Once the summary has an entry, a later attempt line lands there too and makes the comparison
    // in SummaryAgrees fail.
    if ((key == "Trefil:" || key == "Netrefil:") && ms && summary.empty())
      r.recorded.emplace_back(key == "Trefil:", v);
    else
      summary.emplace_back(key, v);
  }
  for (const auto& [key, v] : summary) {
    if (key == "Pocet uspesnych pokusu:") r.summary_hits = static_cast<long>(v);
    if (key == "Pocet neuspesnych pokusu:") r.summary_misses = static_cast<long>(v);
  }
  return summary;
}

// Attempts, one by one; the reaction-time error of every hit the driver saw.
void Attempts(Run& r) {
  if (r.recorded.size() != r.confirms.size()) {
    r.sequence_ok = false;
    r.agreement_note += std::to_string(r.confirms.size()) + " confirmations sent, " +
                        std::to_string(r.recorded.size()) + " lines; ";
  }
  for (std::size_t i = 0; i < std::min(r.recorded.size(), r.confirms.size()); ++i) {
    // Either outcome is right here, so there is nothing to compare and no error to take.
    if (r.confirms[i].kind == Kind::Either) continue;
    const bool hit = r.confirms[i].kind != Kind::Miss;
    if (hit != r.recorded[i].first) {
      r.sequence_ok = false;
      r.agreement_note += "attempt " + std::to_string(i + 1) + " differs; ";
    }
    // Other hit kinds have their outcome checked but give no error. A recorded 512 against a true
    // 510.7 adds 1.3.
    if (r.confirms[i].kind == Kind::Hit && hit == r.recorded[i].first)
      r.errors.push_back(r.recorded[i].second - r.confirms[i].true_ms);
  }
}

// The summary from the recorded lines, as whole milliseconds; Zorvan's own format byte for
// byte where the file is Zorvan's.
void SummaryAgrees(Run& r, const Summary& summary, const std::string& s) {
  long mn = 0, mx = 0, sum = 0, hits = 0, misses = 0;
  for (const auto& [hit, v] : r.recorded) {
    // Fractions are cut before summing and the mean is cut again: hits of 500 and 501 give 1001 /
    // 2 = 500.
    const long t = static_cast<long>(v);
    if (!hit) {
      ++misses;
      continue;
    }
    mn = hits == 0 ? t : std::min(mn, t);
    mx = hits == 0 ? t : std::max(mx, t);
    sum += t;
    ++hits;
  }
  const Summary want = {{"Min:", mn},
                        {"Prum:", hits ? sum / hits : 0},
                        {"Max:", mx},
                        {"Pocet uspesnych pokusu:", hits},
                        {"Pocet neuspesnych pokusu:", misses}};
  if (summary != want) {
    r.summary_ok = false;
    r.agreement_note += "summary differs from the recorded lines; ";
  }
  if (!s.empty() && s.find("Min:\t") != std::string::npos) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Min:\t%ld ms\r\nPrum:\t%ld ms\r\nMax:\t%ld ms\r\nPocet uspesnych pokusu:\t%ld"
                  "\r\nPocet neuspesnych pokusu:\t%ld\r\n",
                  mn, hits ? sum / hits : 0, mx, hits, misses);
    // The length is tested first: for a shorter file the unsigned subtraction would wrap and
    // compare would throw.
    if (s.size() < std::strlen(buf) ||
        s.compare(s.size() - std::strlen(buf), std::string::npos, buf)) {
      r.summary_ok = false;
      r.agreement_note += "summary bytes differ; ";
    }
  }
}

}  // namespace

void Check(Run& r, const std::string& path) {
  const std::string s = Slurp(path);
  const Summary summary = Parse(r, Lines(r, s));
  Attempts(r);
  SummaryAgrees(r, summary, s);
}

}  // namespace zorvan::bench
