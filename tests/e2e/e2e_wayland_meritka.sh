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

. "$here/scales.sh"

if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  session() { # session SCALE MONITOR ARG...
    "$source_dir/scripts/session/wayland.sh" --monitor "$2" --scale "$1" "$0" "${@:3}"
  }
  each_scale session "$@"
  exit
fi

scale=$ZORVAN_SCALE
echo "== scale $scale"
. "$here/wayland_logs.sh"
. "$here/helper.sh"
start_test
logs() { session_logs; }
coproc POM { exec "$pom"; }
shot() { [ -z "$shots" ] || ask shot "$shots/wayland-scale-$scale-$1.png"; }

cd "$work"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$zorvan" >"$work/zorvan.log" 2>&1 &
zpid=$!
MAIN="Zorvan - měření reakční doby"
ask log "$work/zorvan.log"
ask focus 30 "$MAIN"
main=$reply
fractional_scale "$work/zorvan.log" || true
ask scaled 10 "$scale"
check_dice
check "$MAIN: not resampled" unresampled "$MAIN" "$work/zorvan.log" "$main"
ask size 5 "$MAIN"
read -r ww wh _ <<<"$reply"
echo "     window size ${ww}x$wh"
shot main
# The file chooser, by keys: Tab to "Procházet" from "Nové měření".
for k in Tab Tab Tab space; do ask key $k; done
ask focus 30 "Uložit jako"
shot chooser
ask key Escape
ask focus 30 "$MAIN"
[ "$failed" -eq 0 ] || { echo "$failed failed (scale $scale)"; exit 1; }
echo "passed (scale $scale)"
