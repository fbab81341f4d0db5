#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary in a real X server, driven with real input: a whole measurement with the
# results file, the close guard, and the exit status.
# Usage: e2e_mereni.sh ZORVAN XPOMOCNIK
set -euo pipefail
zorvan=$1
pom=$2
work=$(mktemp -d)
trap 'kill $zpid $xpid 2>/dev/null || true; rm -rf "$work"' EXIT
zpid=""

fail() { echo "FAIL: $*"; sed -n 1,60p "$work/zorvan.log"; exit 1; }

xpid=""
. "$(dirname "$0")/xvfb.sh"
start_xvfb

"$zorvan" >"$work/zorvan.log" 2>&1 &
zpid=$!
win=$(main_window)
[ -n "$win" ] || fail "no window"
for _ in $(seq 100); do top=$("$pom" top "$win"); [ "$top" -ge 0 ] && break; sleep 0.05; done
[ "$top" -ge 0 ] || fail "dice not found on screen"
echo "menu bar: $top px; first throw: $("$pom" dice "$win" "$top")"

klik() { xdotool mousemove --window "$win" "$1" $(($2 + top)) click 1; }
klik 40 521                     # Ukládat výsledky
klik 300 521                    # Soubor
# xdotool types some non-ASCII letters wrongly; the Czech name is tested in the widget tests.
results="$work/vysledky.txt"
xdotool type --delay 5 "$results"
klik 237 476                    # Nové měření

# The close box during a measurement does nothing.
"$pom" close "$win"
sleep 0.3
kill -0 "$zpid" 2>/dev/null || fail "closed during a measurement"

# Wait for a triple on screen; a forced one comes within 40 throws.
deadline=$((SECONDS + 45))
while :; do
  read -r a b c < <("$pom" dice "$win" "$top")
  [ "$a" -ge 1 ] && [ "$a" = "$b" ] && [ "$b" = "$c" ] && break
  [ $SECONDS -lt $deadline ] || fail "no triple in 45 s"
  sleep 0.02
done
echo "triple: $a $b $c"
xdotool key --window "$win" p
sleep 0.2
verdict=$("$pom" pixel "$win" 268 $((259 + top)))
[ "$verdict" = "0 128 0" ] || fail "verdict box not green but $verdict"

klik 461 476                    # Konec měření
sleep 0.2
"$pom" close "$win"
status=0
wait "$zpid" || status=$?
zpid=""
[ "$status" -eq 0 ] || fail "exit status $status"

printf 'file:\n'; cat -A "$results"
grep -qaP '^Trefil:\t\d+ ms\r$' <(sed -n 1p "$results") || fail "no hit line"
[ "$(wc -l <"$results")" -eq 6 ] || fail "not 6 lines"
sed -n '5,6p' "$results" | tr -d '\r' | diff - <(printf 'Pocet uspesnych pokusu:\t1\nPocet neuspesnych pokusu:\t0\n') ||
  fail "summary"
echo "1 passed, 0 failed"
