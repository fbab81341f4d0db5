#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The confirm key held down, with the X server's auto-repeat on and Zorvan's CPU busy: ten
# holds of 2.5 s, on held triples and on running dice, give ten confirmations, not one for
# every repeat.
# Usage: e2e_drzena.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb

repeat=$(xset q | grep -o 'auto repeat: *on' || true)
[ -n "$repeat" ] || fail "the X server does not repeat held keys: $(xset q | grep -i repeat)"
xset q | grep -i 'repeat delay'

start_zorvan
# 50 ms between throws: a triple every second or two by chance.
open_settings_dialog 1
xdotool key --delay 50 Tab Tab 5 0 Tab Return
dialog_closed
results="$work/vysledky.txt"
start_measurement "$results"

# Zorvan shares one CPU with three spinning shells for the holds: the last one it may use, not
# the first, where the kernel's own work and every other program that pins goes.
cpus=$(taskset -c -p "$$" | sed 's/.*: //')
cpu=${cpus##*[-,]}
taskset -a -p -c "$cpu" "$zpid" >/dev/null
for _ in 1 2 3; do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  e2e_pids="$e2e_pids $!"
done

# The key held for 2.5 s, once the window takes it; the press shows in the statistics at once.
hold() {
  local before
  before=$(part_sum BoxStatist)
  wait_ready "$win" "the main window"
  xdotool keydown p
  await 10 "the statistics to show the held key's confirmation" part_changed BoxStatist "$before"
  sleep 2.5
  xdotool keyup p
}
# Only the count of confirmations matters here, not their verdicts: any triple on show will do.
after=""
for i in 1 2 3 4 5; do
  wait_for_triple 30
  hold
done
for i in 1 2 3 4 5; do hold; done

# shellcheck disable=SC2086
end_pids $e2e_pids
e2e_pids=""
taskset -a -p -c "$cpus" "$zpid" >/dev/null
cat /proc/loadavg
stop_measurement
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
attempts=$(grep -caP '^(Trefil|Netrefil):\t\d+ ms\r$' "$results" || true)
echo "confirmations: $attempts ($(grep -ca '^Trefil' "$results" || true) hits)"
[ "$attempts" -eq 10 ] || { cat -A "$results" | head -40; fail "$attempts confirmations for 10 holds"; }
echo "1 passed, 0 failed"
