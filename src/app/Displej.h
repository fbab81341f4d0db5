// SPDX-License-Identifier: MIT
// Which display Zorvan opens, decided before Qt tries one: Qt aborts when the platform it
// picks cannot connect.
#pragma once

namespace zorvan {

// Points QT_QPA_PLATFORM at a display that answers when the one asked for (or Qt's own choice)
// does not: with QT_QPA_PLATFORM=wayland and no compositor, an X display is used. False, after
// one line on stderr, when neither an X display nor a Wayland compositor answers. A platform
// other than the two desktop ones (offscreen, vnc) is left as asked, where Qt has it; a name
// Qt has no plugin for, and a WAYLAND_SOCKET that is no open socket, are left out, and said
// so on stderr.
bool VyberDisplej();

}  // namespace zorvan
