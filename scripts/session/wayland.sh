#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command inside a private GNOME compositor session: its own XDG_RUNTIME_DIR, session
# bus, PipeWire with WirePlumber, and mutter headless with one 1280x1024 monitor at 60 Hz (or
# WxH, at a scale S: fractional ones through mutter's scaled framebuffers).
# Nothing of the caller's desktop is touched, and everything started here ends with it.
#   scripts/session/wayland.sh [--keep-logs DIR] [--xwayland] [--monitor WxH] [--scale S]
#                              COMMAND [ARG...]
# The command sees WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS, and
# ZORVAN_SESSION_LOGS, the folder of the session's logs while it runs; its exit status is the
# script's. Logs of the session go to DIR when given. The tests and the bench both start their
# compositor here. With --xwayland, mutter also runs Xwayland and the command sees its DISPLAY.
set -euo pipefail
logs=
x11=--no-x11
monitor=1280x1024
scale=
while [ $# -gt 0 ]; do
  case $1 in
    --keep-logs) logs=$2; shift 2 ;;
    --monitor) monitor=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --xwayland) x11=; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--keep-logs DIR] [--xwayland] [--monitor WxH] [--scale S] COMMAND [ARG...]" >&2; exit 2; }
tools=(mutter pipewire wireplumber dbus-daemon dbus-send)
[ -n "$scale" ] && tools+=(gdbus glib-compile-schemas)
for p in "${tools[@]}"; do
  command -v $p >/dev/null || { echo "wayland-session: $p is missing (scripts/setup-debian.sh test)" >&2; exit 2; }
done

. "$(dirname "$0")/common.sh"
session_begin wayland
# The compositor's settings stay in memory, not in the user's dconf database.
export GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE=1
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR

session_bus_and_pipewire

if [ -n "$scale" ]; then
  # mutter offers scales between whole numbers only with this experimental feature; the
  # session's settings live in memory, so it goes in as the schema's default, beside the
  # caller's own.
  schemas=$tmp/schemas
  mkdir "$schemas"
  cp "${GSETTINGS_SCHEMA_DIR:-/usr/share/glib-2.0/schemas}"/*.xml "$schemas"/
  cp "${GSETTINGS_SCHEMA_DIR:-/usr/share/glib-2.0/schemas}"/*.override "$schemas"/ 2>/dev/null || true
  printf '[org.gnome.mutter]\nexperimental-features=["scale-monitor-framebuffer"]\n' \
    >"$schemas/98_zorvan_scale.gschema.override"
  glib-compile-schemas "$schemas" || fail "cannot compile the schemas"
  export GSETTINGS_SCHEMA_DIR=$schemas
fi

# Xwayland's sockets go there: a system makes it at boot (systemd-tmpfiles), and mutter 48, unlike
# 43, refuses to start Xwayland without it.
if [ -z "$x11" ] && [ ! -d /tmp/.X11-unix ]; then
  mkdir -p /tmp/.X11-unix 2>/dev/null && chmod 1777 /tmp/.X11-unix ||
    fail "there is no /tmp/.X11-unix for Xwayland's sockets, and it cannot be made"
fi

export WAYLAND_DISPLAY=zorvan-$$
mutter --headless --virtual-monitor "$monitor@60" --wayland $x11 \
  --wayland-display "$WAYLAND_DISPLAY" >"$tmp/mutter.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "mutter did not start"
wait_for 20 has_name org.gnome.Mutter.ScreenCast || fail "mutter's screen cast is not on the bus"
wait_for 20 has_name org.gnome.Mutter.RemoteDesktop || fail "mutter's remote desktop is not on the bus"

display_config() { # METHOD [ARG...]
  gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
    --object-path /org/gnome/Mutter/DisplayConfig --method "org.gnome.Mutter.DisplayConfig.$@"
}
if [ -n "$scale" ]; then
  wait_for 20 display_config GetCurrentState || fail "mutter's display configuration is not on the bus"
  state=$(display_config GetCurrentState)
  serial=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state")
  # The mode and the scales it supports: mutter takes only one of those, as it gives them.
  mode=$(grep -o "('$monitor@[0-9.]*', $(tr x , <<<"$monitor" | sed 's/,/, /'), [0-9.]*, [0-9.]*, \[[^]]*\]" <<<"$state" | head -1)
  [ -n "$mode" ] || fail "no mode $monitor in mutter's state: $state"
  id=$(sed "s/^(\('[^']*'\).*/\1/" <<<"$mode")
  exact=$(sed 's/.*\[\(.*\)\]/\1/' <<<"$mode" | tr , '\n' |
    awk -v s="$scale" '{d = $1 - s; if (d < 0) d = -d; if (best == "" || d < bd) { best = $1; bd = d }}
      END { if (bd < 0.01) print best }')
  [ -n "$exact" ] || fail "mutter offers no scale $scale for $monitor: $mode"
  display_config ApplyMonitorsConfig "$serial" 1 \
    "[(0, 0, $exact, uint32 0, true, [('Meta-0', $id, @a{sv} {})])]" "@a{sv} {}" >/dev/null ||
    fail "mutter refused the scale $exact"
  scaled() { display_config GetCurrentState | grep -q "\[(0, 0, $exact,"; }
  wait_for 10 scaled || fail "mutter did not take the scale $exact"
fi

if [ -z "$x11" ]; then
  wait_for 20 grep -q 'Using public X11 display' "$tmp/mutter.log" || fail "mutter started no Xwayland"
  DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$tmp/mutter.log" | head -1)
  export DISPLAY
  # mutter lets in only the holders of its cookie.
  wait_for 10 compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" || fail "no Xwayland cookie"
  XAUTHORITY=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -1)
  export XAUTHORITY
fi

export ZORVAN_SESSION_LOGS=$tmp
set +e
"$@"
status=$?
set -e
exit $status
