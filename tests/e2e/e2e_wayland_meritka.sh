#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zorvan on mutter headless at the scales of the table, each monitor 1280x1024 logical pixels:
# the dice are drawn at the monitor's own resolution, each a square of 150 logical pixels, 200
# apart, in white and black alone (a picture drawn at another scale and resampled by the
# compositor shows greys at every pip's edge), and the window keeps its size in logical pixels.
# A fractional scale needs the compositor's wp_fractional_scale_manager_v1 (mutter 48, not 43):
# where it is not offered, that row is left out and says so. The file chooser is opened and shown
# too, for the eye.
# Usage: e2e_wayland_meritka.sh ZORVAN MUTTER_HELPER [SCREENSHOT_FOLDER]
set -euo pipefail
zorvan=$(realpath "$1")
pom=$(realpath "$2")
shots=${3:+$(realpath "$3")}
here=$(realpath "$(dirname "$0")")
source_dir=$(realpath "$here/../..")

if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  status=0
  size1=""
  # monitor    scale  the scale in 120ths, as wp_fractional_scale_v1 says it
  while read -r monitor scale n120; do
    out=$(mktemp)
    rc=0
    env ZORVAN_SCALE="$scale" ZORVAN_SCALE_120="$n120" \
      "$source_dir/scripts/session/wayland.sh" --monitor "$monitor" --scale "$scale" \
      "$0" "$@" >"$out" 2>&1 || rc=$?
    cat "$out"
    [ "$rc" -eq 0 ] || status=1
    # The window's size in logical pixels, the same at every scale.
    size=$(sed -n 's/^     window size \(.*\)$/\1/p' "$out")
    rm -f "$out"
    [ -n "$size" ] || continue
    if [ -z "$size1" ]; then
      size1=$size
    elif [ "$size" != "$size1" ]; then
      echo "FAIL at $scale the window is $size logical pixels, at 1 $size1"
      status=1
    fi
  done <<'TABLE'
1280x1024 1    120
1600x1280 1.25 150
1920x1536 1.5  180
2560x2048 2    240
TABLE
  [ "$status" -eq 0 ] && echo "all passed"
  exit "$status"
fi

scale=$ZORVAN_SCALE
echo "== scale $scale"
. "$here/wayland_logs.sh"
. "$here/helper.sh"
work=$(mktemp -d)
zpid=""
cleanup() {
  set +e
  [ -n "$zpid" ] && kill "$zpid" 2>/dev/null
  stop_helper
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  session_logs
  exit 1
}
coproc POM { exec "$pom"; }
shot() { [ -z "$shots" ] || ask shot "$shots/wayland-scale-$scale-$1.png"; }

cd "$work"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$zorvan" >"$work/zorvan.log" 2>&1 &
zpid=$!
MAIN="Zorvan - měření reakční doby"
ask log "$work/zorvan.log"
ask focus 30 "$MAIN"
at='[@#]'
fractional=$(awk -v s="$scale" 'BEGIN { print (s == int(s)) ? 0 : 1 }')
if [ "$fractional" = 1 ] && ! grep -q "global([0-9]*, \"wp_fractional_scale_manager_v1\"" "$work/zorvan.log"; then
  echo "     left out: the compositor offers no wp_fractional_scale_manager_v1"
  exit 0
fi
if [ "$fractional" = 1 ]; then
  check "the compositor gives the window the scale $scale" \
    grep -q "wp_fractional_scale_v1$at[0-9]*\\.preferred_scale($ZORVAN_SCALE_120)" "$work/zorvan.log"
fi
# 150 logical pixels to a pixel: at 1.25, 187.5 of the monitor's, where the die's edges fall
# on whole pixels as Qt rounds its place and its clip.
read -r lo hi < <(awk -v s="$scale" 'BEGIN { w = 150 * s; lo = int(w); print lo, (lo == w) ? lo : lo + 1 }')
ask scaled 10 "$scale"
read -r x y w grey <<<"$reply"
echo "     the dice from $x,$y, $w pixels wide; $grey pixels neither white nor black"
check "each die 150 logical pixels wide: $w of the monitor's at the scale $scale" \
  test "$w" -ge "$lo" -a "$w" -le "$hi"
check "the dice in white and black alone" test "$grey" -eq 0
ask size 5 "$MAIN"
read -r ww wh _ <<<"$reply"
echo "     window size ${ww}x$wh"
shot main
# The file chooser, by keys: Tab to "Procházet" from "Nové měření".
for k in Tab Tab Tab space; do ask key $k; done
ask focus 10 "Uložit jako"
shot chooser
ask key Escape
ask focus 10 "$MAIN"
[ "$failed" -eq 0 ] || { echo "$failed failed (scale $scale)"; exit 1; }
echo "passed (scale $scale)"
