#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A soak: throws every millisecond for a while, with confirmations at random times. Nothing may
# be lost, the program must end cleanly, and its memory must stay flat.
# Usage: e2e_soak.sh ZORVAN XPOMOCNIK [SECONDS]
set -euo pipefail
zorvan=$1
pom=$2
seconds=${3:-20}
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
start_zorvan || fail "no window"

rss() { awk '/^VmRSS/ {print $2}' "/proc/$zpid/status"; }

# The interval through its dialog, with the keyboard: the focus opens on "Ulož", then "Zruš",
# then the edit, whose text Tab selects.
xdotool mousemove --window "$win" 85 $((top / 2)) click 1
sleep 0.3
xdotool key Down Return
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Nastavení intervalu$" | head -1) ||
  fail "no interval dialog"
xdotool mousemove --window "$dialog" 120 20
xdotool key Tab Tab 1 Tab space
sleep 0.3
xdotool search --onlyvisible --name "^Nastavení intervalu$" >/dev/null && fail "dialog still open"

results="$work/soak.txt"
start_measurement "$results"
sleep 2
rss_start=$(rss)
sent=0
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  press p
  sent=$((sent + 1))
  sleep "0.$((RANDOM % 150 + 20))"
done
sleep 0.3
rss_end=$(rss)
klik 461 476
sleep 0.3
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"

attempts=$(grep -caE $'^(Trefil|Netrefil):\t[0-9]+ ms\r$' "$results" || true)
hits=$(tr -d '\r' <"$results" | awk -F'\t' '/^Pocet uspesnych/ {print $2}')
misses=$(tr -d '\r' <"$results" | awk -F'\t' '/^Pocet neuspesnych/ {print $2}')
echo "confirmations sent: $sent; in the file: $attempts lines, $hits hits + $misses misses"
echo "resident memory: $rss_start kB after 2 s, $rss_end kB after $seconds s more"
[ "$attempts" -eq "$sent" ] && [ $((hits + misses)) -eq "$sent" ] || fail "counts differ"
[ "$(wc -l <"$results")" -eq $((sent + 5)) ] || fail "stray lines"
# Under AddressSanitizer freed memory waits in quarantine, so only a plain build can show that
# memory stays flat.
if ! ldd "$zorvan" | grep -q libasan; then
  [ "$rss_end" -le $((rss_start + rss_start / 10 + 1024)) ] || fail "memory grew"
fi
echo "1 passed, 0 failed"
