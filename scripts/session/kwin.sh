#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command inside a private KDE Plasma compositor session: its own XDG_RUNTIME_DIR,
# session bus, configuration folders, PipeWire with WirePlumber, and KWin headless
# (kwin_wayland --virtual) with one 1280x1024 output at 60 Hz (in logical pixels: at a scale S,
# 1280·S x 1024·S of its own). Nothing of the caller's desktop is touched, and everything started
# here ends with it.
#   scripts/session/kwin.sh [--keep-logs DIR] [--xwayland] [--xvfb] [--scale S] COMMAND [ARG...]
# The command sees WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS,
# ZORVAN_SESSION_LOGS (the folder of the session's logs while it runs) and
# ZORVAN_COMPOSITOR=kwin; its exit status is the script's. With --xwayland, KWin also runs
# Xwayland and the command sees its DISPLAY. With --xvfb, KWin paints its output
# into a window of a private Xvfb instead (its X11 windowed backend), whose display the command
# sees as ZORVAN_KWIN_SCREEN: KWin casts and photographs its screen only when it composites with
# OpenGL, which it does only on a GPU's render node, and then the X server's picture of that
# window is what KWin shows.
# KWin lets only clients its desktop files name use its fake input and screen cast; this session
# is the tests' own, so every client of it may (KWIN_WAYLAND_NO_PERMISSION_CHECKS).
set -euo pipefail
logs=
x11=()
backend=(--virtual)
scale=1
while [ $# -gt 0 ]; do
  case $1 in
    --keep-logs) logs=$2; shift 2 ;;
    --xwayland) x11=(--xwayland); shift ;;
    --xvfb) backend=(); shift ;;
    --scale) scale=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--keep-logs DIR] [--xwayland] [--xvfb] [--scale S] COMMAND [ARG...]" >&2; exit 2; }
for p in kwin_wayland pipewire wireplumber dbus-daemon dbus-send; do
  command -v $p >/dev/null || { echo "kwin-session: $p is missing (scripts/setup-debian.sh test 13)" >&2; exit 2; }
done

. "$(dirname "$0")/common.sh"
session_begin kwin
# KWin's settings and caches start empty, as on a new user's first login.
export XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
export XDG_STATE_HOME=$tmp/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
export NO_AT_BRIDGE=1
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR QT_QPA_PLATFORM

session_bus_and_pipewire

if [ ${#backend[@]} -eq 0 ]; then
  command -v Xvfb >/dev/null || fail "Xvfb is missing"
  # Room for the output's window at its own resolution.
  screen=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", int(1280 * s + 0.999), int(1024 * s + 0.999) }')
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$tmp/xvfb.display" \
    >"$tmp/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 30 test -s "$tmp/xvfb.display" || fail "Xvfb named no display"
  export ZORVAN_KWIN_SCREEN=:$(head -1 "$tmp/xvfb.display")
  backend=(--x11-display "$ZORVAN_KWIN_SCREEN")
fi

if [ "$scale" != 1 ]; then
  # KWin gives an output its scale from its stored settings, else from the screen's size in mm,
  # which a window or a virtual output lacks: 1, whatever --scale says (that sizes the window).
  # An output without EDID matches the first stored one without; the name only makes it count.
  cat >"$XDG_CONFIG_HOME/kwinoutputconfig.json" <<EOF
[{"name": "outputs", "data": [{"connectorName": "X11-0", "scale": $scale}]},
 {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true,
   "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]
EOF
fi
export WAYLAND_DISPLAY=zorvan-kwin-$$
# KWin makes its X socket there but not the folder, which a fresh /tmp lacks.
[ ${#x11[@]} -eq 0 ] || [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 kwin_wayland "${backend[@]}" --no-lockscreen \
  --socket "$WAYLAND_DISPLAY" --width 1280 --height 1024 --scale "$scale" \
  "${x11[@]}" >"$tmp/kwin.log" 2>&1 &
kpid=$!
pids+=($kpid)
wait_for 30 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "KWin did not start"
# Its scripting interface is on the bus once the workspace is up.
wait_for 30 has_name org.kde.KWin || fail "KWin is not on the bus"

if [ ${#x11[@]} -gt 0 ]; then
  # KWin picks a free display; the lock file of its socket holds KWin's own PID.
  xlock() {
    local f
    for f in /tmp/.X*-lock; do
      [ "$(tr -d ' \n' <"$f" 2>/dev/null)" = "$kpid" ] && { echo "$f"; return 0; }
    done
    return 1
  }
  wait_for 20 xlock || fail "KWin started no Xwayland"
  n=$(xlock)
  n=${n#/tmp/.X}
  export DISPLAY=:${n%-lock}
fi

export ZORVAN_SESSION_LOGS=$tmp ZORVAN_COMPOSITOR=kwin
set +e
"$@"
status=$?
set -e
exit $status
