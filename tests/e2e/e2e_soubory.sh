#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Results files that cannot be had: one that another Zorvan is measuring into, and a FIFO
# nobody reads. Each gives the open error box at once, the measurement runs without a file,
# and the other file stays as it was.
# Usage: e2e_soubory.sh ZORVAN XPOMOCNIK
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
# Room for two windows side by side.
start_xvfb 1600x1024x24

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'

# The window of the Zorvan just started, moved to x; sets $win and $top.
zorvan_at() {
  "$zorvan" >"$work/zorvan$1.log" 2>&1 &
  zpid=$!
  win=""
  for _ in $(seq 200); do
    win=$(xdotool search --onlyvisible --name "Zorvan - měření reakční doby" | grep -vx "${win_a:-none}" | head -1) &&
      [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || fail "no window"
  xdotool windowmove --sync "$win" "$1" 0
  for _ in $(seq 100); do
    top=$("$pom" top "$win")
    [ "$top" -ge 0 ] && return 0
    sleep 0.05
  done
  fail "no dice"
}

# Waits up to $2 seconds for the open error box and answers it; prints how long it took.
answer_open_error() {
  local t0 box
  t0=$(date +%s%N)
  box=$(timeout "$1" xdotool search --sync --onlyvisible --name "^Chyba při otevírání souboru$" | head -1) ||
    fail "no open error box within $1 s"
  echo "open error box after $((($(date +%s%N) - t0) / 1000000)) ms"
  "$pom" close "$box"
  sleep 0.2
}

# Confirms once and checks that the verdict box shows a verdict.
confirm() {
  press p
  sleep 0.2
  local v
  v=$(verdict)
  [ "$v" = "255 0 0" ] || [ "$v" = "0 128 0" ] || fail "no verdict: $v"
}

echo "== two windows, one results file"
results="$work/spolecny.txt"
zorvan_at 0
pid_a=$zpid win_a=$win top_a=$top
start_measurement "$results"
for _ in 1 2 3; do confirm; done
cp "$results" "$work/pred.txt"

zorvan_at 800

start_measurement "$results"
answer_open_error 5
cmp "$results" "$work/pred.txt" || fail "the other window's file was touched"
confirm                         # the second measurement runs, without a file
klik_na Stop
sleep 0.2
cmp "$results" "$work/pred.txt" || fail "the second window wrote into the file"
close_and_wait
[ "$status" -eq 0 ] || fail "second window: exit status $status"

zpid=$pid_a win=$win_a top=$top_a
confirm
confirm
klik_na Stop
sleep 0.2
close_and_wait
[ "$status" -eq 0 ] || fail "first window: exit status $status"
cat -A "$results"
[ "$(grep -caE "$attempt" "$results")" -eq 5 ] || fail "not the first window's 5 attempts"
[ "$(wc -l <"$results")" -eq 10 ] || fail "not 10 lines"
tail -2 "$results" | tr -d '\r' | awk -F'\t' '{ s += $2 } END { exit s != 5 }' ||
  fail "the summary does not count the first window's 5 attempts"
echo "first window's file whole; the second got the open error box"

# Opened without waiting: the box within a second, and the window goes on as without a file.
for special in fifo /dev/full; do
  echo "== results file: $special"
  if [ "$special" = fifo ]; then
    special="$work/fifo"
    mkfifo "$special"
  fi
  win_a=""
  zorvan_at 0
  start_measurement "$special"
  answer_open_error 1
  first=$("$pom" dice "$win" "$top")
  changed=""
  for _ in $(seq 40); do
    sleep 0.1
    read -r a b c < <("$pom" dice "$win" "$top")
    # A triple holds the dice, and that is the rules, not a frozen window.
    [ "$a $b $c" != "$first" ] || { [ "$a" = "$b" ] && [ "$b" = "$c" ]; } && { changed=1; break; }
  done
  [ -n "$changed" ] || fail "the dice stand still"
  confirm
  klik_na Stop
  sleep 0.2
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ ! -e "$special" ] || [ ! -f "$special" ] || fail "a regular file appeared"
done

echo "3 passed, 0 failed"
