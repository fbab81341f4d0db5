// SPDX-License-Identifier: MIT
// The main window: the stage of a measurement.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPixmap>
#include <QRect>

#include "Kostka.h"
#include "Mereni.h"

class QLabel;

namespace Ui {
class Plocha;
}

namespace zorvan {

class TImage;
class TKlavesnice;
class TRazitkoKliku;

class TPlocha : public QMainWindow, private TOkno {
  Q_OBJECT
 public:
  // What the measurement does to the desktop, made for the widget that shows the dice within
  // the area read at every repaint: the window knows what to show, not how it reaches the
  // screen.
  using TVyrobaSluzeb =
      std::function<std::unique_ptr<TSluzby>(QWidget& plocha, std::function<QRect()> oblast)>;

  TPlocha(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice,
          const TVyrobaSluzeb& vyroba, QWidget* vlastnik = nullptr);
  ~TPlocha() override;

  TMereni& Mereni() { return *FMereni; }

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
  std::unique_ptr<TSluzby> FSluzby;  // outlives the measurement that calls it
  std::unique_ptr<TMereni> FMereni;
};

}  // namespace zorvan
