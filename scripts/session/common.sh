# SPDX-License-Identifier: MIT
# What the private Wayland sessions (wayland.sh, kwin.sh) share, sourced by each: a folder of
# their own whose logs go to $logs (when set) at the end, the processes they start ($pids)
# ended last first, a runtime folder of their own, and a session bus, PipeWire and WirePlumber.

session_begin() {  # NAME: how the session's messages begin and its folder is named
  session_name=$1
  tmp=$(mktemp -d "/tmp/zorvan-$1.XXXXXX")
  pids=()
  trap session_cleanup EXIT
  trap 'exit 130' INT TERM
  export XDG_RUNTIME_DIR=$tmp/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

session_cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [ -n "$logs" ]; then
    mkdir -p "$logs"
    cp "$tmp"/*.log "$logs"/ 2>/dev/null || true
  fi
  rm -rf "$tmp"
}

fail() {
  echo "$session_name-session: $1" >&2
  for f in "$tmp"/*.log; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }
  done
  exit 1
}

wait_for() {  # seconds, then a command that succeeds once ready
  local n=$(($1 * 20))
  shift
  while [ $n -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
    n=$((n - 1))
  done
  return 1
}

has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

session_bus_and_pipewire() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    >"$tmp/dbus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  wait_for 10 dbus-send --session --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetId || fail "the session bus did not start"
  pipewire >"$tmp/pipewire.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "pipewire did not start"
  wireplumber >"$tmp/wireplumber.log" 2>&1 &
  pids+=($!)
}
