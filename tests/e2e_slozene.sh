#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A confirm key typed through a dead key on the Czech layout: caron then n gives "ň" in the key
# dialog, and the same keystrokes confirm a held triple, once.
# Usage: e2e_slozene.sh ZORVAN XPOMOCNIK
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
# Nothing set by the user: no input method named, the locale as it comes.
unset QT_IM_MODULE XMODIFIERS

start_zorvan || fail "no window with its dice"
czech_layout || fail "no Czech layout"
focus_window "$win"

# The dialog opens with "Ulož" focused; two tabs reach the box and select its "p".
open_settings_dialog 2 || fail "no key dialog"
xdotool key --delay 50 Tab Tab dead_caron n Tab Return
dialog_closed || fail "key dialog still open"
focus_window "$win"

results="$work/vysledky.txt"
start_measurement "$results"
face=$(wait_for_triple 45) || fail "no triple in 45 s"
echo "triple of $face"
# An "n" alone is not the key; caron and n once confirm once.
xdotool key n
sleep 0.2
xdotool key --delay 50 dead_caron n
sleep 0.3
verdict=$(verdict_colour)
[ "$verdict" = "0 128 0" ] || fail "verdict box not green (TREFIL) but $verdict"

stop_measurement
sleep 0.2
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
printf 'file:\n'; cat -A "$results"
[ "$(wc -l <"$results")" -eq 6 ] || fail "not one attempt line and the summary"
grep -qaP '^Trefil:\t\d+ ms\r$' <(sed -n 1p "$results") || fail "no hit line"
sed -n '5,6p' "$results" | tr -d '\r' | diff - <(printf 'Pocet uspesnych pokusu:\t1\nPocet neuspesnych pokusu:\t0\n') ||
  fail "summary"
echo "1 passed, 0 failed"
