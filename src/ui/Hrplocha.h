// SPDX-License-Identifier: MIT
// The main window: the stage of a measurement.
#pragma once

#include <array>
#include <memory>

#include <QMainWindow>
#include <QPixmap>

#include "Kostka.h"
#include "Mereni.h"

class QLabel;
struct xcb_connection_t;

namespace Ui {
class Plocha;
}

namespace zorvan {

class TCasovac;
class TImage;
class TKlavesnice;
class TPrezentace;
class TRazitkoKliku;

class TPlocha : public QMainWindow, private TOkno {
  Q_OBJECT
 public:
  TPlocha(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice,
          QWidget* vlastnik = nullptr);
  ~TPlocha() override;

  TMereni& Mereni() { return *FMereni; }
  const TCasovac& Casovac() const { return *FCasovac; }

  // Handlers, named after their control and event.
  void TrojiceClick();
  void StopClick();
  void StartClick();
  void VyberClick();
  void Konec1Click();
  void Nastavenintervalu1Click();
  void Oprogramu1Click();
  void Nastaveniklavesy1Click();
  void Tik();

 protected:
  void closeEvent(QCloseEvent* udalost) override;    // FormClose
  void resizeEvent(QResizeEvent* udalost) override;  // FormResize
  void showEvent(QShowEvent* udalost) override;

 private:
  void FormResize();

  // TOkno
  void NastavPopisek(TPopisek popisek, std::u16string_view text) override;
  void NastavTrefu(std::u16string_view text) override;
  void NastavBarvuTrefy(TColor barva) override;
  void Povol(TOvladac ovladac, bool povolen) override;
  void UkazKostku(int i, int tvar) override;
  void Vykresli() override;
  void Casovac(bool zapnuty) override;
  void IntervalCasovace(std::uint32_t ms) override;
  void KlavesovyFiltr(bool pripojen) override;
  bool Ukladat() override;
  void OdskrtniUkladat() override;
  std::u16string Soubor() override;
  void ZpravaChyby(std::u16string_view text, std::u16string_view titulek,
                   unsigned priznaky) override;

  std::unique_ptr<Ui::Plocha> FUi;
  // The six faces, drawn once as the screen shows them; a throw only hands one over.
  std::array<QPixmap, 6> FKostky;
  std::array<TImage*, 3> FObrazky{};
  std::unique_ptr<TCasovac> FCasovac;
  TKlavesnice& FKlavesnice;
  TRazitkoKliku* FRazitkoKliku = nullptr;  // owned by Trojice
  bool FVycentrovano = false;
  xcb_connection_t* FSpojeniX = nullptr;
  std::unique_ptr<TPrezentace> FPrezentace;  // on Wayland only
  std::unique_ptr<TMereni> FMereni;
};

}  // namespace zorvan
