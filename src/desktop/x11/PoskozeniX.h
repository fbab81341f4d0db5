// SPDX-License-Identifier: MIT
// On X11 under a compositor that tells nothing of its frames (xfwm4, picom): the onset is the
// compositor's first paint of the root that shows a changed die, found by damage on the root and
// one pixel read back, only while an onset is awaited and for a few frames at most.
#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <xcb/damage.h>
#include <xcb/xcb.h>

class QWidget;

namespace zorvan {

class TPoskozeniX final : public QObject, public QAbstractNativeEventFilter {
 public:
  // `plocha` paints the dice inside `oblast` (its coordinates); `zobrazeno` with the onset on the
  // tick clock (the X server's ms, CLOCK_MONOTONIC); it may not throw.
  TPoskozeniX(xcb_connection_t* spojeni, xcb_window_t koren, QWidget& plocha,
              std::function<void(std::uint32_t)> zobrazeno);
  ~TPoskozeniX() override;
  TPoskozeniX(const TPoskozeniX&) = delete;
  TPoskozeniX& operator=(const TPoskozeniX&) = delete;

  // Around a throw's repaint of `oblast`.
  void Pred(const QRect& oblast);
  void Po();
  // Throws in a row whose changed die the screen did not show in time.
  int Nenalezeno() const { return FNenalezeno; }

  bool nativeEventFilter(const QByteArray& typ, void* zprava, qintptr* vysledek) override;

 private:
  QImage Obraz(const QRect& oblast) const;
  void Konec(bool nalezeno);

  xcb_connection_t* FSpojeni;
  xcb_window_t FKoren;
  QWidget& FPlocha;
  std::function<void(std::uint32_t)> FZobrazeno;
  std::uint8_t FUdalost = 0;
  xcb_damage_damage_t FPoskozeni = 0;  // while an onset is awaited
  QRect FOblast;
  QImage FPredtim;
  QPoint FBod;  // on the root
  std::uint32_t FBarva = 0;
  QTimer FLhuta;
  int FNenalezeno = 0;
};

}  // namespace zorvan
