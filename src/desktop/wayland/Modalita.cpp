// SPDX-License-Identifier: MIT
#include "Modalita.h"

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "SpojeniWaylandu.h"
#include "gtk-shell-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-dialog-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zorvan {

namespace {

QPlatformNativeInterface* Nativni() {
  return QGuiApplication::platformNativeInterface();
}

void* Zdroj(const char* jmeno, QWindow* okno) {
  QPlatformNativeInterface* n = Nativni();
  return n && okno && okno->handle() ? n->nativeResourceForWindow(jmeno, okno) : nullptr;
}

// The surface of a window as it is now: Qt makes a new one each time the window is shown.
wl_surface* Povrch(QWindow* okno) {
  return static_cast<wl_surface*>(Zdroj("surface", okno));
}

bool Predek(const QWindow* predek, const QWindow* okno) {
  for (; okno; okno = okno->transientParent())
    if (okno == predek) return true;
  return false;
}

// Qt 6.4 gives the compositor a window's size limits without the frame it draws itself, which
// the window geometry includes; mutter places an attached dialog by them, so a fixed-size one
// stood 3 pixels right of and 16 below the centre. Said again, frame included, from the window's
// own limits. Qt 6.7 and later count the frame themselves, and without its shadows, which the
// window geometry leaves out and the frame's margins hold (adwaita's, 10 pixels a side): said
// again here, they grew a fixed-size box by 20 pixels each way.
void Meze(QWindow* okno) {
  if (QVersionNumber::fromString(QLatin1String(qVersion())) >= QVersionNumber(6, 7)) return;
  auto* toplevel = static_cast<xdg_toplevel*>(Zdroj("xdg_toplevel", okno));
  const QMargins m = okno->frameMargins();
  if (!toplevel || m.isNull()) return;
  const int w = m.left() + m.right(), h = m.top() + m.bottom();
  const QSize od = okno->minimumSize(), po = okno->maximumSize();
  // Qt's "no limit" (QWINDOWSIZE_MAX), the protocol's 0.
  const auto s_ramem = [](int rozmer, int ram) {
    return rozmer >= (1 << 24) - 1 ? 0 : rozmer + ram;
  };
  xdg_toplevel_set_min_size(toplevel, od.width() + w, od.height() + h);
  xdg_toplevel_set_max_size(toplevel, s_ramem(po.width(), w), s_ramem(po.height(), h));
}

// gtk_surface1 learnt to be destroyed in version 4; before it lives as long as its surface.
constexpr std::uint32_t kGtkVerze = 4;

class TModalita final : public QObject {
 public:
  TModalita(QWidget& dialog, wl_display* displej);
  ~TModalita() override;
  TModalita(const TModalita&) = delete;
  TModalita& operator=(const TModalita&) = delete;

  bool Umi() const { return FSpravce || FShell || FQtRika; }

 protected:
  bool eventFilter(QObject* objekt, QEvent* udalost) override;

 private:
  void Sleduj(QWindow* okno);
  void Oznac();
  void Odznac();
  void Aktivovano(QWindow* okno);

  static void Globalni(void* data, wl_registry* registr, std::uint32_t jmeno, const char* rozhrani,
                       std::uint32_t verze);
  static void Zeton(void* data, xdg_activation_token_v1* zeton, const char* text);

  QWidget& FDialog;
  wl_display* FDisplej;
  xdg_wm_dialog_v1* FSpravce = nullptr;
  gtk_shell1* FShell = nullptr;
  std::uint32_t FVerzeShell = 0;
  xdg_activation_v1* FAktivace = nullptr;
  bool FQtRika = false;  // Qt tells the compositor through xdg_wm_dialog_v1 itself

  QPointer<QWindow> FOkno;
  bool FCeka = false;             // shown, its surface not told yet
  wl_surface* FPovrch = nullptr;  // the surface told, while it is modal
  xdg_dialog_v1* FXdg = nullptr;  // on FPovrch's toplevel
  gtk_surface1* FGtk = nullptr;   // on FGtkPovrch
  wl_surface* FGtkPovrch = nullptr;
  xdg_activation_token_v1* FZeton = nullptr;
};

TModalita::TModalita(QWidget& dialog, wl_display* displej)
    : QObject(&dialog), FDialog(dialog), FDisplej(displej) {
  {
    // The activation tokens' events are dispatched with Qt's own.
    static const wl_registry_listener naslouchac = {&TModalita::Globalni,
                                                    [](void*, wl_registry*, std::uint32_t) {}};
    const TRegistrWaylandu registr(displej, naslouchac, this);
    // Qt 6.8 says it itself, and a second xdg_dialog_v1 for a toplevel is a protocol error.
    if (FSpravce && QVersionNumber::fromString(QLatin1String(qVersion())) >= QVersionNumber(6, 8)) {
      xdg_wm_dialog_v1_destroy(FSpravce);
      FSpravce = nullptr;
      FQtRika = true;
    }
    // One protocol is enough; xdg_wm_dialog_v1 is the standard one.
    if ((FSpravce || FQtRika) && FShell) {
      gtk_shell1_destroy(FShell);
      FShell = nullptr;
    }
    static const gtk_shell1_listener shell = {[](void*, gtk_shell1*, std::uint32_t) {}};
    for (wl_proxy* p : {reinterpret_cast<wl_proxy*>(FSpravce), reinterpret_cast<wl_proxy*>(FShell),
                        reinterpret_cast<wl_proxy*>(FAktivace)})
      TRegistrWaylandu::NaFrontuQt(p);
    if (FShell) gtk_shell1_add_listener(FShell, &shell, nullptr);
  }

  if (!Umi()) return;
  dialog.installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TModalita::Aktivovano);
}

TModalita::~TModalita() {
  Odznac();
  if (FZeton) xdg_activation_token_v1_destroy(FZeton);
  if (FGtk) gtk_surface1_destroy(FGtk);  // before version 4: nothing to send
  if (FAktivace) xdg_activation_v1_destroy(FAktivace);
  if (FSpravce) xdg_wm_dialog_v1_destroy(FSpravce);
  if (FShell) gtk_shell1_destroy(FShell);
}

void TModalita::Globalni(void* data, wl_registry* registr, std::uint32_t jmeno,
                         const char* rozhrani, std::uint32_t verze) {
  auto* ja = static_cast<TModalita*>(data);
  const auto vaz = [&](const wl_interface& i, std::uint32_t nejvys) {
    return wl_registry_bind(registr, jmeno, &i, verze < nejvys ? verze : nejvys);
  };
  if (!ja->FSpravce && std::strcmp(rozhrani, xdg_wm_dialog_v1_interface.name) == 0) {
    ja->FSpravce = static_cast<xdg_wm_dialog_v1*>(vaz(xdg_wm_dialog_v1_interface, 1));
  } else if (!ja->FShell && std::strcmp(rozhrani, gtk_shell1_interface.name) == 0) {
    ja->FShell = static_cast<gtk_shell1*>(vaz(gtk_shell1_interface, kGtkVerze));
    ja->FVerzeShell = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(ja->FShell));
  } else if (!ja->FAktivace && std::strcmp(rozhrani, xdg_activation_v1_interface.name) == 0) {
    ja->FAktivace = static_cast<xdg_activation_v1*>(vaz(xdg_activation_v1_interface, 1));
  }
}

bool TModalita::eventFilter(QObject* objekt, QEvent* udalost) {
  if (objekt == &FDialog) {
    // The widget's show comes before its window is shown, so the window exists and its surface
    // is about to get its role.
    if (udalost->type() == QEvent::Show && FDialog.windowHandle()) {
      Sleduj(FDialog.windowHandle());
      FCeka = true;
    }
    return false;
  }
  if (objekt != FOkno) return false;
  switch (udalost->type()) {
    case QEvent::Expose:
      // The first exposure follows the compositor's first configure and comes before the first
      // frame, by which the compositor places the window.
      if (FCeka && FOkno->isExposed()) {
        FCeka = false;
        Oznac();
      }
      break;
    case QEvent::PlatformSurface:
      if (static_cast<QPlatformSurfaceEvent*>(udalost)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        Odznac();
      break;
    default:
      break;
  }
  return false;
}

void TModalita::Sleduj(QWindow* okno) {
  if (FOkno == okno) return;
  if (FOkno) FOkno->removeEventFilter(this);
  FOkno = okno;
  okno->installEventFilter(this);
  // Emitted before Qt destroys the surface, so that nothing is said to a surface that is gone
  // (mutter 43 crashes on a request to a gtk_surface1 whose surface is destroyed).
  connect(okno, &QWindow::visibleChanged, this, [this](bool viditelne) {
    if (!viditelne) Odznac();
  });
  // Qt's own frame offers maximise whatever the window's flags, and mutter maximises even a
  // window of fixed size, which then stood in the screen's corner: such a window stays as it is.
  connect(okno, &QWindow::windowStateChanged, this, [this](Qt::WindowState stav) {
    const Qt::WindowStates vetsi = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (FOkno && (stav & vetsi) && FOkno->minimumSize() == FOkno->maximumSize())
      FOkno->setWindowStates(FOkno->windowStates() & ~vetsi);
  });
}

void TModalita::Oznac() {
  Odznac();
  wl_surface* povrch = Povrch(FOkno);
  if (!povrch) return;
  if (FSpravce) {
    auto* toplevel = static_cast<xdg_toplevel*>(Zdroj("xdg_toplevel", FOkno));
    if (!toplevel) return;
    FXdg = xdg_wm_dialog_v1_get_xdg_dialog(FSpravce, toplevel);
    xdg_dialog_v1_set_modal(FXdg);
  } else if (FShell) {
    if (FGtk && FGtkPovrch != povrch) {
      // Left from an earlier surface, before version 4, and gone with it.
      gtk_surface1_destroy(FGtk);
      FGtk = nullptr;
    }
    if (!FGtk) {
      static const gtk_surface1_listener naslouchac = {[](void*, gtk_surface1*, wl_array*) {},
                                                       [](void*, gtk_surface1*, wl_array*) {}};
      FGtk = gtk_shell1_get_gtk_surface(FShell, povrch);
      FGtkPovrch = povrch;
      gtk_surface1_add_listener(FGtk, &naslouchac, nullptr);
    }
    gtk_surface1_set_modal(FGtk);
  }
  Meze(FOkno);
  FPovrch = povrch;
  wl_display_flush(FDisplej);
}

void TModalita::Odznac() {
  if (!FPovrch) return;
  // The surface Qt holds now, if it is still the one told.
  const bool zije = Povrch(FOkno) == FPovrch;
  if (FXdg) {
    // Inert once its toplevel is gone, so safe to the end.
    xdg_dialog_v1_unset_modal(FXdg);
    xdg_dialog_v1_destroy(FXdg);
    FXdg = nullptr;
  }
  if (FGtk) {
    if (zije) gtk_surface1_unset_modal(FGtk);
    if (zije && FVerzeShell >= GTK_SURFACE1_RELEASE_SINCE_VERSION) {
      gtk_surface1_release(FGtk);
      FGtk = nullptr;
    } else if (!zije) {
      gtk_surface1_destroy(FGtk);
      FGtk = nullptr;
    }
  }
  FPovrch = nullptr;
  wl_display_flush(FDisplej);
}

// A compositor that does not know the dialog modal, or lets the parent be activated anyway,
// gives the parent the keyboard, which Qt then blocks: hand it back, as X11 window managers do.
void TModalita::Aktivovano(QWindow* okno) {
  if (!okno || !FPovrch || !FAktivace || FZeton || !FOkno || okno == FOkno) return;
  if (QGuiApplication::modalWindow() != FOkno || Predek(FOkno, okno)) return;
  if (okno->type() == Qt::Popup || okno->type() == Qt::ToolTip) return;
  wl_surface* ma = Povrch(okno);
  QPlatformNativeInterface* n = Nativni();
  auto* sedadlo = static_cast<wl_seat*>(n->nativeResourceForIntegration("wl_seat"));
  const auto serial = static_cast<std::uint32_t>(
      reinterpret_cast<quintptr>(n->nativeResourceForIntegration("serial")));
  if (!ma) return;
  // The token names the input that activated the other window and that window's surface, so
  // that the compositor sees the hand-over as the user's.
  FZeton = xdg_activation_v1_get_activation_token(FAktivace);
  static const xdg_activation_token_v1_listener naslouchac = {&TModalita::Zeton};
  xdg_activation_token_v1_add_listener(FZeton, &naslouchac, this);
  if (sedadlo && serial) xdg_activation_token_v1_set_serial(FZeton, serial, sedadlo);
  xdg_activation_token_v1_set_surface(FZeton, ma);
  xdg_activation_token_v1_commit(FZeton);
  wl_display_flush(FDisplej);
}

void TModalita::Zeton(void* data, xdg_activation_token_v1* zeton, const char* text) {
  auto* ja = static_cast<TModalita*>(data);
  xdg_activation_token_v1_destroy(zeton);
  ja->FZeton = nullptr;
  if (ja->FPovrch && ja->FPovrch == Povrch(ja->FOkno))
    xdg_activation_v1_activate(ja->FAktivace, text, ja->FPovrch);
  wl_display_flush(ja->FDisplej);
}

}  // namespace

void Modalni(QWidget& dialog) {
  wl_display* displej = DisplejWaylandu();
  if (!displej) return;
  auto* m = new TModalita(dialog, displej);  // owned by the dialog
  if (!m->Umi()) delete m;
}

}  // namespace zorvan
