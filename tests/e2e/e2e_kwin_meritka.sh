#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zorvan on KDE's compositor (KWin of Plasma 6) at the scales of the table, each output 1280x1024
# logical pixels: the scale given to the window through wp_fractional_scale_v1, the dice drawn at
# the output's own resolution, each a square of 150 logical pixels in white and black alone, the
# main window and the file chooser each a buffer of the output's pixels for its logical size
# (nothing for KWin to resample), and the window's logical size the same at every scale. KWin
# shows its screen here only as the picture of the Xvfb window it paints into
# (scripts/session/kwin.sh --xvfb).
# Usage: e2e_kwin_meritka.sh ZORVAN KWIN_HELPER [SCREENSHOT_FOLDER]
set -euo pipefail
zorvan=$(realpath "$1")
pom=$(realpath "$2")
shots=${3:+$(realpath "$3")}
here=$(realpath "$(dirname "$0")")
. "$here/scales.sh"

if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  session() { # session SCALE MONITOR ARG...
    "$here/../../scripts/session/kwin.sh" --xvfb --scale "$1" "$0" "${@:3}"
  }
  each_scale session "$@"
  exit
fi

scale=$ZORVAN_SCALE
echo "== scale $scale"
. "$here/helper.sh"
start_test
logs() { kwin_logs; }
coproc POM { exec "$pom"; }
# The screen as KWin shows it, as the helper's screen.
screen() {
  import -display "$ZORVAN_KWIN_SCREEN" -window root "$work/screen.png" && ask screen "$work/screen.png"
}
shot() { [ -z "$shots" ] || cp "$work/screen.png" "$shots/kwin-scale-$scale-$1.png"; }

log=$work/zorvan.log
cd "$work"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$zorvan" >"$log" 2>&1 &
zpid=$!
MAIN="Zorvan - měření reakční doby"
ask log "$log"
ask focus 30 "$MAIN"
main=$reply
check "KWin offers wp_fractional_scale_manager_v1" offers_fractional "$log"
fractional_scale "$log" || true
# Until the dice are on the screen as drawn at this scale, each picture of it looked at once.
deadline=$((SECONDS + 15))
screen
until try scaled 0 "$scale" >"$work/why"; do
  [ $SECONDS -lt $deadline ] || fail "after 15 s: $(cat "$work/why")"
  sleep 0.1
  screen
done
check_dice
check "$MAIN: not resampled" unresampled "$MAIN" "$log" "$main"
ask size 5 "$MAIN"
read -r ww wh _ <<<"$reply"
echo "     window size ${ww}x$wh"
shot main
# The file chooser, by keys: Tab to "Procházet" from "Nové měření".
for k in Tab Tab Tab space; do ask key $k; done
CHOOSER="Uložit jako"
ask focus 30 "$CHOOSER"
chooser=$reply
# Its first picture may still be on its way: the one KWin shows once Qt has committed.
deadline=$((SECONDS + 10))
until unresampled "$CHOOSER" "$log" "$chooser" >/dev/null; do
  [ $SECONDS -lt $deadline ] || break
  sleep 0.1
done
check "$CHOOSER: not resampled" unresampled "$CHOOSER" "$log" "$chooser"
if [ -n "$shots" ]; then
  screen
  shot chooser
fi
ask key Escape
ask gone 10 "$CHOOSER"
[ "$failed" -eq 0 ] || fail "$failed failed (scale $scale)"
echo "passed (scale $scale)"
