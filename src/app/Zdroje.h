// SPDX-License-Identifier: MIT
// What Zorvan needs of the system, checked before the display connection: Qt, GLib and xcb
// abort, trap or wait for ever when descriptors, threads or memory run out while they start.
#pragma once

namespace zorvan {

// Threads the process has at most, the main one among them. Measured with the file chooser open
// during a measurement into a file, and the About box: on Qt 6.4 under Wayland the main thread,
// the signal watcher, Qt's two Wayland event threads, D-Bus, the file chooser's and Qt's
// painting pool, which OverVlakna caps at 4; under X11 one reader less; Qt 6.8 paints on the
// main thread alone.
inline constexpr int kVlaken = 10;

// Descriptors enough for the window, its dialogs, the file chooser and the results file; a
// soft limit short of them is raised towards the hard one. False, with errno, when they cannot
// be had.
bool OverDeskriptory();
// kVlaken threads at once, counted against the limit on the user's processes (ulimit -u), which
// counts threads and the user's other processes too; Qt's painting pool is capped so that the
// count holds. False, with errno, when they cannot be had. Too little memory for them is left to
// OverPamet.
bool OverVlakna();
// Whether that limit is what refuses a thread now, where one could not be started: a thread with
// the least stack is refused too, where the memory for it could be had.
bool VlaknaVycerpana();
// The threads' stacks, and room for the libraries and buffers still to come. False, with errno,
// when they cannot be had.
bool OverPamet();

}  // namespace zorvan
