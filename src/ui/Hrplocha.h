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

namespace Ui {
class Plocha;
}

namespace zorvan {

class TCasovac;
class TImage;
class TKlavesnice;
class TRazitkoKliku;
class TZobrazovani;

class TPlocha : public QMainWindow, private TOkno {
  Q_OBJECT
 public:
  TPlocha(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice,
          QWidget* vlastnik = nullptr);
  ~TPlocha() override;

  TMereni& Mereni() { return *FMereni; }
  const TCasovac& Casovac() const;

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
  bool Ukladat() override;
  void OdskrtniUkladat() override;
  std::u16string Soubor() override;
  void ZpravaChyby(std::u16string_view text, std::u16string_view titulek) override;

  std::unique_ptr<Ui::Plocha> FUi;
  // The six faces, drawn once as the screen shows them; a throw only hands one over.
  std::array<QPixmap, 6> FKostky;
  std::array<TImage*, 3> FObrazky{};
  TKlavesnice& FKlavesnice;
  TRazitkoKliku* FRazitkoKliku = nullptr;  // owned by Trojice
  bool FVycentrovano = false;
  std::unique_ptr<TZobrazovani> FZobrazovani;
  std::unique_ptr<TMereni> FMereni;
};

}  // namespace zorvan
