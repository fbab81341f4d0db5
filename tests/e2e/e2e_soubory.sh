#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Results files that cannot be had: one that another Zorvan is measuring into, and a FIFO
# nobody reads. Each gives the open error box at once, the measurement runs without a file,
# and the other file stays as it was.
# Usage: e2e_soubory.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
# Room for two windows side by side.
start_xvfb 1600x1024x24

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'

# The window of the Zorvan just started, moved to x, ready for input; sets $win and $top.
zorvan_at() {
  "$zorvan" >"$work/zorvan$1.log" 2>&1 &
  zpid=$!
  win=""
  await 30 "the window of the Zorvan started for x = $1" new_window
  xdotool windowmove "$win" "$1" 0
  await 10 "the window moved to x = $1" window_at_x "$win" "$1"
  await 10 "the dice below the menu bar" menu_bar_height "$win"
  take_focus "$win"
  wait_ready "$win" "the main window at x = $1"
}
# A main window other than the first one ($win_a).
new_window() {
  win=$(zorvan_windows "$main_title" | grep -vx "${win_a:-none}" | head -1)
  [ -n "$win" ]
}

# Waits for the open error box and answers it; says how long it took from here.
answer_open_error() {
  local t0=${EPOCHREALTIME/[.,]/} box
  find_window box "Chyba při otevírání souboru" 10
  echo "open error box after $(((${EPOCHREALTIME/[.,]/} - t0) / 1000)) ms"
  wait_ready "$box" "the open error box"
  "$pom" close "$box"
  window_gone "$box" "the open error box"
}

# Confirms once and checks that the verdict box shows a verdict.
confirm_verdict() {
  confirm
  local v
  v=$(verdict)
  [ "$v" = "$red" ] || [ "$v" = "$green" ] || fail "no verdict: $v"
}

echo "== two windows, one results file"
results="$work/spolecny.txt"
zorvan_at 0
pid_a=$zpid win_a=$win top_a=$top
start_measurement "$results"
for _ in 1 2 3; do confirm_verdict; done
cp "$results" "$work/pred.txt"

zorvan_at 800

begin_measurement "$results"
answer_open_error
first_throw
cmp "$results" "$work/pred.txt" || fail "the other window's file was touched"
confirm_verdict                 # the second measurement runs, without a file
stop_measurement
cmp "$results" "$work/pred.txt" || fail "the second window wrote into the file"
close_and_wait
[ "$status" -eq 0 ] || fail "second window: exit status $status"

zpid=$pid_a win=$win_a top=$top_a
take_focus "$win"
confirm_verdict
confirm_verdict
stop_measurement
close_and_wait
[ "$status" -eq 0 ] || fail "first window: exit status $status"
cat -A "$results"
[ "$(grep -caE "$attempt" "$results")" -eq 5 ] || fail "not the first window's 5 attempts"
[ "$(wc -l <"$results")" -eq 10 ] || fail "not 10 lines"
tail -2 "$results" | tr -d '\r' | awk -F'\t' '{ s += $2 } END { exit s != 5 }' ||
  fail "the summary does not count the first window's 5 attempts"
echo "first window's file whole; the second got the open error box"

# Opened without waiting (a blocking open would never come back): the box, and the window
# goes on as without a file.
dice_go_on() { # dice_go_on FIRST: other faces, or a triple, which holds them
  local a b c
  read_dice || return 1
  read -r a b c <<<"$dice"
  [ "$dice" != "$1" ] || { [ "$a" = "$b" ] && [ "$b" = "$c" ]; }
}
for special in fifo /dev/full; do
  echo "== results file: $special"
  if [ "$special" = fifo ]; then
    special="$work/fifo"
    mkfifo "$special"
  fi
  win_a=""
  zorvan_at 0
  begin_measurement "$special"
  answer_open_error
  first_throw
  await 10 "the dice to go on" dice_go_on "$after"
  confirm_verdict
  stop_measurement
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ ! -e "$special" ] || [ ! -f "$special" ] || fail "a regular file appeared"
done

echo "3 passed, 0 failed"
