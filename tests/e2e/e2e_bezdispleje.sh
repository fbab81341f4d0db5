#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started where no display answers: one line that says so and how to run it, status 1, no
# abort and no core file; so too, within seconds, where a Wayland or an X socket takes the
# connection and never answers, for the window and for --casovani. Asked for Wayland with no
# compositor but an X display: the X display.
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
tag=""
# no_display [VAR=VALUE...] [-- ARG...]: without a display, DISPLAY, the Wayland socket and the
# platform as the case gives them, and Zorvan's arguments after --.
no_display() {
  local status=0 vars=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    vars+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  (cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$work/run" \
    "${vars[@]}" timeout 20 "$zorvan" "$@" </dev/null >"$work/out$tag" 2>"$work/err$tag") || status=$?
  echo "exit status $status; stderr: $(cat "$work/err$tag")"
  [ "$status" -ne 124 ] || fail "still waiting after 20 s"
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  [ "$(wc -l <"$work/err$tag")" -eq 1 ] || fail "not one line on stderr"
  grep -q 'DISPLAY' "$work/err$tag" || fail "no word of how to run it"
  [ -z "$(ls -A "$work/cwd")" ] || fail "left $(ls -A "$work/cwd")"
  passed=$((passed + 1))
}

echo "== no DISPLAY, no Wayland socket"
no_display
echo "== QT_QPA_PLATFORM=wayland, no compositor, no X"
no_display QT_QPA_PLATFORM=wayland
echo "== QT_QPA_PLATFORM=xcb, DISPLAY of no server"
no_display QT_QPA_PLATFORM=xcb DISPLAY=:4321

# A server that takes every connection and never answers: on the Unix socket $1, or with $1 x11
# on an X display number free here (its abstract socket, where xcb looks first); it writes the
# socket or the display into $2 once it listens.
silent_server() {
  python3 - "$1" "$2" <<'EOF' &
import os, random, socket, sys
where, ready = sys.argv[1:]
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
if where == "x11":
    n = random.randrange(2000, 60000)
    while True:
        try:
            s.bind("\0/tmp/.X11-unix/X%d" % n)
            break
        except OSError:
            n += 1
    where = ":%d" % n
else:
    s.bind(where)
s.listen(64)
with open(ready + ".tmp", "w") as f:
    f.write(where)
os.rename(ready + ".tmp", ready)
taken = []
while True:
    taken.append(s.accept()[0])
EOF
  e2e_pids="$e2e_pids $!"
  await 10 "a silent server on $1" test -s "$2"
}
echo "== a socket that takes the connection and never answers"
silent_server "$work/run/silent" "$work/silent-wayland"
silent_server x11 "$work/silent-x11"
silent_x=$(cat "$work/silent-x11")
# Each case waits its seconds for an answer: all of them at once, each with files of its own.
cases=() pids=()
while read -r what vars; do
  for args in "" --casovani; do
    cases+=("$what, zorvan $args")
    # shellcheck disable=SC2086
    (tag=.${#cases[@]} && no_display $vars -- $args) >"$work/case.${#cases[@]}" 2>&1 &
    pids+=($!)
  done
done <<EOF
Wayland QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=silent
X11 QT_QPA_PLATFORM=xcb DISPLAY=$silent_x
both WAYLAND_DISPLAY=silent DISPLAY=$silent_x
EOF
for i in "${!cases[@]}"; do
  status=0
  wait "${pids[i]}" || status=$?
  echo "-- ${cases[i]}"
  cat "$work/case.$((i + 1))"
  [ "$status" -eq 0 ] || fail "${cases[i]}: see above"
  passed=$((passed + 1))
done

echo "== QT_QPA_PLATFORM=wayland, no compositor, an X display"
start_xvfb
export QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/run"
start_zorvan
echo "window on $DISPLAY, dice $("$pom" dice "$win" "$top")"
close_and_wait
[ "$status" -eq 0 ] || fail "exit status $status"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
