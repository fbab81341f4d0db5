// SPDX-License-Identifier: MIT
#include "Stats.h"

#include <algorithm>

namespace zorvan::bench {

// The vector comes by value, so the sort leaves the caller's order alone. q must lie within 0 to
// 1, as it becomes an index unchecked.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  // Four values with q 0.5 give pos 1.5, halfway between v[1] and v[2].
  const double pos = q * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(pos));
  // At q 1, lo is already the last index, so hi must stop there too.
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

Stats Describe(const std::vector<double>& v) {
  Stats s;
  s.n = v.size();
  // Leaves every figure NAN, and keeps the dereferences of min_element and max_element below off
  // an empty range.
  if (v.empty()) return s;
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - s.mean) * (x - s.mean);
  // Divides by n - 1, as for a sample; a single value would give 0/0.
  s.sd = v.size() > 1 ? std::sqrt(ss / static_cast<double>(v.size() - 1)) : 0.0;
  s.p1 = Percentile(v, 0.01);
  s.p99 = Percentile(v, 0.99);
  s.median = Percentile(v, 0.5);
  s.min = *std::min_element(v.begin(), v.end());
  s.max = *std::max_element(v.begin(), v.end());
  std::vector<double> a;
  for (double x : v) a.push_back(std::fabs(x));
  // For -5 and 3 this is 5, while max is 3.
  s.maxabs = *std::max_element(a.begin(), a.end());
  s.p99abs = Percentile(a, 0.99);
  return s;
}

// Both series must be equally long, as x's size bounds the reads of y.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() < 3) return NAN;
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= static_cast<double>(x.size());
  my /= static_cast<double>(y.size());
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  return sxx > 0 ? sxy / sxx : NAN;
}

double SlopeSe(const std::vector<double>& x, const std::vector<double>& y) {
  const double b = Slope(x, y);
  // Past this, n - 2 and sxx are both above zero.
  if (std::isnan(b)) return NAN;
  const auto n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= n;
  my /= n;
  double sxx = 0, sse = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    const double e = y[i] - my - b * (x[i] - mx);
    sse += e * e;
  }
  return std::sqrt(sse / (n - 2) / sxx);
}

}  // namespace zorvan::bench
