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
