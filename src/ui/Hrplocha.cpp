// SPDX-License-Identifier: MIT
#include "Hrplocha.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "Geometrie.h"
#include "Infofrm.h"
#include "Klavesnice.h"
#include "Kliknuti.h"
#include "Nastfrm.h"
#include "Nastklav.h"
#include "Obrazky.h"
#include "Rozlozeni.h"
#include "Spolecne.h"
#include "ui_Hrplocha.h"
#include "wayland/Modalita.h"
#include "x11/Umisteni.h"

namespace zorvan {

namespace {

constexpr int kSirkaKlienta = ZorvanSirkaKlienta;
constexpr int kVyskaKlienta = ZorvanVyskaKlienta;

}  // namespace

TPlocha::TPlocha(TGenerator& generator, THodiny& hodiny, TKlavesnice& klavesnice,
                 const TVyrobaSluzeb& vyroba, QWidget* vlastnik)
    : QMainWindow(vlastnik), FUi(std::make_unique<Ui::Plocha>()), FKlavesnice(klavesnice) {
  FUi->setupUi(this);
  auto& ui = *FUi;

  // The form holds no pixel font sizes; these are the designed character heights.
  setFont(Pismo(11));
  for (QWidget* w : {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.AktCas),
                     static_cast<QWidget*>(ui.Trefa)})
    w->setFont(Pismo(16, true));
  // Labels fit themselves to their text and keep their left edge.
  for (QLabel* l : findChildren<QLabel*>()) l->adjustSize();
  // Menus are windows of their own and take no font from the window.
  for (QMenu* m : findChildren<QMenu*>()) m->setFont(font());
  NastavBarvuTrefy(clWhite);

  // The faces to show are drawn at the screen's own size of a die, so that at a fractional
  // scale they stay black and white with round pips.
  const int hrana = qRound(int{ZorvanKostka} * devicePixelRatioF());
  for (int i = 0; i < 6; ++i) FKostky[i] = QPixmap::fromImage(NaObrazek(TKostka(i + 1, hrana)));
  for (int i = 0; i < 3; ++i) {
    const TZorvanPrvek& p = ZorvanPrvky[PrvekKostka1 + i];
    auto* obrazek = new TImage(ui.centralwidget);
    obrazek->setObjectName(QLatin1String(p.jmeno));
    obrazek->setAccessibleName(QStringLiteral("Kostka %1").arg(i + 1));
    obrazek->setGeometry(p.x, p.y, p.w, p.h);
    obrazek->show();
    FObrazky[i] = obrazek;
  }

  const auto spoj = [this](auto* zdroj, auto signal, void (TPlocha::*obsluha)()) {
    connect(zdroj, signal, this,
            [this, obsluha] { Chran([this, obsluha] { (this->*obsluha)(); }); });
  };
  FRazitkoKliku = new TRazitkoKliku(ui.Trojice);
  spoj(ui.Start, &QPushButton::clicked, &TPlocha::StartClick);
  spoj(ui.Trojice, &QPushButton::clicked, &TPlocha::TrojiceClick);
  spoj(ui.Stop, &QPushButton::clicked, &TPlocha::StopClick);
  spoj(ui.Vyber, &QPushButton::clicked, &TPlocha::VyberClick);
  spoj(ui.Konec1, &QAction::triggered, &TPlocha::Konec1Click);
  spoj(ui.Nastavenintervalu1, &QAction::triggered, &TPlocha::Nastavenintervalu1Click);
  spoj(ui.Nastaveniklavesy1, &QAction::triggered, &TPlocha::Nastaveniklavesy1Click);
  spoj(ui.Oprogramu1, &QAction::triggered, &TPlocha::Oprogramu1Click);

  FSluzby = vyroba(*ui.centralwidget,
                   [this] { return FObrazky[0]->geometry().united(FObrazky[2]->geometry()); });
  FMereni = std::make_unique<TMereni>(static_cast<TOkno&>(*this), *FSluzby, generator, hodiny);

  // The client area lies below the menu bar.
  resize(kSirkaKlienta, kVyskaKlienta + menuBar()->sizeHint().height());
  ui.Start->setFocus();
}

TPlocha::~TPlocha() = default;

void TPlocha::Tik() {
  FMereni->Tik();
}
void TPlocha::StartClick() {
  FMereni->StartClick();
}
void TPlocha::TrojiceClick() {
  FMereni->TrojiceClick(FRazitkoKliku->Razitko());
}
void TPlocha::StopClick() {
  FMereni->StopClick();
}
void TPlocha::Konec1Click() {
  close();
}

void TPlocha::closeEvent(QCloseEvent* udalost) {
  // No closing while a measurement runs, also while a triple is held.
  if (FUi->Stop->isEnabled())
    udalost->ignore();
  else
    udalost->accept();
}

void TPlocha::showEvent(QShowEvent* udalost) {
  QMainWindow::showEvent(udalost);
  if (FVycentrovano) return;
  FVycentrovano = true;
  if (const QScreen* s = screen()) Vycentruj(*this, s->availableGeometry());
}

void TPlocha::resizeEvent(QResizeEvent* udalost) {
  QMainWindow::resizeEvent(udalost);
  Chran([this] { FormResize(); });
}

void TPlocha::FormResize() {
  auto& ui = *FUi;
  const TRozlozeni r = Rozmisti(VnejsiSirka(width()), ui.Trefa->width(), ui.BoxStatist->width(),
                                ui.Trojice->width());
  const auto posun = [](QWidget* w, int x) { w->move(x, w->y()); };
  for (int i = 0; i < 3; ++i) posun(FObrazky[i], r.Obrazky[i]);
  posun(ui.Trefa, r.Trefa);
  posun(ui.Label5, r.Label5);
  posun(ui.AktCas, r.AktCas);
  posun(ui.BoxStatist, r.BoxStatist);
  posun(ui.Trojice, r.Trojice);
  posun(ui.Start, r.Start);
  posun(ui.Stop, r.Stop);
  posun(ui.Soubor, r.Soubor);
  posun(ui.Ukladat, r.Ukladat);
  posun(ui.Label1, r.Label1);
  posun(ui.Vyber, r.Vyber);
}

void TPlocha::VyberClick() {
  QFileDialog dialog(this);
  Modalni(dialog);
  // Qt's own dialog behaves the same on every desktop; no overwrite prompt, no suffix added.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt applies "*.*" literally, so a name without a dot would not be listed under all files:
  // that entry filters with "*" and shows the designed caption.
  dialog.setNameFilters(
      {QStringLiteral("Textové soubory (*.txt)"), QStringLiteral("Všechny soubory (*)")});
  if (auto* typy = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    typy->setItemText(1, QStringLiteral("Všechny soubory (*.*)"));
  dialog.selectNameFilter(QStringLiteral("Textové soubory (*.txt)"));
  const bool prijato = dialog.exec() == QDialog::Accepted;
  const QStringList soubory = dialog.selectedFiles();
  if (prijato && !soubory.isEmpty()) FUi->Soubor->setText(soubory.first());
}

// Each command builds a new dialog owned by this window and frees it when it closes.
void TPlocha::Nastavenintervalu1Click() {
  TNastaveni dialog(this, *FMereni);
  dialog.exec();
}

void TPlocha::Nastaveniklavesy1Click() {
  TNastavenikl dialog(this, *FMereni);
  dialog.exec();
}

void TPlocha::Oprogramu1Click() {
  TAbout dialog(this);
  dialog.exec();
}

// What the measurement does to this window.

void TPlocha::NastavPopisek(TPopisek popisek, std::u16string_view text) {
  auto& ui = *FUi;
  QLabel* const popisky[] = {ui.AktCas, ui.CasMin, ui.CasPrum, ui.CasMax, ui.PocUsp, ui.PocNeusp};
  QLabel* l = popisky[static_cast<int>(popisek)];
  l->setText(Q(text));
  l->adjustSize();
}

void TPlocha::NastavTrefu(std::u16string_view text) {
  FUi->Trefa->setText(Q(text));
}

void TPlocha::NastavBarvuTrefy(TColor barva) {
  FUi->Trefa->SetColor(QColor(Cervena(barva), Zelena(barva), Modra(barva)));
}

void TPlocha::Povol(TOvladac ovladac, bool povolen) {
  auto& ui = *FUi;
  if (ovladac == TOvladac::Nastaveni1) {
    ui.Nastaveni1->menuAction()->setEnabled(povolen);
    return;
  }
  QWidget* const ovladace[] = {ui.Start, ui.Stop, ui.Trojice, ui.Ukladat};
  QWidget* w = ovladace[static_cast<int>(ovladac)];
  // Qt would hand the focus of a disabled control to the next one, and keys typed next would
  // land there; the window itself takes it instead, as nothing then receives them.
  if (!povolen && w == focusWidget()) ui.centralwidget->setFocus();
  w->setEnabled(povolen);
  // While "Konec měření" can be pressed, a confirm key typed through a dead key or an input
  // method must reach the measurement wherever the focus is.
  if (ovladac == TOvladac::Stop) FKlavesnice.VstupniMetody(povolen);
}

void TPlocha::UkazKostku(int i, int tvar) {
  FObrazky[i]->SetPicture(FKostky[tvar]);
}

bool TPlocha::Ukladat() {
  return FUi->Ukladat->isChecked();
}
void TPlocha::OdskrtniUkladat() {
  FUi->Ukladat->setChecked(false);
}
std::u16string TPlocha::Soubor() {
  return U(FUi->Soubor->text());
}

void TPlocha::ZpravaChyby(std::u16string_view text, std::u16string_view titulek) {
  MessageBox(this, text, titulek, 0);
}

}  // namespace zorvan
