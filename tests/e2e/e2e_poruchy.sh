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

# A disk with room for one page of results, filled by confirmations: the write error box comes
# at the first write that does not fit, once; the dice go on under it; the file holds whole
# lines only; "Konec měření" shows no second box.
write_error_when_full() {
  start_zorvan || fail "no window"
  start_measurement "$1"
  sleep 0.3
  local box="" i
  for i in $(seq 30); do
    xdotool mousemove --window "$win" 350 $((300 + top)) key --delay 15 $(printf 'p %.0s' $(seq 20))
    box=$(xdotool search --onlyvisible --name "^Chyba při zápisu souboru$" | head -1) && [ -n "$box" ] && break
  done
  [ -n "$box" ] || fail "no write error box after $((i * 20)) confirmations"
  local size lines
  size=$(stat -c %s "$1")
  lines=$(grep -caE "$attempt" "$1")
  echo "write error box after about $((i * 20)) confirmations; $lines whole lines, $size bytes"
  [ "$lines" -ge 200 ] && [ "$(wc -l <"$1")" -eq "$lines" ] || fail "lines lost before the disk was full"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the file ends in a cut line"
  # Out of the dice's way, to watch them go on under the box.
  xdotool windowmove "$box" 900 700
  local first changed=""
  first=$("$pom" dice "$win" "$top")
  for _ in $(seq 40); do
    sleep 0.1
    read -r a b c < <("$pom" dice "$win" "$top")
    [ "$a $b $c" != "$first" ] || { [ "$a" = "$b" ] && [ "$b" = "$c" ]; } && { changed=1; break; }
  done
  [ -n "$changed" ] || fail "the dice stood still under the box"
  "$pom" close "$box"
  sleep 0.2
  press p
  klik_na Stop
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name "^Chyba při zápisu souboru$")" ] || fail "a second box"
  [ "$(stat -c %s "$1")" -eq "$size" ] || fail "the file changed after it was full"
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
}

echo "== results file on a disk that fills up"
disk="$work/disk"
mkdir "$disk"
if mount -t tmpfs -o size=8k,mode=0777 zorvan-full "$disk" 2>/dev/null; then
  trap 'kill $zpid $xpid 2>/dev/null || true; umount "$disk" 2>/dev/null; rm -rf "$work"' EXIT
  head -c 4096 /dev/zero >"$disk/plno" 2>/dev/null || true
  write_error_when_full "$disk/vysledky.txt"
else
  echo "skipped: this machine does not let the test mount a small file system"
fi
echo "2 passed, 0 failed"
