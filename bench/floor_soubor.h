// SPDX-License-Identifier: MIT
// The floor clients' results file: Zorvan's lines, with fractional milliseconds in the attempt
// lines so the bench can subtract its own latency, and the summary from whole milliseconds as
// Zorvan counts them.
#pragma once

#include <stdio.h>

typedef struct {
  FILE* out;
  double tmin, tmax, tsum;
  int hits, misses;
} TFloorSoubor;

// Creates or empties the file; 0, after a message, when it cannot.
int floor_soubor_otevri(TFloorSoubor* s, const char* path);
// One confirmation, t ms after the throw on show was shown.
void floor_soubor_pokus(TFloorSoubor* s, int hit, double t);
// The summary, then the close.
void floor_soubor_zavri(TFloorSoubor* s);
