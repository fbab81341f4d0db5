// SPDX-License-Identifier: MIT
// Which display server Qt's platform talks to: asked in one place, by Qt's own name for it.
#pragma once

namespace zorvan {

// The offscreen platform and any other are neither: no native connection to use there.
enum class TPlatforma { X11, Wayland, Jina };

TPlatforma Platforma();

}  // namespace zorvan
