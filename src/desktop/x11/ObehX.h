// SPDX-License-Identifier: MIT
// On X11 with no compositor, and where one paints and tells nothing: one round trip after the
// repaint, so that the X server holds the pixels before the tick is read.
#pragma once

#include <xcb/xcb.h>

#include "Zacatky.h"

namespace zorvan {

class TObehX final : public TCestaZacatku {
 public:
  explicit TObehX(xcb_connection_t* spojeni) : FSpojeni(spojeni) {}
  void Pred(const QRect&) override {}
  void Po() override;

 private:
  xcb_connection_t* FSpojeni;
};

}  // namespace zorvan
