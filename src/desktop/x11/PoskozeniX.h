// SPDX-License-Identifier: MIT
// On X11 under a compositor that tells nothing of its frames (xfwm4, picom): the onset is the
// compositor's first paint of the root that shows a changed die, found by damage on the root and
// one pixel read back, only while an onset is awaited and for a few frames at most.
#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "Zacatky.h"

class QWidget;

namespace zorvan {

class TPoskozeniX final : public QObject, public QAbstractNativeEventFilter, public TCestaZacatku {
 public:
  // `plocha` paints the dice; `prijemce` hears of the onset, to the X server's ms.
  TPoskozeniX(xcb_connection_t* spojeni, xcb_window_t koren, QWidget& plocha,
              TPrijemceZacatku& prijemce);
  ~TPoskozeniX() override;
  TPoskozeniX(const TPoskozeniX&) = delete;
  TPoskozeniX& operator=(const TPoskozeniX&) = delete;

  void Pred(const QRect& oblast) override;
  // Watches for a few frames from now: the composited screen shows the throw, or the tick after
  // the round trip stands.
  void Po() override;
  // Throws in a row whose changed die the screen did not show in time.
  bool Mlci() const override { return FNenalezeno >= 3; }
  void Znovu() override { FNenalezeno = 0; }

  bool nativeEventFilter(const QByteArray& typ, void* zprava, qintptr* vysledek) override;

 private:
  QImage Obraz(const QRect& oblast) const;
  void Konec(bool nalezeno);

  xcb_connection_t* FSpojeni;
  xcb_window_t FKoren;
  QWidget& FPlocha;
  TPrijemceZacatku& FPrijemce;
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
