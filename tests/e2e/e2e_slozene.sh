#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A confirm key typed through a dead key on the Czech layout: caron then n gives "ň" in the key
# dialog, and the same keystrokes confirm a held triple, once.
# With "ibus" the characters come from IBus (its Czech engine, as GNOME sets it up) instead of
# Qt's own compose tables; run it under its own session bus: dbus-run-session -- ...
# Usage: e2e_slozene.sh ZORVAN XHELPER [ibus]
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
  e2e_pids=$!
  czech_engine() { ibus engine xkb:cz::ces && [ "$(ibus engine)" = "xkb:cz::ces" ]; }
  await 20 "IBus's Czech engine" czech_engine
  export QT_IM_MODULE=ibus
fi

cd "$work"
start_zorvan
czech_layout || fail "no Czech layout"

# The dialog opens with "Ulož" focused; two tabs reach the box and select its "p".
open_settings_dialog 2
xdotool key --delay 50 Tab Tab dead_caron n Tab Return
dialog_closed

# A name of one letter, in the working folder: IBus passes keys on asynchronously, and a typed
# burst can come out of it in another order ("/tmp/tmp." came as "/tmptm/p.").
results="$work/v"
start_measurement v
wait_for_triple 45
echo "triple of $face"
# An "n" alone is not the key; caron and n once confirm once (the file shows it).
press n
xdotool key --delay 50 dead_caron n
await 10 "the verdict box green (TREFIL)" verdict_is "$green"

stop_measurement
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
