#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The confirm key held down, with the X server's auto-repeat on and Zorvan's CPU busy: ten
# holds of 2.5 s, on held triples and on running dice, give ten confirmations, not one for
# every repeat.
# Usage: e2e_drzena.sh ZORVAN XPOMOCNIK
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
spinners=()
trap 'kill ${spinners[*]} $zpid $xpid 2>/dev/null || true; rm -rf "$work"' EXIT

repeat=$(xset q | grep -o 'auto repeat: *on' || true)
[ -n "$repeat" ] || fail "the X server does not repeat held keys: $(xset q | grep -i repeat)"
xset q | grep -i 'repeat delay'

start_zorvan || fail "no window with its dice"
focus_window "$win"
# 50 ms between throws: a triple every second or two by chance.
open_settings_dialog 1 || fail "no interval dialog"
xdotool key --delay 50 Tab Tab 5 0 Tab Return
dialog_closed || fail "interval dialog still open"
focus_window "$win"
results="$work/vysledky.txt"
start_measurement "$results"

# Zorvan shares one CPU with three spinning shells for the whole run.
cpu=$(taskset -c -p "$$" | sed 's/.*: //; s/[-,].*//')
taskset -a -p -c "$cpu" "$zpid" >/dev/null
for _ in 1 2 3; do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  spinners+=($!)
done

hold() {
  xdotool keydown p
  sleep 2.5
  xdotool keyup p
  sleep 0.4
}
for i in 1 2 3 4 5; do
  wait_for_triple 30 >/dev/null || fail "no triple in 30 s"
  hold
done
for i in 1 2 3 4 5; do hold; done

kill "${spinners[@]}"
spinners=()
cat /proc/loadavg
klik_na Stop
sleep 0.3
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
attempts=$(grep -caP '^(Trefil|Netrefil):\t\d+ ms\r$' "$results" || true)
echo "confirmations: $attempts ($(grep -ca '^Trefil' "$results" || true) hits)"
[ "$attempts" -eq 10 ] || { cat -A "$results" | head -40; fail "$attempts confirmations for 10 holds"; }
echo "1 passed, 0 failed"
