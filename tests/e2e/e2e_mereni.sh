#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary in a real X server, driven with real input: a whole measurement with the
# results file, the close guard, and the exit status.
# Usage: e2e_mereni.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb

start_zorvan
echo "menu bar: $top px; first throw: $("$pom" dice "$win" "$top")"
results="$work/vysledky.txt"
start_measurement "$results"

# The close box during a measurement does nothing: the window still takes the confirmation
# that follows the request.
"$pom" close "$win"

# A forced triple comes within 40 throws.
wait_for_triple 45
echo "triple of $face"
press p
await 10 "the verdict box green (TREFIL)" verdict_is "$green"
kill -0 "$zpid" 2>/dev/null || fail "closed during a measurement"

stop_measurement
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"

printf 'file:\n'; cat -A "$results"
grep -qaP '^Trefil:\t\d+ ms\r$' <(sed -n 1p "$results") || fail "no hit line"
[ "$(wc -l <"$results")" -eq 6 ] || fail "not 6 lines"
sed -n '5,6p' "$results" | tr -d '\r' | diff - <(printf 'Pocet uspesnych pokusu:\t1\nPocet neuspesnych pokusu:\t0\n') ||
  fail "summary"
echo "1 passed, 0 failed"
