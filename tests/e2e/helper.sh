# SPDX-License-Identifier: MIT
# Talking to the compositor's test helper (mutter_helper, kwin_helper), started by the test as the
# coprocess POM: one command a line, one answer a line ("ok …" or "error …"); check counts the
# failures it lets pass in $failed.

failed=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failed=$((failed + 1)); fi
}

# The helper's own waits end well before this one.
try() { # the answer in $reply; false, after saying why, when the helper gave an error
  echo "$*" >&"${POM[1]}"
  IFS= read -r -t 60 reply <&"${POM[0]}" || fail "the helper did not answer: $*"
  if [[ $reply != ok* ]]; then
    echo "     $* -> ${reply#error }"
    return 1
  fi
  reply=${reply#ok}
  reply=${reply# }
}
ask() { try "$@" || fail "$*"; }

# For the test's exit trap: at the end of its input the helper closes its sessions with the
# compositor; it is given 5 s.
stop_helper() {
  [ -n "${POM_PID:-}" ] || return 0
  # bash unsets POM_PID once the coprocess has ended, which may be during the wait.
  local pid=$POM_PID n=0
  [ -n "${POM[1]:-}" ] && eval "exec ${POM[1]}>&-"
  while kill -0 "$pid" 2>/dev/null && [ $n -lt 100 ]; do
    sleep 0.05
    n=$((n + 1))
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The test's folder $work and its end: Zorvan ($zpid), the test's other processes ($pids) and
# the helper stopped, the folder removed unless a failure kept it ($keep). fail says why, shows
# what the test's own logs function prints, and ends the test.
start_test() {
  work=$(mktemp -d)
  zpid="" pids="" keep=""
  trap cleanup EXIT
}
cleanup() {
  set +e
  local p
  for p in $zpid $pids; do kill "$p" 2>/dev/null; done
  stop_helper
  [ -n "$keep" ] || rm -rf "$work"
}
fail() {
  echo "FAIL: $*"
  logs
  exit 1
}

# A KWin test's logs: KWin's and Zorvan's ends, and its folder kept.
kwin_logs() {
  local f
  for f in "$ZORVAN_SESSION_LOGS/kwin.log" "$work/zorvan.log"; do
    echo "--- $f"
    grep -v '^\[' "$f" 2>/dev/null | tail -20 || true
  done
  keep=1
  echo "kept: $work"
}

until_true() { # until_true SECONDS WHAT TEST...: TEST true within SECONDS, else fail
  local deadline=$((SECONDS + $1))
  until "${@:3}"; do
    [ $SECONDS -lt $deadline ] || fail "no $2 in $1 s"
    sleep 0.05
  done
}

# Alt+F4, the compositor's close, then Zorvan's end within 20 s; its exit status in $status.
close_by_alt_f4() {
  ask down Alt_L
  ask key F4
  ask up Alt_L
  local deadline=$((SECONDS + 20))
  while kill -0 "$zpid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill -0 "$zpid" 2>/dev/null && fail "Zorvan did not end on Alt+F4"
  status=0
  wait "$zpid" || status=$?
  zpid=""
}
