#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary under a compositing manager on Xvfb: a measurement runs, every throw's onset
# comes from the compositor (mutter --x11: its answer for the frame; picom, xfwm4: its paint of
# the changed die), a confirmation lands in the file, and the program ends with 0.
# Usage: e2e_kompozitor.sh ZORVAN XHELPER [COMPOSITOR]
set -euo pipefail
zorvan=$1
pom=$2
compositor=${3:-mutter}
route=frame-drawn
[ "$compositor" = mutter ] || route=damage
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/xvfb.sh"
e2e_init
start_xvfb_glx || fail "Xvfb with GLX did not start"
start_compositor "$compositor" || fail "no compositor"
# Ended with the rest at exit. mutter and xfwm4 manage windows; picom only paints them, so on
# its desktop the test gives the focus as on a bare server.
case $compositor in
  picom*) e2e_pids="$e2e_pids $comppids" ;;
  *) wmpids=$comppids ;;
esac
in_log() { grep -q "$1" "$work/zorvan.log"; }

export ZORVAN_ZACATKY=1
start_zorvan || fail "no window with its dice"
await 10 "the onset route to be $route" in_log "onset route $route"
# Input goes to the window that the window manager has made active.
active() {
  [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$win")" ]
}
# mutter focuses a new window; elsewhere (picom manages no windows) the clicks give the focus.
[ "$compositor" != mutter ] || await 10 "the window manager to activate the main window" active

results="$work/vysledky.txt"
start_measurement "$results"
await 10 "the first throw" in_log "zorvan: throw 1 "
face=$(wait_for_triple 45) || fail "no triple in 45 s"
echo "triple of $face"
press p
await 5 "the hit in the results file" grep -qa '^Trefil:' "$results"
click_on Stop
await 5 "the summary in the results file" grep -qa '^Pocet neuspesnych pokusu:' "$results"

close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"

printf 'file:\n'
cat -A "$results"
grep -qaP '^Trefil:\t\d+ ms\r$' "$results" || fail "no hit line"
# Every throw but the last answered by the compositor, by no other route.
throws=$(grep -c '^zorvan: throw ' "$work/zorvan.log")
[ "$throws" -ge 1 ] || fail "no throw logged"
grep '^zorvan: throw ' "$work/zorvan.log" | grep -v " $route\$" && fail "a throw by another route"
if [ $route = frame-drawn ]; then
  # mutter answers every frame, late or not.
  for n in $(seq 1 $((throws - 1))); do
    grep -q "^zorvan: onset $n $route " "$work/zorvan.log" || fail "throw $n unanswered"
  done
else
  # A paint later than a few frames is not waited for: the tick after the repaint stands.
  grep -q "^zorvan: onset [0-9]* $route " "$work/zorvan.log" || fail "no onset from the screen"
fi
echo "$throws throws, onsets:"
grep '^zorvan: onset [0-9]' "$work/zorvan.log" | awk '{print $5}' | sort | uniq -c
echo "1 passed, 0 failed"
