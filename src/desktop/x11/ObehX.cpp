// SPDX-License-Identifier: MIT
#include "ObehX.h"

#include "SpojeniX.h"

namespace zorvan {

void TObehX::Po() {
  ObehX(FSpojeni);
}

}  // namespace zorvan
