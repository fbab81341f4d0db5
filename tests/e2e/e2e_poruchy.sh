#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary under faults, with nothing lost: killed in the middle of a measurement
# (zabiti), and writing to a full disk (plny, skipped where the machine does not let a test
# mount a small file system).
# Usage: e2e_poruchy.sh ZORVAN XHELPER zabiti|plny
set -euo pipefail
zorvan=$1
pom=$2
pripad=${3:-zabiti}
. "$(dirname "$0")/xvfb.sh"
e2e_init

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'

# Every confirmation the window has shown is in the file when the program is killed.
killed_mid_measurement() {
  echo "== killed with SIGKILL during a measurement"
  start_xvfb
  start_zorvan
  results="$work/zabito.txt"
  start_measurement "$results"
  local n=15 lines
  for _ in $(seq $n); do confirm; done
  kill -KILL "$zpid"
  wait "$zpid" 2>/dev/null || true
  zpid=""
  lines=$(grep -caE "$attempt" "$results" || true)
  echo "attempts confirmed: $n, lines in the file: $lines of $(wc -l <"$results")"
  [ "$lines" -eq "$n" ] && [ "$(wc -l <"$results")" -eq "$n" ] || fail "attempt lines lost"
}

# The file ($1) holds $2 lines, or the write error box is on the screen.
lines_or_box() {
  [ "$(wc -l <"$1")" -ge "$2" ] && return 0
  box=$(zorvan_window "Chyba při zápisu souboru")
  echo "$(wc -l <"$1") lines, box ${box:-none}"
  [ -n "$box" ]
}
dice_go_on() { # dice_go_on FIRST: other faces, or a triple, which holds them
  local a b c
  read_dice || return 1
  read -r a b c <<<"$dice"
  [ "$dice" != "$1" ] || { [ "$a" = "$b" ] && [ "$b" = "$c" ]; }
}

# A disk with room for one page of results, filled by confirmations: the write error box comes
# at the first write that does not fit, once; the dice go on under it; the file holds whole
# lines only, also after a later, shorter line that still fits and the summary that does not;
# "Konec měření" shows no second box.
write_error_when_full() {
  start_zorvan
  start_measurement "$1"
  # One key at a time, each once the last one's line is there: X stamps its events in whole
  # milliseconds, and a release and the next press that the server handled in one would be a
  # held key's repeat.
  local i=0
  box=""
  while [ -z "$box" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || fail "no write error box after 600 confirmations"
    press p
    await 10 "confirmation $i in the file, or the write error box" lines_or_box "$1" $i
  done
  local size lines
  size=$(stat -c %s "$1")
  lines=$(grep -caE "$attempt" "$1")
  echo "write error box at confirmation $i; $lines whole lines, $size bytes"
  [ "$lines" -ge 200 ] && [ "$(wc -l <"$1")" -eq "$lines" ] || fail "lines lost before the disk was full"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the file ends in a cut line"
  # Out of the dice's way, to watch them go on under the box.
  xdotool windowmove "$box" 900 700
  await 10 "the write error box moved off the dice" window_at_x "$box" 900
  read_dice >/dev/null || fail "no dice to read"
  await 10 "the dice to go on under the box" dice_go_on "$dice"
  "$pom" close "$box"
  window_gone "$box" "the write error box"
  confirm
  stop_measurement
  [ -z "$(zorvan_window "Chyba při zápisu souboru")" ] || fail "a second box"
  echo "after \"Konec měření\": $(wc -l <"$1") lines, $(stat -c %s "$1") bytes"
  [ "$(grep -cvaE "$attempt" "$1")" -eq 0 ] || fail "a line other than a whole attempt line"
  [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the file ends in a cut line"
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
}

full_disk() {
  echo "== results file on a disk that fills up"
  disk="$work/disk"
  mkdir "$disk"
  if ! mount -t tmpfs -o size=8k,mode=0777 zorvan-full "$disk" 2>/dev/null; then
    echo "skipped: this machine does not let the test mount a small file system"
    exit 0
  fi
  # Lazily: Zorvan, killed at the same moment, may still hold its file.
  e2e_extra_cleanup() { umount -l "$disk" 2>/dev/null; }
  head -c 4096 /dev/zero >"$disk/plno" 2>/dev/null || true
  start_xvfb
  write_error_when_full "$disk/vysledky.txt"
}

case $pripad in
  zabiti) killed_mid_measurement ;;
  plny) full_disk ;;
  *) echo "usage: $0 ZORVAN XHELPER zabiti|plny"; exit 2 ;;
esac
echo "1 passed, 0 failed"
