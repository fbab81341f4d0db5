// SPDX-License-Identifier: MIT
// What Zorvan needs of the system, checked before the display connection: Qt, GLib and xcb
// abort, trap or wait for ever when descriptors, threads or memory run out while they start.
#pragma once

namespace zorvan {

// Descriptors enough for the window, its dialogs, the file chooser and the results file; a
// soft limit short of them is raised towards the hard one. False, with errno, when they cannot
// be had.
bool OverDeskriptory();
// Threads with their stacks, and room for the libraries and buffers still to come, made and
// let go again. False, with errno, when they cannot be had.
bool OverPamet();

}  // namespace zorvan
