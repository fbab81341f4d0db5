#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zorvan on GNOME's own compositor, as Debian's default desktop runs it: mutter headless, Qt on
# its wayland platform, keys through mutter's remote-desktop interface. A measurement with the
# results file, the presentation feedback, the close, and the exit status. Its first "p" is
# pressed while Zorvan is stopped for 2 s: timed by the key's own stamp from the presentation of
# the throw on show, on the clock learnt from the keys before it.
# Usage: e2e_wayland.sh ZORVAN
set -euo pipefail
zorvan=$(realpath "$1")
here=$(realpath "$(dirname "$0")")
# A session of our own (runtime folder, session bus, compositor), shared with the bench.
if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  exec "$here/../../scripts/session/wayland.sh" "$0" "$@"
fi
keys="/usr/bin/python3 $here/mutter_keys.py"
. "$here/wayland_logs.sh"
work=$(mktemp -d)
zpid=""
keep=""
trap 'kill $zpid 2>/dev/null || true; [ -n "$keep" ] || rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  session_logs
  # What reached the window: its keyboard focus and every key, with the compositor's time.
  echo "--- keyboard events in zorvan.log"
  grep -E "wl_keyboard$at[0-9]+\\.(enter|leave|key)\\(" "$work/zorvan.log" 2>/dev/null | tail -40 || true
  keep=1
  echo "kept: $work"
  exit 1
}
wait_for() {  # seconds, test...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
socket=$WAYLAND_DISPLAY
# An object in the protocol log: libwayland 1.21 writes it name@id, 1.23 name#id (after the
# name of its queue in braces).
at='[@#]'

# WAYLAND_DEBUG shows when the window has the keyboard, and what went over the connection.
cd "$work"
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$zorvan" >"$work/zorvan.log" 2>&1 &
zpid=$!
wait_for 30 grep -q "xdg_toplevel$at[0-9]*\\.configure(" "$work/zorvan.log" || fail "no window"

# The seat has a keyboard once the remote-desktop session made one; wait until it reaches the
# window. Focus starts on "Nové měření"; the tab order runs on to "Ukládat výsledky" and the file name.
# Started, the window keeps the focus itself: "p" confirms, Tab reaches "Trojice", then "Konec
# měření". After each step the keyboard waits for what it did: the results file opened, a throw
# presented, a line in the file, the summary. Alt+F4 is mutter's close. The first "p" comes a
# little into the first throw presented, during the stop.
pokus='^(Trefil|Netrefil):'
$keys "wait:zorvan.log:wl_keyboard$at[0-9]+\\.enter\\(" key:Tab key:space key:Tab type:vysledky.txt \
  combo:Shift_L+Tab combo:Shift_L+Tab key:space exists:vysledky.txt \
  "wait:zorvan.log:wp_presentation_feedback$at[0-9]+\\.presented\\(" \
  sleep:0.2 signal:STOP:$zpid key:p sleep:2 signal:CONT:$zpid \
  "lines:1:vysledky.txt:$pokus" key:p "lines:2:vysledky.txt:$pokus" \
  key:Tab key:Tab key:space "wait:vysledky.txt:^Pocet neuspesnych pokusu:" \
  combo:Alt_L+F4 || fail "the remote-desktop keyboard failed"
status=0
wait_for 20 bash -c "! kill -0 $zpid 2>/dev/null" || fail "Zorvan did not end on Alt+F4"
wait "$zpid" || status=$?
zpid=""
[ "$status" -eq 0 ] || fail "exit status $status"

grep -q -- "-> wp_presentation$at[0-9]*\\.feedback(" zorvan.log || fail "no presentation feedback asked for"
presented=$(grep -c "wp_presentation_feedback$at[0-9]*\\.presented(" zorvan.log || true)
echo "frames presented with feedback: $presented"
[ "$presented" -ge 1 ] || fail "no presentation feedback came"

# The stopped key: its stamp (the first press of "p", evdev 25) less the presentation of the last
# frame presented by then, both as mutter stamped them, in ms on CLOCK_MONOTONIC.
read -r klavesa zacatek < <(awk '
  match($0, /wl_keyboard[@#][0-9]+\.key\([0-9]+, [0-9]+, 25, 1\)/) && !k {
    split(substr($0, RSTART, RLENGTH), a, /[(), ]+/); k = a[3] }
  match($0, /wp_presentation_feedback[@#][0-9]+\.presented\([0-9]+, [0-9]+, [0-9]+/) {
    split(substr($0, RSTART, RLENGTH), a, /[(), ]+/)
    p[++n] = (a[2] * 4294967296 + a[3]) * 1000 + int(a[4] / 1000000) }
  END { z = -1; for (i = 1; i <= n; i++) if (p[i] <= k && p[i] > z) z = p[i]; printf "%d %d\n", k, z }
' zorvan.log)
[ "$zacatek" -ge 0 ] || fail "no frame presented before the key pressed during the stop"
read -r _ t < <(sed -n 1p vysledky.txt | tr -d '\r' | sed 's/:\t/ /; s/ ms$//')
echo "the key pressed during the stop: recorded $t ms, stamped $((klavesa - zacatek)) ms after the presentation"
[ "$t" = $((klavesa - zacatek)) ] || fail "recorded $t ms, not $((klavesa - zacatek)) ms from the presentation to the key"

printf 'file:\n'
cat -A vysledky.txt || fail "no results file"
grep -qaP '^(Trefil|Netrefil):\t\d+ ms\r$' <(sed -n 1p vysledky.txt) || fail "no attempt line"
[ "$(wc -l <vysledky.txt)" -eq 7 ] || fail "not 7 lines"
sed -n '6,7p' vysledky.txt | tr -d '\r' | awk -F'\t' '{n += $2} END {exit n != 2}' ||
  fail "not two confirmations in the summary"
echo "1 passed, 0 failed"
