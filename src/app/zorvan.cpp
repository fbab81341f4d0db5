// SPDX-License-Identifier: MIT
// Zorvan: measures visual reaction time.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include "Casovac.h"
#include "Casovani.h"
#include "Dialog.h"
#include "Displej.h"
#include "Klavesnice.h"
#include "Obrazky.h"
#include "Sestava.h"
#include "Signaly.h"
#include "Spolecne.h"
#include "Styl.h"
#include "Zdroje.h"
#include "wayland/Ramecek.h"
#include "wayland/Skryvani.h"

namespace {

// The last net: every handler runs guarded already, but nothing may unwind through Qt.
class TAplikace final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* cil, QEvent* udalost) override {
    bool vysledek = false;
    zorvan::Chran([&] { vysledek = QApplication::notify(cil, udalost); });
    return vysledek;
  }
};

// The measurement under way, for the ways out that bypass the window: Qt's X11 platform ends the
// program with exit() when the display connection breaks, its Wayland one with _exit() after a
// warning.
// Atomic for a fatal signal's handler, which may come on any thread.
std::atomic<zorvan::TMereni*> gMereni{nullptr};
QtMessageHandler gPredchozi = nullptr;

void PriZtrateDispleje() {
  if (zorvan::TMereni* m = gMereni) m->Ukonci();
}

void PriPadu() noexcept {
  if (zorvan::TMereni* m = gMereni) m->SouhrnPriPadu();
}

void Zprava(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
  if (typ == QtWarningMsg && text.startsWith(QLatin1String("The Wayland connection")))
    PriZtrateDispleje();
  if (gPredchozi) gPredchozi(typ, kontext, text);
}

struct TPrihlaseni {
  explicit TPrihlaseni(zorvan::TMereni& m) { gMereni = &m; }
  ~TPrihlaseni() { gMereni = nullptr; }
  TPrihlaseni(const TPrihlaseni&) = delete;
  TPrihlaseni& operator=(const TPrihlaseni&) = delete;
};

int Beh(int argc, char** argv) {
  // The title is the application's name, not its display name: Qt would append a display
  // name to every window title.
  QApplication::setApplicationName(QStringLiteral("Zorvan"));
  QGuiApplication::setDesktopFileName(QStringLiteral("cz.zorvan.Zorvan"));
  TAplikace aplikace(argc, argv);
  // `zorvan --casovani`: what the times rest on here, then out.
  if (aplikace.arguments().contains(QStringLiteral("--casovani")))
    return zorvan::VypisCasovani(stdout);
  // Before the first window, so that every window is guarded as it hides.
  zorvan::HlidejSkryvani();
  int vysledek = 1;
  try {
    // Zorvan speaks Czech whatever the locale; so do Qt's own dialogs, where the translation
    // is installed.
    QTranslator cestina;
    if (cestina.load(QStringLiteral("qtbase_cs"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      aplikace.installTranslator(&cestina);
    aplikace.setStyle(new zorvan::TStyl);  // the application owns it
    zorvan::VyberRamecek();
    aplikace.setWindowIcon(QIcon(QPixmap::fromImage(zorvan::NaObrazek(zorvan::HlavniIkona()))));
    zorvan::TTlacitka tlacitka;
    zorvan::TKlavesnice klavesnice(tlacitka);
    aplikace.installEventFilter(&klavesnice);
    auto generator = zorvan::TXoshiro::ZEntropie();
    zorvan::TSystemoveHodiny hodiny;
    zorvan::TSestava sestava(generator, hodiny, klavesnice);
    zorvan::TPlocha& Plocha = sestava.Plocha();
    // A measurement cut short still leaves its file as "Konec měření" would.
    const TPrihlaseni prihlaseni(Plocha.Mereni());
    std::atexit(PriZtrateDispleje);
    zorvan::TSignaly::PriPadu(PriPadu);
    gPredchozi = qInstallMessageHandler(Zprava);
    // On the event loop, or from the watcher where the loop is blocked: Ukonci is safe on both.
    zorvan::TSignaly signaly([&] { zorvan::Chran([&] { Plocha.Mereni().Ukonci(); }); },
                             [&] { Plocha.Mereni().Ukonci(); });
    Plocha.show();
    vysledek = aplikace.exec();
    qInstallMessageHandler(gPredchozi);
  } catch (const std::exception& e) {
    zorvan::ShowException(e);
    // A failure must not look like success to a script.
    vysledek = 1;
  }
  // Everything of Zorvan's own is written and closed; only Qt's teardown is left.
  zorvan::TSignaly::HlidejKonec(vysledek);
  return vysledek;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the display connection, so that what runs short ends the program with one line
  // instead of a frozen window.
  const std::string vlakna =
      "málo vláken (ulimit -u, do kterého se počítají i ostatní procesy "
      "uživatele; Zorvan jich potřebuje " +
      std::to_string(zorvan::kVlaken) + ")";
  const char* chybi = nullptr;
  if (!zorvan::TSignaly::Priprav())
    chybi = zorvan::VlaknaVycerpana() ? vlakna.c_str() : "chybí roura nebo vlákno pro signály";
  else if (!zorvan::TCasovac::Priprav())
    chybi = "chybí časovač jádra (timerfd)";
  else if (!zorvan::OverDeskriptory())
    chybi = "málo volných popisovačů souborů (ulimit -n; Zorvan jich potřebuje dalších 32)";
  else if (!zorvan::OverVlakna())
    chybi = vlakna.c_str();
  else if (!zorvan::OverPamet())
    chybi = "málo paměti pro vlákna a knihovny (ulimit -v)";
  if (chybi) {
    std::fprintf(stderr, "zorvan: nelze spustit, %s: %s\n", chybi, std::strerror(errno));
    return 1;
  }
  if (!zorvan::VyberDisplej()) return 1;
  const int vysledek = Beh(argc, argv);
  zorvan::TSignaly::Dokonci();
  return vysledek;
}
