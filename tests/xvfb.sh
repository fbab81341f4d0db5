# SPDX-License-Identifier: MIT
# Sourced by the tests that need a display: a private Xvfb, the Zorvan window, and the input
# a test person gives it.

# For a test script: $work, a scratch folder removed at exit with every process started here,
# and fail(), which shows Zorvan's output.
e2e_init() {
  work=$(mktemp -d)
  zpid=""
  xpid=""
  trap 'kill $zpid $xpid 2>/dev/null || true; rm -rf "$work"' EXIT
}
fail() {
  echo "FAIL: $*"
  [ -f "$work/zorvan.log" ] && sed -n 1,60p "$work/zorvan.log"
  exit 1
}

# Starts a private Xvfb and exports DISPLAY. Needs $work. Sets $xpid.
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

# Starts "$zorvan" and waits for its window: sets $zpid, $win and $top (the menu bar's height).
# Needs $pom, the path of xpomocnik.
start_zorvan() {
  "$zorvan" "$@" >"$work/zorvan.log" 2>&1 &
  zpid=$!
  win=$(main_window)
  [ -n "$win" ] || return 1
  for _ in $(seq 100); do
    top=$("$pom" top "$win")
    [ "$top" -ge 0 ] && return 0
    sleep 0.05
  done
  return 1
}

# A click at (x, y) in the client area below the menu bar.
klik() { xdotool mousemove --window "$win" "$1" $(($2 + top)) click 1; }

# Ticks "Ukládat výsledky", types the results path and clicks "Nové měření".
start_measurement() {
  klik 40 521
  klik 300 521
  xdotool type --delay 5 "$1"
  klik 237 476
}

# Sends the key through XTest, as a keyboard would, to the window under the pointer.
press() { xdotool mousemove --window "$win" 350 $((300 + top)) key "$1"; }

# Asks the window to close and waits for the program to end; sets $status to its exit status.
close_and_wait() {
  status=0
  "$pom" close "$win"
  wait "$zpid" || status=$?
  zpid=""
}

# Waits until the three dice show one face; prints it.
wait_for_triple() {
  local deadline=$((SECONDS + ${1:-45})) a b c
  while [ $SECONDS -lt $deadline ]; do
    read -r a b c < <("$pom" dice "$win" "$top") || { sleep 0.02; continue; }
    if [ "$a" -ge 1 ] && [ "$a" = "$b" ] && [ "$b" = "$c" ]; then
      echo "$a"
      return 0
    fi
    sleep 0.02
  done
  return 1
}

# The Czech layout with its dead keys (caron and acute on the key right of "="). Xvfb goes back
# to its own keymap when its last client leaves, so call this while Zorvan is connected.
czech_layout() {
  setxkbmap cz
  local mapa
  mapa=$(xmodmap -pke)
  [[ $mapa == *dead_caron* ]] || { echo "setxkbmap cz had no effect"; return 1; }
}

# Gives the window the keyboard focus, as a window manager does on a click; without it Qt
# knows no focused window, and input methods (dead keys, compose) stay idle.
focus_window() { xdotool windowfocus --sync "$1"; }

# Opens a settings dialog from the menu "Nastavení" (1: the interval, 2: the key) and waits
# for it; it gets the focus, on "Ulož", and two tabs reach its edit box: $dlg.
open_settings_dialog() {
  local nazev=("" "Nastavení intervalu" "Nastavení funkční klávesy") dolu=("" "Down" "Down Down")
  xdotool mousemove --window "$win" 90 $((top / 2)) click 1
  sleep 0.3
  # shellcheck disable=SC2086
  xdotool key --delay 50 ${dolu[$1]} Return
  dlg=""
  for _ in $(seq 50); do
    dlg=$(xdotool search --onlyvisible --name "${nazev[$1]}" | head -1) && break
    sleep 0.1
  done
  [ -n "$dlg" ]
}

# Waits up to 5 s for the dialog $dlg to close.
dialog_closed() {
  for _ in $(seq 50); do
    xdotool getwindowname "$dlg" >/dev/null 2>&1 && xwininfo -id "$dlg" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  return 1
}

# Clicks "Konec měření".
stop_measurement() { klik 461 476; }

# The verdict box's colour, "R G B": green for "TREFIL", red for "NETREFIL".
verdict_colour() { "$pom" pixel "$win" 268 $((259 + top)); }
