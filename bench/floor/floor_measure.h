// SPDX-License-Identifier: MIT
// What the floor clients share of a measurement: their throws, and their results file with
// Zorvan's lines, fractional milliseconds in the attempt lines so the bench can subtract its own
// latency, and the summary from whole milliseconds as Zorvan counts them.
#pragma once

#include <stdio.h>

typedef struct {
  FILE* out;
  double tmin, tmax, tsum;
  int hits, misses;
} FloorFile;

int floor_triple(const int faces[3]);
// The next throw: a few that differ from the one on show, then a triple, never the one on show,
// so that every throw is a visible change. `until_triple` counts the throws down to the triple.
void floor_throw(int faces[3], int* until_triple);

// Creates or empties the file; 0, after a message, when it cannot.
int floor_file_open(FloorFile* s, const char* path);
// One confirmation, t ms after the throw on show was shown.
void floor_file_attempt(FloorFile* s, int hit, double t);
// The summary, then the close.
void floor_file_close(FloorFile* s);
