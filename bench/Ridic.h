// SPDX-License-Identifier: MIT
// The driver: plays the test person against Zorvan or the floor client on any screen and
// input, and records what it saw and did in a Run.
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Beh.h"
#include "Kostky.h"
#include "Obrazovka.h"
#include "Volby.h"

namespace zorvan::bench {

class TDriver {
 public:
  TDriver(TObrazovka& s, TVstup& in, const Options& o, std::mt19937_64& rng)
      : S(s), I(in), O(o), Rng(rng) {}

  // zorvan: tick the box, type the path, set the interval; floor: path on its command line.
  Run Drive(const std::string& name, bool zorvan, int interval, int triples, double seconds,
            double idle_seconds);
  // Process start to the first frame with the dice on it.
  std::vector<double> StartUp(int starts);
  // Throws as fast as the set interval allows for a while, reacting to triples quickly, and
  // keeps count of what went on the screen and what was sent.
  Run Soak(SoakRun& sr);

 private:
  // The dice's place on screen, with the pointer parked over the window and the focus in it.
  std::optional<Layout> FindDice(Okno w);
  // Ticks "Ukládat výsledky" and types the path into its edit.
  void ArmResults(Okno w, const Layout& L, const std::string& results);
  // Menu Nastavení → Nastavení intervalu, then the dialog by keyboard.
  bool SetInterval(Okno w, const Layout& L, int interval);
  // The trial loop: acts as the test person until enough triples were confirmed or time ran
  // out.
  bool Trials(Run& r, const Layout& L, Faces last, int interval, int triples, double seconds,
              const std::function<void()>& kick);
  Run Fail(Run& r, const std::string& why);
  double Uniform(double a, double b);

  TObrazovka& S;
  TVstup& I;
  const Options& O;
  std::mt19937_64& Rng;
};

}  // namespace zorvan::bench
