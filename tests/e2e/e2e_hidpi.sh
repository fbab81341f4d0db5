#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# At a scale factor of 2 the window keeps its layout and the dice stay sharp: the 1-bit faces
# are doubled pixel for pixel, never smoothed.
# Usage: e2e_hidpi.sh ZORVAN XHELPER [SCREENSHOT]
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb 1600x1300x24
export QT_SCALE_FACTOR=2

"$zorvan" >"$work/zorvan.log" 2>&1 &
zpid=$!
find_window win "$main_title" 30
await 10 "the dice at twice their place" menu_bar_height "$win" 2
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window ${WIDTH}x${HEIGHT}, menu bar $top px"
read -r _ _ width _ < <(rect_of Klient)
[ "$WIDTH" -eq $((2 * width)) ] || fail "width $WIDTH, not twice $width"
read -r a b c < <("$pom" dice "$win" "$top" 2)
echo "faces: $a $b $c"
for v in $a $b $c; do [ "$v" -ge 1 ] && [ "$v" -le 6 ] || fail "a die shows no face at twice its size"; done
for i in 0 1 2; do
  read -r x y w h < <(rect_of "FObrazky$i")
  grey=$("$pom" grey "$win" $((2 * x)) $((2 * y + top)) $((2 * w)) $((2 * h)))
  [ "$grey" -eq 0 ] || fail "$grey smoothed pixels in die $((i + 1))"
done
[ -n "${3:-}" ] && import -window "$win" "$3"
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"
