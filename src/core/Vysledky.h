// SPDX-License-Identifier: MIT
// The results file: one line per confirmation, a summary at the end, CR LF line ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan {

class TVysledky {
 public:
  TVysledky() = default;
  TVysledky(const TVysledky&) = delete;
  TVysledky& operator=(const TVysledky&) = delete;
  ~TVysledky();

  // Creates the file or cuts it to length 0. The name is used unchanged; "" fails.
  bool Otevri(std::u16string_view jmeno);

  // Each line reaches the operating system before the call returns, so a program that dies
  // keeps every attempt it recorded. A line is written whole or not at all; false when it
  // could not be. A file whose name was deleted, or now names another file, still takes every
  // line, and a new file under the name gets all it holds: false when that cannot be made.
  bool Pokus(bool trefa, std::uint32_t cas);
  bool Souhrn(std::uint32_t min, std::uint32_t prum, std::uint32_t max, std::uint32_t uspesne,
              std::uint32_t neuspesne);
  // Syncs and closes. False when any write since the open, the sync or the close failed.
  bool Zavri();

 private:
  bool Zapis(std::string_view text);
  bool Pojmenuj();

  int FFd = -1;
  int FKopie = -1;  // the new file under the name, once the first lost it
  std::string FCesta;
  bool FChyba = false;
  off_t FDelka = 0;  // the whole lines written so far
};

}  // namespace zorvan
