// SPDX-License-Identifier: MIT
// On X11: whether a compositing manager paints the screen, who it is and what it offers, known
// at start and whenever the _NET_WM_CM_S<screen> selection changes hands.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

#include <xcb/xcb.h>

#include "Cesty.h"

namespace zorvan {

class TKompozitorX final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  // On Qt's connection, for the screen Qt runs on; listens from now on.
  explicit TKompozitorX(xcb_connection_t* spojeni);
  ~TKompozitorX() override;
  TKompozitorX(const TKompozitorX&) = delete;
  TKompozitorX& operator=(const TKompozitorX&) = delete;

  bool Bezi() const { return FBezi; }
  // The compositor's _NET_WM_NAME (its selection owner's or else the window manager's).
  const QByteArray& Nazev() const { return FNazev; }
  bool SnimkyVykresleni() const { return FSnimkyVykresleni; }
  bool Xwayland() const { return FXwayland; }
  bool Poskozeni() const { return FPoskozeni; }
  bool Synchronizace() const { return FSynchronizace; }
  xcb_window_t Koren() const { return FKoren; }
  // What this X11 desktop offers for the onset, into `p`.
  void Popis(TProstredi& p) const;

  bool nativeEventFilter(const QByteArray& typ, void* zprava, qintptr* vysledek) override;

 signals:
  // The compositor came, went or changed what it offers.
  void Zmena();

 private:
  void Zjisti();
  QByteArray NazevOkna(xcb_window_t okno);

  xcb_connection_t* FSpojeni;
  xcb_window_t FKoren = 0;
  xcb_atom_t FVyber = 0;  // _NET_WM_CM_S<screen>
  xcb_atom_t FPodporovane = 0;
  xcb_atom_t FKontrola = 0;      // _NET_SUPPORTING_WM_CHECK
  xcb_atom_t FVyberSpravce = 0;  // WM_S<screen>
  std::uint8_t FUdalostXfixes = 0;
  bool FBezi = false;
  QByteArray FNazev;
  bool FSnimkyVykresleni = false;
  bool FXwayland = false;
  bool FPoskozeni = false;
  bool FSynchronizace = false;
};

}  // namespace zorvan
