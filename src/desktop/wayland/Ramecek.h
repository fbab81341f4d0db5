// SPDX-License-Identifier: MIT
// Where the compositor draws no frames (mutter), Qt draws them itself, with the plugin that
// QT_WAYLAND_DECORATION names, else GNOME's look (adwaita) where XDG_CURRENT_DESKTOP says
// GNOME, else the first it finds (bradient, the look of no desktop). Zorvan started on mutter
// from a terminal, a script or another session lacks that word, and got bradient.
//
// Qt's adwaita (6.8 on) centres the title on the whole bar and neither elides it nor keeps it off
// the close box: a title wider than the room left to it ran under that box, cut with no
// ellipsis. There each window's title is given to Qt elided to that room, measured as the
// plugin lays it out, and the whole title to the compositor (window lists, the overview).
#pragma once

#include <QString>

class QFont;

namespace zorvan {

// On mutter, unless the user has named a frame, GNOME's look, where this Qt has it (6.8 on);
// nothing elsewhere. Before the first window is made: Qt reads the choice then.
void VyberRamecek();

// The window buttons as GNOME's layout ("appmenu:minimize,maximize,close") places them in
// adwaita's bar: on the right unless the close box is named on the left, and the farthest
// from its edge, counted 1 from the edge (0: no button).
struct TTlacitkaRamecku {
  bool Vlevo = false;
  int Nejdal = 0;
};
// An unreadable layout leaves `dosud`, as in the plugin.
TTlacitkaRamecku RozvrzeniTlacitek(const QString& rozvrzeni, TTlacitkaRamecku dosud = {});

// `titulek` as adwaita's bar shows it whole on a window of `sirka` (logical pixels, the frame
// left out) in `pismo`, without running under a button or off the bar: else cut and ended with
// "…". `vychozi` is the font the plugin centres a new title by in its first frame, before it
// has measured it in its own.
QString TitulekDoRamecku(const QString& titulek, int sirka, bool naplno, TTlacitkaRamecku tlacitka,
                         const QFont& pismo, const QFont& vychozi);

}  // namespace zorvan
