// SPDX-License-Identifier: MIT
// The driver: plays the test person against Zorvan or the floor client on any screen and
// input, and records what it saw and did in a Run.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Dice.h"
#include "Options.h"
#include "Process.h"
#include "Run.h"
#include "Screen.h"

namespace zorvan::bench {

class Driver {
 public:
  Driver(Camera& s, Input& in, const Options& o, std::mt19937_64& rng)
      : S(s), I(in), O(o), Rng(rng) {}

  // zorvan: tick the box, type the path, set the interval; floor: path on its command line.
  Run Drive(const std::string& name, bool zorvan, int interval, int triples, double seconds,
            double idle_seconds);
  // Process start to the first frame with the dice on it.
  std::vector<double> StartUp(int starts, bool floor = false);
  // Throws as fast as the set interval allows for a while, reacting to triples quickly, and
  // keeps count of what went on the screen and what was sent.
  Run Soak(SoakRun& sr);

 private:
  // The dice's place on screen, with the pointer parked over the window and the focus in it.
  std::optional<Layout> FindDice(WindowId w);
  // Ticks "Ukládat výsledky" and types the path into its edit.
  void ArmResults(WindowId w, const Layout& L, const std::string& results);
  // Menu Nastavení → Nastavení intervalu, then the dialog by keyboard.
  bool SetInterval(WindowId w, const Layout& L, int interval);
  struct Open {
    WindowId w;
    Layout L;
  };
  // The window with this title and its dice, or r's error.
  std::optional<Open> Launch(Run& r, const std::string& title);
  // Zorvan set to the interval and to write its results file.
  bool Prepare(Run& r, WindowId w, const Layout& L, int interval, const std::string& results);
  // Konec měření, the close request, the exit status, and the results file checked.
  Run Finish(Run& r, Process& p, WindowId w, const Layout& L, const std::string& results,
             double wait_ms);
  Run Fail(Run& r, const std::string& why);

  Camera& S;
  const char* Platform() const {
    return O.qt_platform.empty() ? S.QtPlatform() : O.qt_platform.c_str();
  }
  Input& I;
  const Options& O;
  std::mt19937_64& Rng;
};

}  // namespace zorvan::bench
