// SPDX-License-Identifier: MIT
// The main window with the desktop wired to its measurement: the onset path, the throw timer,
// the key preview, and the clock of the input stamps, learnt from the start. The window itself
// binds nothing of the desktop to the rules.
#pragma once

#include <memory>

#include "Hrplocha.h"

namespace zorvan {

class THodinyVstupu;
class TKlavesnice;
class TZobrazovani;

class TSestava {
 public:
  TSestava(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice);
  ~TSestava();
  TSestava(const TSestava&) = delete;
  TSestava& operator=(const TSestava&) = delete;

  TPlocha& Plocha() { return *FPlocha; }
  TZobrazovani& Zobrazovani() { return *FZobrazovani; }

 private:
  // What the desktop tells the measurement, with an exception shown rather than let into Qt.
  class TChranene final : public TUdalosti {
   public:
    explicit TChranene(TUdalosti& cil) : FCil(cil) {}
    void Tik() override;
    void Zobrazeno(std::uint32_t cas) override;
    void FormKeyPress(char16_t Key, TRazitko razitko) override;

   private:
    TUdalosti& FCil;
  };

  TKlavesnice& FKlavesnice;
  std::unique_ptr<THodinyVstupu> FHodinyVstupu;
  TZobrazovani* FZobrazovani = nullptr;  // owned by the window
  std::unique_ptr<TChranene> FUdalosti;  // outlives the window that calls it
  std::unique_ptr<TPlocha> FPlocha;
};

}  // namespace zorvan
