/* SPDX-License-Identifier: MIT */
/* The main window as designed, in client pixels (below the menu bar) at a scale of 1: the dice,
 * the controls the window places, and the pips of a face. The window, its tests, the X test
 * helper, the floor client and the benchmark all read it here. The form (Hrplocha.ui) holds the
 * controls too, because Designer edits it; test_plocha checks the form against this. Plain C, so
 * that the C clients include it. */
#ifndef ZORVAN_GEOMETRIE_H
#define ZORVAN_GEOMETRIE_H

enum {
  ZorvanSirkaKlienta = 692,
  ZorvanVyskaKlienta = 554,
  /* The dice: three squares in a row. */
  ZorvanKostkaX = 75, /* the first one's left edge */
  ZorvanKostkaY = 60,
  ZorvanKostkaKrok = 200, /* from one left edge to the next */
  ZorvanKostka = 150      /* the side */
};

/* Pips of faces 1 to 6 on a 3 x 3 grid, bit 8 the top-left cell, bit 0 the bottom-right one. The
 * grid's step is a quarter of the side, from the top left; a pip's radius is a tenth of it. */
#define ZORVAN_MASKY 0x010, 0x044, 0x054, 0x145, 0x155, 0x16D

/* Where a part comes from. */
enum { ZorvanZFormulare, ZorvanZOkna, ZorvanMisto };

typedef struct {
  const char* jmeno; /* the widget's object name */
  int x, y, w, h;
  int puvod;      /* ZorvanZFormulare: a control of the form; ZorvanZOkna: built by the window;
                     ZorvanMisto: no widget, a place the tests and the bench use */
  int podleTextu; /* the window fits the width to the text */
} TZorvanPrvek;

enum {
  PrvekKostka1,
  PrvekKostka2,
  PrvekKostka3,
  PrvekTrefa,
  PrvekLabel5,
  PrvekAktCas,
  PrvekBoxStatist,
  PrvekTrojice,
  PrvekStart,
  PrvekStop,
  PrvekUkladat,
  PrvekSoubor,
  PrvekLabel1,
  PrvekVyber,
  PrvekKlid,
  PrvekKlient,
  PocetPrvku
};

/* In the order of the names above. */
static const TZorvanPrvek ZorvanPrvky[PocetPrvku] = {
    {"FObrazky0", ZorvanKostkaX, ZorvanKostkaY, ZorvanKostka, ZorvanKostka, ZorvanZOkna, 0},
    {"FObrazky1", ZorvanKostkaX + ZorvanKostkaKrok, ZorvanKostkaY, ZorvanKostka, ZorvanKostka,
     ZorvanZOkna, 0},
    {"FObrazky2", ZorvanKostkaX + 2 * ZorvanKostkaKrok, ZorvanKostkaY, ZorvanKostka, ZorvanKostka,
     ZorvanZOkna, 0},
    {"Trefa", 265, 256, 170, 26, ZorvanZFormulare, 0}, /* the verdict box */
    {"Label5", 304, 230, 40, 20, ZorvanZFormulare, 1},
    {"AktCas", 350, 230, 13, 20, ZorvanZFormulare, 1},
    {"BoxStatist", 225, 288, 250, 153, ZorvanZFormulare, 0},
    {"Trojice", 312, 464, 75, 25, ZorvanZFormulare, 0},
    {"Start", 200, 464, 75, 25, ZorvanZFormulare, 0},
    {"Stop", 424, 464, 75, 25, ZorvanZFormulare, 0},
    {"Ukladat", 32, 513, 100, 17, ZorvanZFormulare, 1},
    {"Soubor", 200, 511, 299, 21, ZorvanZFormulare, 0},
    {"Label1", 152, 513, 37, 13, ZorvanZFormulare, 1},
    {"Vyber", 520, 508, 75, 25, ZorvanZFormulare, 0},
    /* Where the pointer rests when it must be over the window and over no control: between the
     * dice and the time. */
    {"Klid", 346, 220, 1, 1, ZorvanMisto, 0},
    {"Klient", 0, 0, ZorvanSirkaKlienta, ZorvanVyskaKlienta, ZorvanMisto, 0},
};

#endif
