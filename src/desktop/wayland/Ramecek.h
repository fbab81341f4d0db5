// SPDX-License-Identifier: MIT
// Where the compositor draws no frames (mutter), Qt draws them itself, with the plugin that
// QT_WAYLAND_DECORATION names, else GNOME's look (adwaita) where XDG_CURRENT_DESKTOP says
// GNOME, else the first it finds (bradient, the look of no desktop). Zorvan started on mutter
// from a terminal, a script or another session lacks that word, and got bradient.
#pragma once

namespace zorvan {

// On mutter, unless the user has named a frame, GNOME's look, where this Qt has it (6.8 on);
// nothing elsewhere. Before the first window is made: Qt reads the choice then.
void VyberRamecek();

}  // namespace zorvan
