#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A confirm key typed through a dead key on the Czech layout: caron then n gives "ň" in the key
# dialog, and the same keystrokes confirm a held triple, once.
# With "ibus" the characters come from IBus (its Czech engine, as GNOME sets it up) instead of
# Qt's own compose tables; run it under its own session bus: dbus-run-session -- ...
# Usage: e2e_slozene.sh ZORVAN XPOMOCNIK [ibus]
set -euo pipefail
zorvan=$1
pom=$2
ibus=${3:-}
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
# Nothing set by the user: no input method named, the locale as it comes.
unset QT_IM_MODULE XMODIFIERS
export QT_LOGGING_RULES="qt.xkb.compose.debug=true"
if [ -n "$ibus" ]; then
  # IBus keeps its address and settings under the home folder.
  export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  ibus-daemon --panel=disable --daemonize=no >"$work/ibus.log" 2>&1 &
  ipid=$!
  trap 'kill $zpid $ipid $xpid 2>/dev/null || true; rm -rf "$work"' EXIT
  for _ in $(seq 100); do ibus engine xkb:cz::ces 2>/dev/null && break; sleep 0.1; done
  [ "$(ibus engine 2>/dev/null)" = "xkb:cz::ces" ] || { cat "$work/ibus.log"; fail "IBus has no Czech engine"; }
  export QT_IM_MODULE=ibus
fi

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
verdict=$(verdict)
[ "$verdict" = "0 128 0" ] || fail "verdict box not green (TREFIL) but $verdict"

klik_na Stop
sleep 0.2
close_and_wait
if [ -n "$ibus" ]; then
  ! grep -q "using xkb compose input context" "$work/zorvan.log" || fail "Qt composed, not IBus"
else
  grep -q "using xkb compose input context" "$work/zorvan.log" || fail "Qt's compose tables not used"
fi
[ "$status" -eq 0 ] || fail "exit status $status"
printf 'file:\n'; cat -A "$results"
[ "$(wc -l <"$results")" -eq 6 ] || fail "not one attempt line and the summary"
grep -qaP '^Trefil:\t\d+ ms\r$' <(sed -n 1p "$results") || fail "no hit line"
sed -n '5,6p' "$results" | tr -d '\r' | diff - <(printf 'Pocet uspesnych pokusu:\t1\nPocet neuspesnych pokusu:\t0\n') ||
  fail "summary"
echo "1 passed, 0 failed"
