// SPDX-License-Identifier: MIT
#include "floor_soubor.h"

#include <string.h>

// Writes each attempt as a flushed line while tallying hits and misses in the caller's struct,
// then ends with a summary, whose average is 0 without hits; opening must succeed before the other
// calls.
int floor_soubor_otevri(TFloorSoubor* s, const char* path) {
  memset(s, 0, sizeof *s);
  s->out = fopen(path, "wb");
  if (!s->out) perror(path);
  return s->out != NULL;
}

void floor_soubor_pokus(TFloorSoubor* s, int hit, double t) {
  if (hit) {
    ++s->hits;
    // Cut to whole milliseconds, so 123.9 counts as 123.
    const double ti = (double)(int)t;
    if (s->hits == 1 || ti < s->tmin) s->tmin = ti;
    if (s->hits == 1 || ti > s->tmax) s->tmax = ti;
    s->tsum += ti;
  } else {
    ++s->misses;
  }
  fprintf(s->out, "%s:\t%.3f ms\r\n", hit ? "Trefil" : "Netrefil", t);
  fflush(s->out);
}

void floor_soubor_zavri(TFloorSoubor* s) {
  fprintf(s->out,
          "Min:\t%i ms\r\nPrum:\t%i ms\r\nMax:\t%i ms\r\nPocet uspesnych pokusu:\t%i\r\n"
          "Pocet neuspesnych pokusu:\t%i\r\n",
          (int)s->tmin, s->hits ? (int)(s->tsum / s->hits) : 0, (int)s->tmax, s->hits, s->misses);
  fclose(s->out);
  s->out = NULL;
}
