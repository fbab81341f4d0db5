// SPDX-License-Identifier: MIT
// `zorvan --casovani`: what Zorvan's times rest on, on this desktop.
#pragma once

#include <cstdio>

namespace zorvan {

// Prints the display server and Qt's platform, the compositor, the onset route, the clock of
// the input stamps, the refresh interval and a verdict to `kam`. Needs the application object;
// opens no window. Returns the exit status.
int VypisCasovani(std::FILE* kam);

}  // namespace zorvan
