# SPDX-License-Identifier: MIT
# Sourced by the tests that need a display: starts a private Xvfb and exports DISPLAY.
# Needs $work (a scratch folder). Sets $xpid.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  exec 3>&-
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

# The main window's id, once it is on the screen.
main_window() {
  xdotool search --sync --onlyvisible --name "Zorvan - měření reakční doby" | head -1
}
