#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `zorvan --casovani` on each kind of desktop: the route it names and its verdict, and that it
# ends at once with 0.
# Usage: e2e_casovani.sh ZORVAN
set -euo pipefail
zorvan=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/e2e/xvfb.sh"
e2e_init
e2e_extra_cleanup() { stop_compositors; }


failures=0
# One case: a label, the route expected, "true", "some" (true but for some late onsets) or "late"
# for the verdict.
check() {
  local label=$1 route=$2 verdict=$3 out status=0
  out=$(timeout 20 "$zorvan" --casovani 2>"$work/stderr") || status=$?
  echo "--- $label"
  echo "$out"
  local why=""
  [ $status -eq 0 ] || why="exit status $status"
  grep -q "^cesta: $route:" <<<"$out" || why="$why; route not $route"
  case $verdict in
    true) grep -qx 'verdikt: časy jsou pravdivé zhruba na milisekundu' <<<"$out" ||
      why="$why; verdict not true" ;;
    some) grep -q '^verdikt: časy jsou pravdivé zhruba na milisekundu, ale některé začátky mohou být pozdě až o [0-9]* ms' <<<"$out" ||
      why="$why; verdict not true-but-some-late" ;;
    late) grep -q '^verdikt: začátky mohou být pozdě až o [0-9]* ms' <<<"$out" || why="$why; verdict not late" ;;
  esac
  for key in displej kompozitor 'razítka vstupu' obnova; do
    grep -q "^$key: " <<<"$out" || why="$why; no $key"
  done
  # Where a compositor's word times the throws: what a window it does not show does to them.
  case $route in
    frame-drawn | damage) grep -q '^skryté okno: .*čas po překreslení' <<<"$out" ||
      why="$why; no word on a hidden window" ;;
  esac
  if [ -n "$why" ]; then
    echo "FAIL $label: ${why#; }"
    cat "$work/stderr"
    failures=$((failures + 1))
  fi
}

start_xvfb_glx || { echo "FAIL: Xvfb"; exit 1; }
check "bare Xvfb" round-trip true
start_compositor mutter || { echo "FAIL: mutter --x11"; exit 1; }
check "Xvfb + mutter --x11" frame-drawn true
stop_compositors
wait_for_cm 10 none || { echo "FAIL: mutter left _NET_WM_CM_S0 owned"; exit 1; }
start_compositor picom || { echo "FAIL: picom"; exit 1; }
check "Xvfb + picom" "${ZORVAN_PICOM_ROUTE:-damage}" "${ZORVAN_PICOM_VERDICT:-true}"
stop_compositors
kill "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=""

# Headless GNOME, and headless KWin where it is installed (Debian 13's Plasma 6): as a Wayland
# client, and as an X11 client of its Xwayland. KWin answers no frames of an X11 client.
cases=5
session_case() {
  local session=$1 label=$2 route=$3 verdict=$4
  shift 4
  "$root/scripts/session/$session.sh" --xwayland bash -c "$(declare -f check); zorvan=$zorvan; \
    work=$work; failures=0; $*; check '$label' '$route' '$verdict'; exit \$failures" ||
    failures=$((failures + 1))
}
session_case wayland "headless mutter, Wayland" wp_presentation true \
  "unset DISPLAY; export QT_QPA_PLATFORM=wayland"
session_case wayland "headless mutter, Xwayland" frame-drawn some "export QT_QPA_PLATFORM=xcb"
if command -v kwin_wayland >/dev/null; then
  cases=7
  session_case kwin "headless KWin, Wayland" wp_presentation true \
    "unset DISPLAY; export QT_QPA_PLATFORM=wayland"
  session_case kwin "headless KWin, Xwayland" none late "export QT_QPA_PLATFORM=xcb"
fi

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "$cases passed, 0 failed"
