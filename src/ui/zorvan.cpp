// SPDX-License-Identifier: MIT
// Zorvan: measures visual reaction time.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include "Hrplocha.h"
#include "Klavesnice.h"
#include "Obrazky.h"
#include "Spolecne.h"
#include "Styl.h"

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

}  // namespace

int main(int argc, char** argv) {
  // The title is the application's name, not its display name: Qt would append a display
  // name to every window title.
  QApplication::setApplicationName(QStringLiteral("Zorvan"));
  QGuiApplication::setDesktopFileName(QStringLiteral("cz.zorvan.Zorvan"));
  TAplikace aplikace(argc, argv);
  try {
    // Zorvan speaks Czech whatever the locale; so do Qt's own dialogs, where the translation
    // is installed.
    QTranslator cestina;
    if (cestina.load(QStringLiteral("qtbase_cs"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      aplikace.installTranslator(&cestina);
    aplikace.setStyle(new zorvan::TStyl);  // the application owns it
    aplikace.setWindowIcon(QIcon(QPixmap::fromImage(zorvan::NaObrazek(zorvan::HlavniIkona()))));
    zorvan::TKlavesnice klavesnice;
    aplikace.installEventFilter(&klavesnice);
    auto generator = zorvan::TXoshiro::ZEntropie();
    zorvan::TSystemoveHodiny hodiny;
    zorvan::TPlocha Plocha(generator, hodiny, klavesnice);
    Plocha.show();
    return aplikace.exec();
  } catch (const std::exception& e) {
    zorvan::ShowException(e);
    // A failure must not look like success to a script.
    return 1;
  }
}
