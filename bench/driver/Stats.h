// SPDX-License-Identifier: MIT
// Figures over a series of measured times.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace zorvan::bench {

struct Stats {
  std::size_t n = 0;
  double mean = NAN, sd = NAN, p1 = NAN, p99 = NAN, maxabs = NAN, p99abs = NAN, median = NAN,
         min = NAN, max = NAN;
};

// Linear between the two nearest ranks; NAN for no values.
double Percentile(std::vector<double> v, double q);
Stats Describe(const std::vector<double>& v);

// Least-squares slope of y over x, and its standard error; NAN for fewer than 3 points.
double Slope(const std::vector<double>& x, const std::vector<double>& y);
double SlopeSe(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace zorvan::bench
