// SPDX-License-Identifier: MIT
// One way of learning when a throw's faces reached the screen, and where it tells it.
#pragma once

#include <cstdint>

class QRect;

namespace zorvan {

class TCestaZacatku;

// Told of the onsets the routes learn.
class TPrijemceZacatku {
 public:
  // `cesta` learnt that the latest throw reached the screen at `ns` (CLOCK_MONOTONIC). It may
  // come once or twice, or never; it may not throw.
  virtual void Zobrazeno(const TCestaZacatku& cesta, std::int64_t ns) = 0;
  // Whether `cesta` is the one the onsets are taken from now.
  virtual bool Pouzivana(const TCestaZacatku& cesta) const = 0;

 protected:
  ~TPrijemceZacatku() = default;
};

// Asked around every throw's repaint while it is the route in use, and while it has gone quiet
// where it would be in use but for that: its onsets are then taken only where the route in use
// has none, and the first one brings it back. Where a compositor paints later and tells nothing, a
// display server's plain route (the X11 round trip, the Wayland flush) stands, and the tick read
// after the repaint is the onset.
class TCestaZacatku {
 public:
  virtual ~TCestaZacatku() = default;
  // Before the repaint of `oblast`, in the coordinates of the widget that shows the dice.
  virtual void Pred(const QRect& oblast) = 0;
  // Right after it: sends the repaint on its way and awaits its onset.
  virtual void Po() = 0;
  // The latest throws brought no onset: another route must stand in until one does.
  virtual bool Mlci() const { return false; }
  // The compositor changed: the throws this one left without onset are forgotten.
  virtual void Znovu() {}
};

}  // namespace zorvan
