// SPDX-License-Identifier: MIT
// On Wayland a modal dialog is the client's own business unless the compositor is told: only
// then does it place the dialog over its parent, keep it there and stop the parent taking the
// keyboard from it. Told through xdg_wm_dialog_v1 where the compositor offers it, else through
// mutter's gtk_shell1; where the parent still takes the keyboard, it is handed back to the
// dialog through xdg_activation_v1. Two faults of Qt 6.4's are mended on the way: the size
// limits it gives leave out its own frame, and its frame offers maximise on a fixed-size window.
#pragma once

class QWidget;

namespace zorvan {

// For the life of `dialog` (a top-level window with a parent), every time it is shown: modal to
// the compositor until it is hidden. Nothing where Qt does not run on Wayland or the compositor
// offers neither protocol (weston).
void Modalni(QWidget& dialog);

}  // namespace zorvan
