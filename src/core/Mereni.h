// SPDX-License-Identifier: MIT
// One measurement of visual reaction time: the throws, the forced triple, the judging of
// confirmations, the statistics and the results file. It acts on its window only through TOkno.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Bitmapa.h"
#include "Nahoda.h"
#include "Text.h"
#include "Tiky.h"
#include "Vysledky.h"

namespace zorvan {

enum class TPopisek { AktCas, CasMin, CasPrum, CasMax, PocUsp, PocNeusp };
enum class TOvladac { Start, Stop, Trojice, Ukladat, Nastaveni1 };

// What a measurement does to its window, named by the controls it acts on.
class TOkno {
 public:
  virtual ~TOkno() = default;
  virtual void NastavPopisek(TPopisek popisek, std::u16string_view text) = 0;
  virtual void NastavTrefu(std::u16string_view text) = 0;
  virtual void NastavBarvuTrefy(TColor barva) = 0;
  virtual void Povol(TOvladac ovladac, bool povolen) = 0;
  // Die i (0 left to 2 right) shows face index `tvar` (0 to 5).
  virtual void UkazKostku(int i, int tvar) = 0;
  virtual bool Ukladat() = 0;
  virtual void OdskrtniUkladat() = 0;
  virtual std::u16string Soubor() = 0;
  virtual void ZpravaChyby(std::u16string_view text, std::u16string_view titulek) = 0;
};

// What a measurement needs of the desktop it runs on.
class TSluzby {
 public:
  virtual ~TSluzby() = default;
  // Puts the faces given since the last call on the screen before it returns, as far as the
  // platform lets it. Where the compositor tells when the frame was shown, the desktop later
  // hands that time to TMereni::Zobrazeno.
  virtual void Vykresli() = 0;
  // On from off waits one full interval; on while on, or off while off, changes nothing.
  virtual void Casovac(bool zapnuty) = 0;
  virtual void IntervalCasovace(std::uint32_t ms) = 0;
};

// What the desktop tells a measurement: the ticks of the timer TSluzby switches, the time a
// throw reached the screen where the compositor tells it (on the tick clock), and every
// character typed into its window with its input stamp.
class TUdalosti {
 public:
  virtual void Tik() = 0;
  virtual void Zobrazeno(std::uint32_t cas) = 0;
  virtual void FormKeyPress(char16_t Key, TRazitko razitko) = 0;

 protected:
  ~TUdalosti() = default;
};

class TMereni final : public TUdalosti {
 public:
  static constexpr std::uint32_t VychoziInterval = 750;
  static constexpr char16_t VychoziKlavesa = u'p';

  // Shows the first three faces and sets the defaults; the measurement then stands idle.
  TMereni(TOkno& okno, TSluzby& sluzby, TGenerator& generator, THodiny& hodiny);

  void StartClick();
  void Tik() override;
  // `razitko`: the time the input event was stamped with, where the platform gives one.
  void TrojiceClick(TRazitko razitko = std::nullopt);
  // Every character typed into the window; only a measurement under way takes the confirm key.
  void FormKeyPress(char16_t Key, TRazitko razitko = std::nullopt) override;
  // The compositor's word on when the throw on show reached the screen, on the tick clock.
  void Zobrazeno(std::uint32_t cas) override;
  void StopClick();
  // The program ends during a measurement other than by "Konec měření" (a signal, a lost
  // display): the results file gets its summary and is synced and closed, as "Konec měření"
  // would leave it. Nothing is done to the window, and nothing is shown. Safe from any thread:
  // it waits a little for a write under way on the window's thread, and gives up rather than
  // wait for one that hangs.
  void Ukonci();
  // The program killed by a signal mid-measurement (SIGABRT, SIGSEGV): the summary the last
  // confirmation left, unless one is in the file already. Async-signal-safe, from any thread.
  void SouhrnPriPadu() noexcept { FVysledky.SouhrnPriPadu(); }

  void SetInterval(std::uint32_t v);
  std::uint32_t GetInterval() const { return FInterval; }
  void SetKlavesa(char16_t k) { FKlavesa = k; }
  char16_t GetKlavesa() const { return FKlavesa; }

  // For the window and the tests: the state as it stands.
  const std::array<std::int32_t, 3>& Hody() const { return FHody; }
  std::uint32_t Mez() const { return FMez; }
  std::uint32_t Tiky() const { return FTiky; }
  std::uint32_t CasZobrazeni() const { return FCasZobrazeni; }
  std::uint32_t CasMin() const { return FCasMin; }
  std::uint32_t CasMax() const { return FCasMax; }
  std::uint32_t CasPrum() const { return FCasPrum; }
  std::uint32_t PocUsp() const { return FPocUsp; }
  std::uint32_t PocNeusp() const { return FPocNeusp; }

 private:
  std::int32_t Hod() { return FGenerator.Lrand() % 6; }
  void NovaMez();
  void UkazCas(TPopisek popisek, std::uint32_t cas);
  void UkazPocet(TPopisek popisek, std::uint32_t pocet);
  void VymazPopisky();
  void HlasChybuZapisu();
  // Steps 3 to 6 of a confirmation, judged as a hit or not, with its time; false when its
  // line could not be written.
  bool Vyhodnot(bool trefa, std::uint32_t t);
  struct TOdkryti;
  // Of the throws before the one on show, the one on show at `cas`; none when it is older
  // than every throw kept.
  const TOdkryti* NaObrazovce(std::uint32_t cas) const;
  void PotvrzeniDrivejsiho(const TOdkryti& hod, std::uint32_t cas);

  TOkno& FOkno;
  TSluzby& FSluzby;
  TGenerator& FGenerator;
  THodiny& FHodiny;

  std::array<std::int32_t, 3> FHody{};
  std::uint32_t FMez = 0;
  std::uint32_t FTiky = 0;
  std::uint32_t FInterval = 0;
  std::uint32_t FCasZobrazeni = 0;
  // Read before the throw on show was painted: until then, the throw before was on the
  // screen. Where the compositor tells when the frame was shown, that time.
  std::uint32_t FCasVykreslovani = 0;
  bool FZmereno = false;  // a confirmation has measured from FCasZobrazeni
  // The throws shown before the one on show in this measurement, the latest first: a
  // confirmation handled after the tick that replaced its throw is judged against that throw.
  struct TOdkryti {
    std::uint32_t Cas = 0;  // its onset
    bool Trojice = false;
  };
  std::array<TOdkryti, 8> FDrivejsi{};
  std::size_t FDrivejsich = 0;
  std::uint32_t FCasMin = 0;
  std::uint32_t FCasMax = 0;
  std::uint32_t FCasPrum = 0;
  std::uint32_t FCasSoucet = 0;
  std::uint32_t FPocUsp = 0;
  std::uint32_t FPocNeusp = 0;
  bool FPrvni = false;
  bool FBezi = false;  // from "Nové měření" to "Konec měření"
  TTextBuf FText{};
  // The results file and the statistics its summary is made of, for Ukonci on another thread.
  std::timed_mutex FZamek;
  TVysledky FVysledky;
  bool FUkladat = false;       // "Ukládat výsledky" as it stood at the start
  bool FChybaHlasena = false;  // the write error box shown in this measurement
  char16_t FKlavesa = 0;
};

}  // namespace zorvan
