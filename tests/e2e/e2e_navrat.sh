#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An onset route that went quiet while the window could not be seen comes back once it can: the
# compositor times the throws again by its route, the throws it left without onset meanwhile
# are named on stderr, and the program ends with 0.
# Usage: e2e_navrat.sh ZORVAN XHELPER CASE
#   CASE             compositor  route        meanwhile
#   picom-cover      picom       damage       a window over Zorvan's (a notification)
#   picom-edge       picom       damage       the window moved mostly past the screen's corner
#   mutter-minimise  mutter      frame-drawn  the window minimised
#   mutter-replace   mutter      frame-drawn  the compositor replaced (mutter --replace)
set -euo pipefail
zorvan=$1
pom=$2
case=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/xvfb.sh"
e2e_init

# The window goes where it cannot be seen (hide) and comes back (show); `quiet`: the route is
# sure to go quiet meanwhile.
case $case in
  picom-cover)
    compositor=picom route=damage quiet=1
    hide() {
      "$pom" cover "$win" &
      coverpid=$!
      e2e_pids="$e2e_pids $coverpid"
      await 10 "the cover over the dice" covered
    }
    show() { end_pids "$coverpid"; }
    ;;
  picom-edge)
    compositor=picom route=damage quiet=1
    hide() {
      read -r x0 y0 _ < <(frame_rect "$win")
      local w h
      read -r _ _ w h < <(work_area)
      xdotool windowmove "$win" $((w - 30)) $((h - 30))
      await 10 "the window past the corner" window_at_x "$win" $((w - 30))
    }
    show() {
      xdotool windowmove "$win" "$x0" "$y0"
      await 10 "the window back" window_at_x "$win" "$x0"
    }
    ;;
  mutter-minimise)
    compositor=mutter route=frame-drawn quiet=1
    hide() {
      xdotool windowminimize "$win"
      await 10 "the window minimised" minimised
    }
    show() {
      xdotool windowactivate "$win"
      await 10 "the window back and active" active
    }
    ;;
  mutter-replace)
    compositor=mutter route=frame-drawn quiet=""
    hide() {
      local old=${comppids##* }
      DBUS_SESSION_BUS_ADDRESS=unix:path=$work/comp-bus GSETTINGS_BACKEND=memory \
        mutter --x11 --replace >"$work/compositor2.log" 2>&1 &
      wmpids="$wmpids $!"
      await 30 "the first mutter to give way" gone "$old"
      await 30 "the new mutter to own _NET_WM_CM_S0" cm_owned
    }
    show() { xdotool windowactivate "$win"; await 10 "the new mutter to activate the window" active; }
    ;;
  *) fail "unknown case $case" ;;
esac
gone() { ! kill -0 "$1" 2>/dev/null; }
# mutter keeps a minimised window mapped, and says it is hidden.
minimised() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
cm_owned() {
  local o
  o=$(selection_owner _NET_WM_CM_S0) && [ -n "$o" ] && [ "$o" != 0 ]
}
covered() { [ "$("$pom" pixel "$win" 20 $((top + 20)))" = "128 128 128" ]; }
active() {
  [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$win")" ]
}

start_xvfb_glx || fail "Xvfb with GLX did not start"
start_compositor "$compositor" || fail "no compositor"
# Ended with the rest at exit. mutter manages windows and focuses a new one; picom only paints
# them, so on its desktop the test gives the focus as on a bare server.
case $compositor in
  picom*) e2e_pids="$e2e_pids $comppids" ;;
  *) wmpids=$comppids ;;
esac

export ZORVAN_ZACATKY=1
start_zorvan || fail "no window with its dice"
await 10 "the onset route to be $route" grep -q "onset route $route" "$work/zorvan.log"
[ "$compositor" != mutter ] || await 10 "the window manager to activate the main window" active

throws() { grep -c '^zorvan: throw ' "$work/zorvan.log" || true; }
# An onset by the route for a throw after throw $1.
onset_after() {
  awk -v n="$1" -v r="$route" '$2 == "onset" && $3 ~ /^[0-9]+$/ && $3 + 0 > n && $4 == r {
    f = 1 } END { exit !f }' "$work/zorvan.log"
}
# A throw after throw $1 by another route: the route has gone quiet.
quiet_after() {
  awk -v n="$1" -v r="$route" '$2 == "throw" && $3 + 0 > n && $4 != r { f = 1 } END { exit !f }' \
    "$work/zorvan.log"
}
# A triple stops the dice until it is confirmed, and nobody sees it meanwhile: Zorvan logs its
# timer off, and a key press confirms it. Where the window has no focus (minimised) no key
# reaches it; `held` says so.
held_triple() { [ "$(grep -a '^zorvan: timer ' "$work/zorvan.log" | tail -1)" = "zorvan: timer off" ]; }
timer_on_after() { [ "$(grep -ac '^zorvan: timer on' "$work/zorvan.log")" -gt "$1" ]; }
nudged() {
  if held_triple; then
    [ -n "$can_press" ] || { held=1; return 0; }
    local n
    n=$(grep -ac '^zorvan: timer on' "$work/zorvan.log")
    press p
    await 10 "the dice going again after the triple's confirmation" timer_on_after "$n"
  fi
  "$@"
}
can_press=1

start_measurement "$work/vysledky.txt"
await 20 "a first onset by $route" nudged onset_after 0
for attempt in 1 2 3 4 5; do
  [ "$case" != mutter-minimise ] || can_press=""
  held=""
  hide
  n=$(throws)
  echo "hidden after throw $n"
  [ -z "$quiet" ] || await 30 "the route to go quiet" nudged quiet_after "$n"
  show
  can_press=1
  [ -n "$held" ] || break
  # A triple held where no key reaches it: it is confirmed now, and the window hidden again.
  echo "a triple held while hidden; again"
  [ "$attempt" -lt 5 ] || fail "five times a triple held while the window was hidden"
  await 10 "the dice going again" nudged true
done
n=$(throws)
echo "shown again after throw $n"
await 30 "an onset by $route after throw $n" nudged onset_after "$n"
if [ -n "$quiet" ]; then
  # Named on stderr: the route gone quiet, back, and the throws it left without onset.
  for line in "kompozitor přestal hlásit začátky (cesta $route;" "začátky zase cestou $route" \
    "bez začátku od kompozitoru, se začátkem v čase po překreslení"; do
    await 10 "a line on stderr with \"$line\"" nudged grep -qF "$line" "$work/zorvan.log"
  done
fi
grep -a 'zorvan: hod\|zorvan: z hodů' "$work/zorvan.log" || true

click_on Stop
await 5 "the summary in the results file" grep -qa '^Pocet neuspesnych pokusu:' "$work/vysledky.txt"
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"
