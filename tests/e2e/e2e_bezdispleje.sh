#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started where no display answers: one line that says so and how to run it, status 1, no
# abort and no core file. Asked for Wayland with no compositor but an X display: the X display.
# Usage: e2e_bezdispleje.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
mkdir "$work/run" "$work/cwd"
chmod 700 "$work/run"
ulimit -c unlimited 2>/dev/null || true

passed=0
# Without a display: DISPLAY, the Wayland socket and the platform as the case gives them.
no_display() {
  local status=0
  (cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$work/run" \
    "$@" timeout 20 "$zorvan" >"$work/out" 2>"$work/err") || status=$?
  echo "exit status $status; stderr: $(cat "$work/err")"
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line on stderr"
  grep -q 'DISPLAY' "$work/err" || fail "no word of how to run it"
  [ -z "$(ls -A "$work/cwd")" ] || fail "left $(ls -A "$work/cwd")"
  passed=$((passed + 1))
}

echo "== no DISPLAY, no Wayland socket"
no_display
echo "== QT_QPA_PLATFORM=wayland, no compositor, no X"
no_display QT_QPA_PLATFORM=wayland
echo "== QT_QPA_PLATFORM=xcb, DISPLAY of no server"
no_display QT_QPA_PLATFORM=xcb DISPLAY=:4321

echo "== QT_QPA_PLATFORM=wayland, no compositor, an X display"
start_xvfb
export QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/run"
start_zorvan
echo "window on $DISPLAY, dice $("$pom" dice "$win" "$top")"
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
