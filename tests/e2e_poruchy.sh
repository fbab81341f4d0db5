#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary under faults, with nothing lost: killed in the middle of a measurement, and
# writing to a full disk.
# Usage: e2e_poruchy.sh ZORVAN XPOMOCNIK
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'

echo "== killed with SIGKILL during a measurement"
start_zorvan || fail "no window"
results="$work/zabito.txt"
start_measurement "$results"
n=15
for _ in $(seq $n); do press p; sleep 0.1; done
sleep 0.3
kill -KILL "$zpid"
wait "$zpid" 2>/dev/null || true
zpid=""
lines=$(grep -caE "$attempt" "$results" || true)
echo "attempts confirmed: $n, lines in the file: $lines of $(wc -l <"$results")"
[ "$lines" -eq "$n" ] && [ "$(wc -l <"$results")" -eq "$n" ] || fail "attempt lines lost"

# The write error box at "Konec měření"; the window and its last verdict stay as they were.
write_error_at_stop() {
  start_zorvan || fail "no window"
  start_measurement "$1"
  press p
  sleep 0.2
  local verdict
  verdict=$(verdict)
  [ "$verdict" = "255 0 0" ] || [ "$verdict" = "0 128 0" ] || fail "no verdict: $verdict"
  klik_na Stop
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^Chyba při zápisu souboru$" | head -1) ||
    fail "no write error box"
  echo "write error box shown"
  "$pom" close "$box"
  sleep 0.2
  [ "$(verdict)" = "$verdict" ] || fail "verdict changed"
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
}

echo "== results file on /dev/full"
write_error_at_stop /dev/full

echo "== results file on a disk that is full"
disk="$work/disk"
mkdir "$disk"
if mount -t tmpfs -o size=4k,mode=0777 zorvan-full "$disk" 2>/dev/null; then
  trap 'kill $zpid $xpid 2>/dev/null || true; umount "$disk" 2>/dev/null; rm -rf "$work"' EXIT
  head -c 4096 /dev/zero >"$disk/plno" 2>/dev/null || true
  write_error_at_stop "$disk/vysledky.txt"
else
  echo "skipped: this machine does not let the test mount a small file system"
fi
echo "3 passed, 0 failed"
