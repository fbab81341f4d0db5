// SPDX-License-Identifier: MIT
#include "floor_measure.h"

#include <stdlib.h>
#include <string.h>

int floor_triple(const int faces[3]) {
  return faces[0] == faces[1] && faces[1] == faces[2];
}

void floor_throw(int faces[3], int* until_triple) {
  // A count of 3 gives two mixed throws, then the triple; 1 gives the triple at once.
  if (--*until_triple <= 0) {
    int f;
    // Tests the old faces, so they are overwritten only after the loop; a mixed throw can't equal
    // a triple and needs no redraw.
    do f = rand() % 6;
    while (floor_triple(faces) && f == faces[0]);
    faces[0] = faces[1] = faces[2] = f;
    *until_triple = 1 + rand() % 3;
  } else {
    const int prev[3] = {faces[0], faces[1], faces[2]};
    do
      for (int i = 0; i < 3; ++i) faces[i] = rand() % 6;
    while (floor_triple(faces) || !memcmp(prev, faces, sizeof prev));
  }
}

int floor_file_open(FloorFile* s, const char* path) {
  // Zero hits lets the first hit set both tmin and tmax.
  memset(s, 0, sizeof *s);
  s->out = fopen(path, "wb");
  if (!s->out) perror(path);
  return s->out != NULL;
}

void floor_file_attempt(FloorFile* s, int hit, double t) {
  // The summary from the line's own value, to the microsecond: t itself truncated to whole
  // milliseconds gave 299 where the line said 300.000 (t a hair below 300), and the driver,
  // which reads the lines, found the summary off by one.
  const long long us = (long long)(t * 1000.0 + (t < 0 ? -0.5 : 0.5));
  t = (double)us / 1000.0;
  if (hit) {
    ++s->hits;
    const double ti = (double)(us / 1000);
    if (s->hits == 1 || ti < s->tmin) s->tmin = ti;
    if (s->hits == 1 || ti > s->tmax) s->tmax = ti;
    s->tsum += ti;
  } else {
    ++s->misses;
  }
  fprintf(s->out, "%s:\t%.3f ms\r\n", hit ? "Trefil" : "Netrefil", t);
  fflush(s->out);
}

void floor_file_close(FloorFile* s) {
  // The mean is cut too: 12 and 13 give 12. Without hits all three times are 0.
  fprintf(s->out,
          "Min:\t%i ms\r\nPrum:\t%i ms\r\nMax:\t%i ms\r\nPocet uspesnych pokusu:\t%i\r\n"
          "Pocet neuspesnych pokusu:\t%i\r\n",
          (int)s->tmin, s->hits ? (int)(s->tsum / s->hits) : 0, (int)s->tmax, s->hits, s->misses);
  fclose(s->out);
  s->out = NULL;
}
