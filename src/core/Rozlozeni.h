// SPDX-License-Identifier: MIT
// Where the main window's controls stand for a given window width.
#pragma once

#include <array>

namespace zorvan {

struct TRozlozeni {
  std::array<int, 3> Obrazky;
  int Trefa, Label5, AktCas;
  int BoxStatist;
  int Trojice, Start, Stop, Soubor, Ukladat, Label1, Vyber;
};

// `sirkaOkna` is the outer width, frame included. No group moves left of its designed place.
TRozlozeni Rozmisti(int sirkaOkna, int sirkaTrefy, int sirkaBoxu, int sirkaTrojice);

// The outer width for a client width, with the 4-pixel frame the layout was designed against.
constexpr int VnejsiSirka(int sirkaKlienta) {
  return sirkaKlienta + 8;
}

}  // namespace zorvan
