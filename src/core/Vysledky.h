// SPDX-License-Identifier: MIT
// The results file: one line per confirmation, a summary at the end, CR LF line ends.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan {

// The statistics a summary states.
struct TSouhrn {
  std::uint32_t Min = 0;
  std::uint32_t Prum = 0;
  std::uint32_t Max = 0;
  std::uint32_t Uspesne = 0;
  std::uint32_t Neuspesne = 0;
};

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
  // line, and a new file under the name, in the folder that was opened, gets all it holds:
  // false when that cannot be made. `potom`: the statistics with this attempt counted, for
  // SouhrnPriPadu.
  bool Pokus(bool trefa, std::uint32_t cas, const TSouhrn& potom);
  bool Souhrn(const TSouhrn& souhrn);
  // Syncs and closes. False when any write since the open, the sync or the close failed.
  bool Zavri();

  // From the handler of a signal that kills the program, on any thread, async-signal-safe: the
  // summary the last attempt left, as Souhrn would write it, unless a summary is in the file
  // already. Whatever the program was writing on another thread, it is let finish first; once
  // this has run, nothing more is written.
  void SouhrnPriPadu() noexcept;

 private:
  bool Zapis(std::string_view text, std::string_view potom);
  bool ZapisDo(std::string_view text);
  bool Pojmenuj();
  void Priprav(int kam, std::string_view potom, off_t za);
  // Out of a handler's reach; true when a handler had it.
  bool Odpoj();

  int FFd = -1;
  int FKopie = -1;   // the new file under the name, once the first lost it
  int FSlozka = -1;  // the folder the name was opened in
  std::string FJmeno;
  bool FChyba = false;
  off_t FDelka = 0;  // the whole lines written so far

  // The summary for SouhrnPriPadu, one of two while the next is made ready.
  struct TPripraveny {
    std::array<char, 256> Text{};
    std::size_t Delka = 0;
    off_t Za = 0;  // the file's whole lines it follows
    int Kopie = -1;
  };
  std::array<TPripraveny, 2> FPripraveny{};
  // kNic, kHotov + the ready one's index, kPise (a write under way on thread FPisatel), kPad.
  std::atomic<int> FStav{0};
  std::atomic<int> FPisatel{0};
  std::atomic<int> FDalsi{0};      // the one made ready for the write under way
  std::atomic<int> FPredchozi{0};  // the state that write started from
  std::atomic<off_t> FCele{0};     // FDelka, for a handler
  std::atomic<bool> FDopsano{false};
};

}  // namespace zorvan
