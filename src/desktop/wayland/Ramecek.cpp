// SPDX-License-Identifier: MIT
#include "Ramecek.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformtheme.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QPlatformSurfaceEvent>
#include <QStringList>
#include <QWindow>
#include <QtGlobal>

#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "SpojeniWaylandu.h"
#include "xdg-shell-client-protocol.h"

namespace zorvan {

namespace {

// adwaita's bar, in logical pixels: buttons 24 round and 12 apart, 10 in from the surface's edge
// (its shadow); the frame's side 1 inside the shadow. A maximised window has neither.
constexpr int kTlacitko = 24;
constexpr int kRozestup = 12;
constexpr int kStin = 10;
constexpr int kOkraj = 1;
// Between the title and a button or the bar's end, as the plugin clips before its minimise box.
constexpr int kOdstup = 8;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kCesta = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kNastaveni = QStringLiteral("org.freedesktop.portal.Settings");
const QString kOkna = QStringLiteral("org.gnome.desktop.wm.preferences");
const QString kRozvrzeni = QStringLiteral("button-layout");
const QString kPismo = QStringLiteral("titlebar-font");

bool SRamem(const QWindow* okno) {
  if (!okno->isTopLevel()) return false;
  if (okno->flags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)) return false;
  switch (okno->type()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::Drawer:
      return true;
    default:
      return false;
  }
}

// Each framed window's title: Qt's window holds it elided, the compositor is told it whole.
class TTitulky final : public QObject {
  Q_OBJECT

 public:
  explicit TTitulky(wl_display* displej) : QObject(qGuiApp), FDisplej(displej) {
    // The plugin's font: the desktop's for title bars, else GNOME's own.
    const QPlatformTheme* tema = QGuiApplicationPrivate::platformTheme();
    const QFont* pismo = tema ? tema->font(QPlatformTheme::TitleBarFont) : nullptr;
    FPismo = pismo ? *pismo : QFont(QStringLiteral("Cantarell"), 10);
    qGuiApp->installEventFilter(this);
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle()) Sleduj(w);
    Nacti();
  }

 protected:
  bool eventFilter(QObject* objekt, QEvent* udalost) override {
    if (udalost->type() == QEvent::PlatformSurface && objekt->isWindowType() &&
        static_cast<QPlatformSurfaceEvent*>(udalost)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
      Sleduj(static_cast<QWindow*>(objekt));
    } else if (udalost->type() == QEvent::Expose && objekt->isWindowType()) {
      // Each show makes a new toplevel, which Qt names with the window's title before its
      // first configure, and so before its first frame.
      const auto i = FOkna.find(static_cast<QWindow*>(objekt));
      if (i != FOkna.end() && i->Ceka) {
        i->Ceka = false;
        Rekni(i.key(), *i);
      }
    }
    return false;
  }

 private Q_SLOTS:
  void Zmena(const QString& skupina, const QString& klic, const QDBusVariant& hodnota) {
    if (skupina != kOkna) return;
    if (klic == kRozvrzeni) FTlacitka = RozvrzeniTlacitek(hodnota.variant().toString(), FTlacitka);
    // The plugin reads the font once, at its start; a bold one counted from then on is only safer.
    if (klic == kPismo && Tucne(hodnota.variant().toString())) FPismo.setBold(true);
    Vse();
  }

 private:
  struct TOkno {
    QString Cely;
    QString Zkraceny;
    bool Ceka = false;  // shown, the compositor not told yet
  };

  static bool Tucne(const QString& pismo) { return pismo.contains(u"bold", Qt::CaseInsensitive); }

  void Sleduj(QWindow* okno) {
    if (!SRamem(okno) || FOkna.contains(okno)) return;
    FOkna.insert(okno, TOkno{okno->title(), {}, false});
    connect(okno, &QObject::destroyed, this, [this, okno] { FOkna.remove(okno); });
    connect(okno, &QWindow::windowTitleChanged, this, [this, okno](const QString& titulek) {
      TOkno& o = FOkna[okno];
      if (titulek == o.Zkraceny) return;  // this object's own
      o.Cely = titulek;
      Uprav(okno);
    });
    connect(okno, &QWindow::widthChanged, this, [this, okno] { Uprav(okno); });
    connect(okno, &QWindow::windowStateChanged, this, [this, okno] { Uprav(okno); });
    connect(okno, &QWindow::visibleChanged, this, [this, okno](bool viditelne) {
      if (viditelne) FOkna[okno].Ceka = true;
    });
    Uprav(okno);
  }

  void Uprav(QWindow* okno) {
    TOkno& o = FOkna[okno];
    const bool naplno = okno->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QString titulek =
        TitulekDoRamecku(o.Cely, okno->width(), naplno, FTlacitka, FPismo, QFont());
    if (titulek == okno->title()) return;
    o.Zkraceny = titulek;
    okno->setTitle(titulek);  // tells the compositor too
    Rekni(okno, o);
  }

  void Vse() {
    for (auto i = FOkna.begin(); i != FOkna.end(); ++i) Uprav(i.key());
  }

  void Rekni(QWindow* okno, const TOkno& o) {
    if (okno->title() == o.Cely) return;
    QPlatformNativeInterface* n = QGuiApplication::platformNativeInterface();
    auto* toplevel =
        n && okno->handle()
            ? static_cast<xdg_toplevel*>(n->nativeResourceForWindow("xdg_toplevel", okno))
            : nullptr;
    if (!toplevel) return;
    xdg_toplevel_set_title(toplevel, o.Cely.toUtf8().constData());
    wl_display_flush(FDisplej);
  }

  // GNOME's layout and title font, as the plugin reads them: from the desktop portal, once and
  // as they change. Until they come the plugin draws no buttons.
  void Nacti() {
    QDBusConnection sbernice = QDBusConnection::sessionBus();
    if (!sbernice.isConnected()) return;
    sbernice.connect(QString(), kCesta, kNastaveni, QStringLiteral("SettingChanged"), this,
                     SLOT(Zmena(QString, QString, QDBusVariant)));
    QDBusMessage dotaz =
        QDBusMessage::createMethodCall(kPortal, kCesta, kNastaveni, QStringLiteral("ReadAll"));
    dotaz << QStringList{kOkna};
    auto* cekani = new QDBusPendingCallWatcher(sbernice.asyncCall(dotaz), this);
    connect(cekani, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* c) {
      c->deleteLater();
      const QDBusMessage odpoved = c->reply();
      if (odpoved.type() != QDBusMessage::ReplyMessage || odpoved.arguments().isEmpty()) return;
      const auto vse = odpoved.arguments().constFirst().value<QDBusArgument>();
      vse.beginMap();
      while (!vse.atEnd()) {
        QString skupina;
        QVariantMap hodnoty;
        vse.beginMapEntry();
        vse >> skupina >> hodnoty;
        vse.endMapEntry();
        if (skupina != kOkna) continue;
        FTlacitka = RozvrzeniTlacitek(hodnoty.value(kRozvrzeni).toString(), FTlacitka);
        if (Tucne(hodnoty.value(kPismo).toString())) FPismo.setBold(true);
      }
      vse.endMap();
      Vse();
    });
  }

  wl_display* FDisplej;
  QFont FPismo;
  TTlacitkaRamecku FTlacitka;
  QHash<QWindow*, TOkno> FOkna;
};

}  // namespace

TTlacitkaRamecku RozvrzeniTlacitek(const QString& rozvrzeni, TTlacitkaRamecku dosud) {
  const QStringList strany = rozvrzeni.split(u':');
  if (strany.size() != 2) return dosud;
  TTlacitkaRamecku t;
  t.Vlevo = strany[0].contains(u"close");
  // Counted from the bar's edge, unknown names ("appmenu", "spacer") taking a place too.
  QStringList tlacitka = strany[t.Vlevo ? 0 : 1].split(u',');
  if (!t.Vlevo) std::reverse(tlacitka.begin(), tlacitka.end());
  for (int i = 0; i < tlacitka.size(); ++i) {
    const QString& b = tlacitka[i];
    if (b == u"close" || b == u"maximize" || b == u"minimize") t.Nejdal = i + 1;
  }
  return t;
}

QString TitulekDoRamecku(const QString& titulek, int sirka, bool naplno, TTlacitkaRamecku tlacitka,
                         const QFont& pismo, const QFont& vychozi) {
  const int stin = naplno ? 0 : kStin;
  const int ram = naplno ? 0 : kStin + kOkraj;
  const int povrch = sirka + 2 * ram;
  const int tlacitek = (kTlacitko + kRozestup) * tlacitka.Nejdal;
  int od = ram, po = povrch - ram;
  if (tlacitka.Nejdal > 0 && tlacitka.Vlevo) od = stin + tlacitek;
  if (tlacitka.Nejdal > 0 && !tlacitka.Vlevo) po = povrch - stin - tlacitek;
  const QFontMetricsF mira(pismo), prvni(vychozi);
  // Centred on the whole surface from the bar's left end, by its width in the plugin's font;
  // the first frame of a new title by its width in the default font, and repainted soon (as the
  // window is activated): that one only kept off the buttons.
  const auto vejde = [&](const QString& t) {
    const double w = mira.horizontalAdvance(t);
    const auto x = [&](double podle) {
      return ram + (povrch - static_cast<int>(std::lround(podle))) / 2;
    };
    const int x1 = x(w), x0 = x(prvni.horizontalAdvance(t));
    return x1 >= od + kOdstup && x1 + w <= po - kOdstup && x0 >= od && x0 + w <= po;
  };
  if (vejde(titulek)) return titulek;
  for (qsizetype n = titulek.size() - 1; n > 0; --n) {
    const QString t = titulek.left(n).trimmed() + u'…';
    if (vejde(t)) return t;
  }
  return QStringLiteral("…");
}

void VyberRamecek() {
  if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) return;
  wl_display* displej = DisplejWaylandu();
  if (!displej) return;
  // gtk_shell1 is mutter's own.
  bool mutter = false;
  static const wl_registry_listener naslouchac = {
      [](void* data, wl_registry*, std::uint32_t, const char* rozhrani, std::uint32_t) {
        if (std::strcmp(rozhrani, "gtk_shell1") == 0) *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  { const TRegistrWaylandu registr(displej, naslouchac, &mutter); }
  if (!mutter) return;
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/wayland-decoration-client/libadwaita.so");
  if (!QFileInfo::exists(plugin)) return;
  // Named where Qt's missing plugin would be only a warning and bradient after all.
  if (!qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION"))
    qputenv("QT_WAYLAND_DECORATION", "adwaita");
  if (qgetenv("QT_WAYLAND_DECORATION") == "adwaita") new TTitulky(displej);  // owned by the app
}

}  // namespace zorvan

#include "Ramecek.moc"
