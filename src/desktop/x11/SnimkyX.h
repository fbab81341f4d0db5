// SPDX-License-Identifier: MIT
// On X11 under a compositor that answers frames (mutter, as compositing manager and as
// Xwayland's host): the extended frame synchronisation on the main window, each throw's onset
// from the compositor's answer for the frame that carried it, and the window manager's resize
// sync requests answered on the same counter. KWin's basic request at map time is Qt's to answer,
// helped by one repaint. A newly shown window is repainted until the compositor has answered its
// first frame.
#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include "Synchronizace.h"
#include "Zacatky.h"

class QWidget;

namespace zorvan {

class TSnimkyX final : public QObject, public QAbstractNativeEventFilter, public TCestaZacatku {
 public:
  // `okno`: the main window, before or after it is shown. `prijemce` hears of each throw's
  // onset once or twice (drawn, then presented). `xwayland`: the X server is Xwayland, whose
  // compositor shows a window's commits on its own.
  TSnimkyX(xcb_connection_t* spojeni, QWidget& okno, bool xwayland, TPrijemceZacatku& prijemce);
  ~TSnimkyX() override;
  TSnimkyX(const TSnimkyX&) = delete;
  TSnimkyX& operator=(const TSnimkyX&) = delete;

  void Pred(const QRect& oblast) override;
  void Po() override;
  // Frames it leaves unanswered, or answers with an older one.
  bool Mlci() const override { return FSync.Nezodpovezeno() >= 3; }
  void Znovu() override { FSync.Zapomen(); }

  bool nativeEventFilter(const QByteArray& typ, void* zprava, qintptr* vysledek) override;
  bool eventFilter(QObject* objekt, QEvent* udalost) override;

 private:
  void Nastav();
  void Nastav(std::int64_t hodnota);
  void Odpovez();

  xcb_connection_t* FSpojeni;
  QWidget& FOkno;
  bool FXwayland;
  TPrijemceZacatku& FPrijemce;
  xcb_window_t FIdOkna = 0;
  xcb_sync_counter_t FCitac = 0;
  bool FZakladni = false;  // a basic sync request waits for its ConfigureNotify
  TSynchronizace FSync;
  QTimer FPojistka;  // answers a request that no repaint follows
  QTimer FUkaz;      // repaints the window until the compositor has shown it
  int FUkazu = 0;
  bool FUkazano = false;  // the compositor answered a frame of this window
  xcb_atom_t FProtokoly, FPozadavek, FVykresleno, FCasovani;
};

}  // namespace zorvan
