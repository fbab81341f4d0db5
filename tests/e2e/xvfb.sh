# SPDX-License-Identifier: MIT
# Sourced by the tests that need a display: a private Xvfb, the Zorvan window, and the input
# a test person gives it. Input goes only into a window that takes it (wait_ready), after a step
# the test waits for its effect, and every wait has a deadline (await): past it the test fails
# with what it waited for, Zorvan's output and a screenshot, and keeps its scratch folder.

# For a test script: $work, a scratch folder removed at exit with every process started here,
# and fail(), which shows the logs there (Zorvan's in zorvan*.log). A script adds the processes
# it starts itself to $e2e_pids, and anything else to undo to a function e2e_extra_cleanup.
e2e_init() {
  work=$(mktemp -d)
  zpid=""
  xpid=""
  wmpids=""
  e2e_pids=""
  e2e_keep=""
  trap e2e_cleanup EXIT
}
e2e_cleanup() {
  # shellcheck disable=SC2086
  kill $zpid $wmpids $e2e_pids $xpid 2>/dev/null || true
  if declare -F e2e_extra_cleanup >/dev/null; then e2e_extra_cleanup || true; fi
  [ -n "$e2e_keep" ] || rm -rf "$work"
}

# What the screen shows, into the scratch folder: once, at the first failure.
e2e_screenshot() {
  [ -e "$work/fail.png" ] && return 0
  [ -n "$xpid" ] && kill -0 "$xpid" 2>/dev/null || return 0
  timeout 10 import -window root "$work/fail.png" 2>/dev/null && echo "screenshot: $work/fail.png"
}
fail() {
  echo "FAIL: $*"
  e2e_screenshot || true
  local f
  for f in "$work"/*.log; do
    [ -s "$f" ] || continue
    echo "--- $f"
    if [ "$(wc -l <"$f")" -le 100 ]; then
      cat "$f"
    else
      sed -n 1,50p "$f"
      echo "..."
      tail -50 "$f"
    fi
  done
  e2e_keep=1
  echo "kept: $work"
  exit 1
}

# await SECONDS WHAT COMMAND...: runs COMMAND until it succeeds. Past SECONDS, or when Zorvan
# ($zpid) has ended meanwhile, the test fails naming WHAT and what COMMAND printed last.
# COMMAND runs in this shell, so a function may set variables.
await() {
  local limit=$1 what=$2 t0=${EPOCHREALTIME/[.,]/}
  shift 2
  until "$@" >"$work/await.out" 2>&1; do
    if [ -n "$zpid" ] && ! kill -0 "$zpid" 2>/dev/null; then
      fail "Zorvan ended while the test waited for $what ($(tr '\n' ' ' <"$work/await.out"))"
    fi
    if [ $((${EPOCHREALTIME/[.,]/} - t0)) -ge $((limit * 1000000)) ]; then
      fail "waited $limit s for $what; last: $(tr '\n' ' ' <"$work/await.out")"
    fi
    sleep 0.02
  done
}

# The private X server (start_xvfb) and the compositors, shared with the bench.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/session/x11.sh"

# zorvan_windows TITLE: the viewable windows of Zorvan's ($zpid, where that is Zorvan itself
# and not a shell around it) titled exactly TITLE (an extended regular expression), one id a
# line. By process and class, not by title alone: a window manager's frame may carry the title
# too (mutter 48's mutter-x11-frames).
zorvan_windows() {
  local id by=()
  [ "$(cat "/proc/${zpid:-none}/comm" 2>/dev/null)" != zorvan ] || by=(--all --pid "$zpid")
  for id in $(xdotool search --onlyvisible "${by[@]}" --name "^($1)\$" 2>/dev/null); do
    [[ "$(xprop -id "$id" WM_CLASS 2>/dev/null)" == *'"zorvan", "Zorvan"' ]] && echo "$id"
  done
  return 0
}
zorvan_window() { zorvan_windows "$1" | head -1; }

# find_window VAR TITLE [SECONDS]: waits for Zorvan's viewable window titled exactly TITLE (an
# extended regular expression) and sets VAR to its id.
find_window() { await "${3:-20}" "a window titled \"$2\"" window_titled "$1" "$2"; }
window_titled() {
  local id
  id=$(zorvan_window "$2")
  [ -n "$id" ] && printf -v "$1" %s "$id"
}
main_title="Zorvan - měření reakční doby"
# The main window's id once it is on the screen, within ${1:-30} s; for a command substitution,
# where fail() could not end the test.
main_window() {
  local id t0=${EPOCHREALTIME/[.,]/}
  until id=$(zorvan_window "$main_title") && [ -n "$id" ]; do
    [ $((${EPOCHREALTIME/[.,]/} - t0)) -lt $((${1:-30} * 1000000)) ] || return 1
    sleep 0.05
  done
  echo "$id"
}

# A desktop on the private Xvfb: openbox with a tint2 task bar. Sets $wmpids.
start_wm() {
  openbox >"$work/openbox.log" 2>&1 &
  wmpids="$!"
  await 20 "openbox on the display" wm_check_window
  tint2 >"$work/tint2.log" 2>&1 &
  wmpids="$wmpids $!"
  # The task bar takes its strip of the screen: the work area then leaves it out.
  await 20 "the work area without tint2's strip" work_area_reduced
}
wm_check_window() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
work_area_reduced() {
  local screen area
  screen=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/0 0 \1 \2/p')
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^[^=]*= *//p' | cut -d, -f1-4 | tr -d ,)
  echo "work area ${area:-none}, screen $screen"
  [ -n "$area" ] && [ "$area" != "$screen" ]
}
have_wm() { [ -n "$wmpids" ]; }

# wait_ready WIN WHAT [SECONDS]: waits until WIN takes input: mapped, viewable and holding the
# input focus (_NET_ACTIVE_WINDOW under a window manager, the X input focus on a bare server).
# Qt sets a window's focus widget before it maps the window, and the server reports the focus
# to Qt before any key sent after it, so a dialog's focus widget is ready then too.
wait_ready() { await "${3:-10}" "$2 to take input" "$pom" ready "$1"; }

# On a bare server the test gives the focus as a window manager would, to a new window and to
# the owner of a dialog that went; a window manager does that itself.
take_focus() { have_wm || xdotool windowfocus "$1" 2>/dev/null || true; }

# Starts "$zorvan" and waits until its window takes input: sets $zpid, $win and $top (the menu
# bar's height). Needs $pom, the path of xhelper.
start_zorvan() {
  "$zorvan" "$@" >"$work/zorvan.log" 2>&1 &
  zpid=$!
  find_window win "$main_title" 30
  await 10 "the dice below the menu bar" menu_bar_height "$win"
  take_focus "$win"
  wait_ready "$win" "the main window"
}
menu_bar_height() { top=$("$pom" top "$1" "${2:-1}") && [ "$top" -ge 0 ]; }

# wait_exit SECONDS WHAT: waits for Zorvan ($zpid) to end and sets $status; past the deadline
# it fails, kills Zorvan by its PID and says so.
wait_exit() {
  local t0=${EPOCHREALTIME/[.,]/}
  while kill -0 "$zpid" 2>/dev/null; do
    if [ $((${EPOCHREALTIME/[.,]/} - t0)) -ge $(($1 * 1000000)) ]; then
      e2e_screenshot || true
      # Where it stands: each thread's state, what it waits in, the CPU time it has had.
      ps -L -o tid,stat,wchan:24,time,comm -p "$zpid" 2>/dev/null || true
      kill -KILL "$zpid" 2>/dev/null || true
      wait "$zpid" 2>/dev/null || true
      zpid=""
      fail "Zorvan still ran $1 s after $2; killed"
    fi
    sleep 0.05
  done
  status=0
  wait "$zpid" || status=$?
  zpid=""
}

# end_pids PID...: ends processes this test started (SIGTERM, after 5 s SIGKILL) and reaps them.
end_pids() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  local t0=${EPOCHREALTIME/[.,]/}
  while kill -0 "$@" 2>/dev/null; do
    if [ $((${EPOCHREALTIME/[.,]/} - t0)) -ge 5000000 ]; then
      kill -KILL "$@" 2>/dev/null || true
      break
    fi
    sleep 0.05
  done
  wait "$@" 2>/dev/null || true
}

# Asks the window to close and waits for the program to end; sets $status to its exit status.
close_and_wait() {
  "$pom" close "$win"
  wait_exit 10 "the close request"
}

# A click at (x, y) in the client area below the menu bar.
click_at() {
  wait_ready "$win" "the main window"
  xdotool mousemove --window "$win" "$1" $(($2 + top)) click 1
}

# Where a designed part of the window is (xhelper rect/pos NAME, the names of the window's
# widgets: Start, Stop, Trojice, Ukladat, Soubor, Vyber, Trefa, FObrazky0..2, Klid, ...).
rect_of() { "$pom" rect "$1"; }
pos_of() { "$pom" pos "$1"; }

# A click in the middle of a designed part, e.g. click_on Stop.
click_on() {
  local x y
  read -r x y < <(pos_of "$1") || return 1
  click_at "$x" "$y"
}

# A checksum of what a designed part shows now, and whether it shows something else than $2.
part_sum() {
  local x y w h
  read -r x y w h < <(rect_of "$1")
  "$pom" sum "$win" "$x" $((y + top)) "$w" "$h"
}
part_changed() { [ "$(part_sum "$1")" != "$2" ]; }

# The colour of the verdict box ("r g b"), a pixel inside its border.
verdict() {
  local x y w h
  read -r x y w h < <(rect_of Trefa) || return 1
  "$pom" pixel "$win" $((x + 3)) $((y + 3 + top))
}
verdict_is() {
  local v
  v=$(verdict)
  echo "the verdict box shows $v"
  [ "$v" = "$1" ]
}
green="0 128 0"
red="255 0 0"

# The faces the dice show ("a b c"), into $dice.
read_dice() { dice=$("$pom" dice "$win" "$top") && echo "dice $dice"; }
dice_not() { read_dice && [ "$dice" != "$1" ]; }

# Ticks "Ukládat výsledky", types the results path and clicks "Nové měření"; $shown_before is
# the throw on show before it.
begin_measurement() {
  read_dice >/dev/null || fail "no dice to read"
  shown_before=$dice
  click_on Ukladat
  click_on Soubor
  xdotool type --delay 5 "$1"
  click_on Start
}
# The measurement's first throw on the screen: sets $after. No throw repeats the one on show,
# and the first lasts a whole interval.
first_throw() {
  await 10 "the first throw after \"Nové měření\"" dice_not "$shown_before"
  after=$dice
}
start_measurement() {
  begin_measurement "$1"
  first_throw
}

# Presses the key through XTest, as a keyboard would, with the pointer resting on the window.
press() {
  local x y
  read -r x y < <(pos_of Klid)
  wait_ready "$win" "the main window"
  xdotool mousemove --window "$win" "$x" $((y + top)) key "$1"
}

# Confirms with the key (default p) and waits until the statistics show the confirmation.
confirm() {
  local before
  before=$(part_sum BoxStatist)
  press "${1:-p}"
  await 10 "the statistics to show the confirmation by ${1:-p}" part_changed BoxStatist "$before"
}

# "Konec měření", then waits until it has run to its end: "Ukládat výsledky", enabled last, is
# enabled again.
stop_measurement() {
  local before
  before=$(part_sum Ukladat)
  click_on Stop
  await 10 "\"Ukládat výsledky\" enabled after \"Konec měření\"" part_changed Ukladat "$before"
}

# Waits until the dice hold a triple; sets $face. Every triple stays until it is confirmed but
# two: the first throw of a measurement (first_throw sets $after to it) goes at the next tick,
# and so does one just confirmed (a test that waits for the next sets $after to that). A held
# triple therefore differs from $after, or comes after the dice have changed.
wait_for_triple() {
  triple_changed=""
  await "${1:-45}" "a held triple" held_triple
}
held_triple() {
  local a b c
  read_dice || return 1
  [ "$dice" != "$after" ] && triple_changed=1
  read -r a b c <<<"$dice"
  [ "$a" -ge 1 ] && [ "$a" = "$b" ] && [ "$b" = "$c" ] && [ -n "$triple_changed" ] || return 1
  face=$a
}

# Runs item K of menu M of the main window (both from 1): the first title clicked, then keys
# into the open menu (Right opens the next menu with its first item selected).
menu_command() {
  wait_ready "$win" "the main window"
  xdotool mousemove --window "$win" 20 $((top / 2)) click 1
  await 10 "the menu to open" "$pom" popup
  for _ in $(seq 2 "$1"); do xdotool key Right; done
  [ "$1" -gt 1 ] || xdotool key Down
  for _ in $(seq 2 "$2"); do xdotool key Down; done
  xdotool key Return
}

# "Procházet".
click_browse() { click_on Vyber; }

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

# Opens a settings dialog from the menu "Nastavení" (1: the interval, 2: the key) and waits
# until it takes input; it opens on "Ulož", and two tabs reach its edit box: $dlg.
open_settings_dialog() {
  local nazev=("" "Nastavení intervalu" "Nastavení funkční klávesy")
  menu_command 2 "$1"
  find_window dlg "${nazev[$1]}"
  wait_ready "$dlg" "${nazev[$1]}"
}

# window_gone WIN WHAT [OWNER]: waits until WIN is off the screen; on a bare server the focus
# then goes to OWNER (default the main window).
window_gone() {
  await 10 "$2 to close" not_viewable "$1"
  take_focus "${3:-$win}"
}
# Whether the window's left edge is at x = $2 on the screen.
window_at_x() { xwininfo -id "$1" | grep -q "Absolute upper-left X: *$2\$"; }
not_viewable() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
dialog_closed() { window_gone "$dlg" "the dialog"; }
