// SPDX-License-Identifier: MIT
#include "Skryvani.h"

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)

#include <dlfcn.h>

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QVersionNumber>
#include <QWindow>

#include <wayland-client.h>

#include <cstring>

#include "SpojeniWaylandu.h"

namespace zorvan {

namespace {

// Debian 12 has no private headers of Qt's Wayland client, but its library exports the two
// functions needed: QWaylandWindow::fromWlSurface and QWaylandWindow::waitForFrameSync, called
// here as the C++ ABI calls them, a member function with its object first.
using TOknoPovrchu = void* (*)(wl_surface*);
using TCekejNaSnimek = bool (*)(void* okno, int ms);
constexpr const char* kKnihovna = "libQt6WaylandClient.so.6";
constexpr const char* kOknoPovrchu =
    "_ZN15QtWaylandClient14QWaylandWindow13fromWlSurfaceEP10wl_surface";
constexpr const char* kCekejNaSnimek = "_ZN15QtWaylandClient14QWaylandWindow16waitForFrameSyncEi";
constexpr int kNejdele = 100;

template <typename F>
F Funkce(void* knihovna, const char* jmeno) {
  void* adresa = dlsym(knihovna, jmeno);
  F f = nullptr;
  static_assert(sizeof f == sizeof adresa);
  std::memcpy(&f, &adresa, sizeof f);
  return f;
}

class TSkryvani final : public QObject {
 public:
  TSkryvani(wl_display* displej, TOknoPovrchu okno, TCekejNaSnimek cekej)
      : QObject(qGuiApp), FDisplej(displej), FOknoPovrchu(okno), FCekej(cekej) {
    qGuiApp->installEventFilter(this);
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle()) Sleduj(w);
  }

 protected:
  bool eventFilter(QObject* objekt, QEvent* udalost) override {
    // Every window gets its platform window here, before it is first shown.
    if (udalost->type() == QEvent::PlatformSurface && objekt->isWindowType() &&
        static_cast<QPlatformSurfaceEvent*>(udalost)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
      Sleduj(static_cast<QWindow*>(objekt));
    return false;
  }

 private:
  void Sleduj(QWindow* okno) {
    // Emitted before Qt hides the platform window, which destroys the callback.
    connect(okno, &QWindow::visibleChanged, this, &TSkryvani::Viditelnost, Qt::UniqueConnection);
  }

  void Viditelnost(bool viditelne) {
    auto* okno = qobject_cast<QWindow*>(sender());
    if (viditelne || !okno) return;
    Pockej(okno);
    // The hide resets the window's open popups too, without hiding them first.
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (w != okno && w->type() == Qt::Popup && w->isVisible() && Pod(okno, w)) Pockej(w);
  }

  static bool Pod(const QWindow* predek, const QWindow* okno) {
    for (okno = okno->transientParent(); okno; okno = okno->transientParent())
      if (okno == predek) return true;
    return false;
  }

  void Pockej(QWindow* okno) {
    QPlatformNativeInterface* n = QGuiApplication::platformNativeInterface();
    auto* povrch = n && okno->handle()
                       ? static_cast<wl_surface*>(n->nativeResourceForWindow("surface", okno))
                       : nullptr;
    // Not a surface of Qt's own, or none any more: nothing to wait for.
    void* qt = povrch ? FOknoPovrchu(povrch) : nullptr;
    if (!qt) return;
    // A frame painted in this same turn of the event loop is still in the client's buffer: unsent,
    // it is never answered, and the wait would run its whole 100 ms.
    wl_display_flush(FDisplej);
    FCekej(qt, kNejdele);
  }

  wl_display* FDisplej;
  TOknoPovrchu FOknoPovrchu;
  TCekejNaSnimek FCekej;
};

}  // namespace

bool HlidejSkryvani() {
  wl_display* displej = qGuiApp ? DisplejWaylandu() : nullptr;
  if (!displej) return false;
  if (QVersionNumber::fromString(QLatin1String(qVersion())) >= QVersionNumber(6, 4, 3))
    return false;
  // Loaded with Qt's Wayland platform, and only looked up here, never loaded; kept open for the
  // functions' sake.
  void* knihovna = dlopen(kKnihovna, RTLD_LAZY | RTLD_NOLOAD);
  if (!knihovna) return false;
  const auto okno = Funkce<TOknoPovrchu>(knihovna, kOknoPovrchu);
  const auto cekej = Funkce<TCekejNaSnimek>(knihovna, kCekejNaSnimek);
  if (!okno || !cekej) {
    dlclose(knihovna);
    return false;
  }
  new TSkryvani(displej, okno, cekej);  // owned by the application
  return true;
}

}  // namespace zorvan

#else

namespace zorvan {

bool HlidejSkryvani() {
  return false;
}

}  // namespace zorvan

#endif
