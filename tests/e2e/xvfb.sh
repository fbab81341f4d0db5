# SPDX-License-Identifier: MIT
# Sourced by the tests that need a display: a private Xvfb, the Zorvan window, and the input
# a test person gives it.

# For a test script: $work, a scratch folder removed at exit with every process started here,
# and fail(), which shows Zorvan's output.
e2e_init() {
  work=$(mktemp -d)
  zpid=""
  xpid=""
  wmpids=""
  trap 'kill $zpid $wmpids $xpid 2>/dev/null || true; rm -rf "$work"' EXIT
}
fail() {
  echo "FAIL: $*"
  [ -f "$work/zorvan.log" ] && sed -n 1,60p "$work/zorvan.log"
  exit 1
}

# Starts a private Xvfb ("${1:-1280x1024x24}", the screen) and exports DISPLAY. Needs $work.
# Sets $xpid. The bench starts its display here too.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xpid=$!
  exec 3>&-
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE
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

# Where a designed part of the window is (xpomocnik rect/pos NAME, the names of the window's
# widgets: Start, Stop, Trojice, Ukladat, Soubor, Vyber, Trefa, FObrazky0..2, Klid, ...).
rect_of() { "$pom" rect "$1"; }
pos_of() { "$pom" pos "$1"; }

# A click in the middle of a designed part, e.g. klik_na Stop.
klik_na() {
  local x y
  read -r x y < <(pos_of "$1") || return 1
  klik "$x" "$y"
}

# The colour of the verdict box ("r g b"), a pixel inside its border.
verdict() {
  local x y w h
  read -r x y w h < <(rect_of Trefa) || return 1
  "$pom" pixel "$win" $((x + 3)) $((y + 3 + top))
}

# Ticks "Ukládat výsledky", types the results path and clicks "Nové měření".
start_measurement() {
  klik_na Ukladat
  klik_na Soubor
  xdotool type --delay 5 "$1"
  klik_na Start
}

# Sends the key through XTest, as a keyboard would, to the window under the pointer.
press() {
  local x y
  read -r x y < <(pos_of Klid)
  xdotool mousemove --window "$win" "$x" $((y + top)) key "$1"
}

# Asks the window to close and waits for the program to end; sets $status to its exit status.
close_and_wait() {
  status=0
  "$pom" close "$win"
  wait "$zpid" || status=$?
  zpid=""
}

# Waits until the three dice hold one face; prints it. The first throw of a measurement may be
# a triple that the next tick replaces; a triple still on show after more than the default
# interval is held, since no throw repeats the one before it.
wait_for_triple() {
  local deadline=$((SECONDS + ${1:-45})) a b c a2 b2 c2
  while [ $SECONDS -lt $deadline ]; do
    read -r a b c < <("$pom" dice "$win" "$top") || { sleep 0.02; continue; }
    if [ "$a" -ge 1 ] && [ "$a" = "$b" ] && [ "$b" = "$c" ]; then
      sleep 0.9
      read -r a2 b2 c2 < <("$pom" dice "$win" "$top") || continue
      if [ "$a2 $b2 $c2" = "$a $b $c" ]; then
        echo "$a"
        return 0
      fi
    fi
    sleep 0.02
  done
  return 1
}

# A desktop on the private Xvfb: openbox with a tint2 task bar. Sets $wmpids.
start_wm() {
  openbox >"$work/openbox.log" 2>&1 &
  wmpids="$!"
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  tint2 >"$work/tint2.log" 2>&1 &
  wmpids="$wmpids $!"
  for _ in $(seq 100); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break; sleep 0.05; done
  sleep 0.5
}

# Runs item K of menu M of the main window (both from 1): the first title clicked, then keys
# (Right opens the next menu with its first item selected).
menu_command() {
  xdotool mousemove --window "$win" 20 $((top / 2)) click 1
  sleep 0.3
  for _ in $(seq 2 "$1"); do xdotool key Right; done
  [ "$1" -gt 1 ] || xdotool key Down
  for _ in $(seq 2 "$2"); do xdotool key Down; done
  xdotool key Return
}

# "Procházet".
click_browse() { klik_na Vyber; }

# The id of the visible window titled exactly $1.
window_named() {
  xdotool search --sync --onlyvisible --name "^($1)\$" | head -1
}

# A window's property as xprop prints it after the "=", or "" when it has none.
wm_property() { xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= *//p;s/^.*window id # //p' | head -1; }

# The outer rectangle of a window, frame included: "x y w h".
frame_rect() {
  local l=0 r=0 t=0 b=0 e X Y WIDTH HEIGHT
  # xwininfo, not xdotool, which adds the frame's offset once more under a reparenting manager
  read -r X Y WIDTH HEIGHT < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}')
  e=$(wm_property "$1" _NET_FRAME_EXTENTS)
  [ -n "$e" ] && IFS=', ' read -r l r t b <<<"$e"
  echo "$((X - l)) $((Y - t)) $((WIDTH + l + r)) $((HEIGHT + t + b))"
}

# The area windows are placed on: the window manager's work area, else the whole screen.
work_area() {
  local a
  a=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^[^=]*= *//p' | cut -d, -f1-4 | tr -d ,)
  [ -n "$a" ] && { echo "$a"; return; }
  xdpyinfo 2>/dev/null | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/0 0 \1 \2/p'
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
  local nazev=("" "Nastavení intervalu" "Nastavení funkční klávesy")
  menu_command 2 "$1"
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
