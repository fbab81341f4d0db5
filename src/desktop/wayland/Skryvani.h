// SPDX-License-Identifier: MIT
// Qt 6.4.0 to 6.4.2 destroy a window's frame callback twice when the window hides while the
// compositor's answer to its last frame is being dispatched: once on their frame-callback
// thread, once in the hide, with no lock between them, and libwayland aborts the program. Qt
// 6.4.3 took the lock. There each window, as it is about to hide, first waits for that answer
// (Qt's own wait, at most 100 ms): then the hide finds no callback left to destroy.
#pragma once

namespace zorvan {

// For the application's life, every top-level window and popup, those shown already and those
// to come. True where that was installed: on Wayland under Qt older than 6.4.3; elsewhere there
// is nothing to guard.
bool HlidejSkryvani();

}  // namespace zorvan
