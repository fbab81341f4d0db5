// SPDX-License-Identifier: MIT
// On X11 under a compositor that answers frames (mutter, as compositing manager and as
// Xwayland's host): the extended frame synchronisation on the main window, each throw's onset
// from the compositor's answer for the frame that carried it, and the window manager's resize
// sync requests answered on the same counter. KWin's basic request at map time is Qt's to answer,
// helped by one repaint. A newly shown window is repainted until the compositor has answered its
// first frame.
#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include "Kompozice.h"

class QWidget;

namespace zorvan {

class TSnimkyX final : public QObject, public QAbstractNativeEventFilter {
 public:
  // `okno`: the main window, before or after it is shown. `zobrazeno` with each throw's onset,
  // ns on CLOCK_MONOTONIC, once or twice (drawn, then presented); it may not throw.
  // `xwayland`: the X server is Xwayland, whose compositor shows a window's commits on its own.
  // `odpovida`: whether the compositor now answers frames.
  TSnimkyX(xcb_connection_t* spojeni, QWidget& okno, bool xwayland,
           std::function<void(std::int64_t)> zobrazeno, std::function<bool()> odpovida);
  ~TSnimkyX() override;
  TSnimkyX(const TSnimkyX&) = delete;
  TSnimkyX& operator=(const TSnimkyX&) = delete;

  // Around a throw's repaint.
  void Pred();
  void Po();

  const TSynchronizace& Synchronizace() const { return FSync; }

  bool nativeEventFilter(const QByteArray& typ, void* zprava, qintptr* vysledek) override;
  bool eventFilter(QObject* objekt, QEvent* udalost) override;

 private:
  void Nastav();
  void Nastav(std::int64_t hodnota);
  void Odpovez();

  xcb_connection_t* FSpojeni;
  QWidget& FOkno;
  bool FXwayland;
  std::function<void(std::int64_t)> FZobrazeno;
  xcb_window_t FIdOkna = 0;
  xcb_sync_counter_t FCitac = 0;
  bool FZakladni = false;  // a basic sync request waits for its ConfigureNotify
  TSynchronizace FSync;
  QTimer FPojistka;  // answers a request that no repaint follows
  std::function<bool()> FOdpovida;
  QTimer FUkaz;  // repaints the window until the compositor has shown it
  int FUkazu = 0;
  bool FUkazano = false;  // the compositor answered a frame of this window
  xcb_atom_t FProtokoly, FPozadavek, FVykresleno, FCasovani;
};

}  // namespace zorvan
