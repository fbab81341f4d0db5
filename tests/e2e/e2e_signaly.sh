#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real binary ended from outside: SIGTERM, SIGINT and SIGHUP during a measurement leave the
# file with its summary and end the program as the signal does; so do SIGABRT and SIGSEGV, which
# kill it at once, and signals sent together leave one summary; SIGTERM when idle just ends it;
# a display that goes away mid-measurement still leaves the summary; a closed output pipe is
# no death.
# Usage: e2e_signaly.sh ZORVAN XHELPER
set -euo pipefail
pom=$2
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
# As from a terminal: a shell starts its background jobs with SIGINT ignored.
zorvan="$work/zorvan-spust"
printf '#!/bin/sh\nexec env --default-signal "%s" "$@"\n' "$1" >"$zorvan"
chmod +x "$zorvan"

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'
# SIGABRT and SIGSEGV dump core: not into the build tree. The sanitizers' own report of a
# SIGSEGV would stand in for the death by it.
ulimit -c 0
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"

# The file holds $2 attempts and a summary that counts them.
check_file() {
  cat -A "$1" | sed 's/^/  /'
  [ "$(grep -caE "$attempt" "$1")" -eq "$2" ] || fail "not $2 attempt lines"
  [ "$(wc -l <"$1")" -eq $(($2 + 5)) ] || fail "no summary"
  sed -n "$(($2 + 1))p" "$1" | grep -qa '^Min:' || fail "summary not after the attempts"
  tail -2 "$1" | tr -d '\r' | awk -F'\t' '{ s += $2 } END { exit s != '"$2"' }' ||
    fail "the summary does not count the attempts"
}

# Ends when Zorvan ($zpid) has, within 10 s of what the test did to it ($1); sets $status.
ended_after() { wait_exit 10 "$1"; }

passed=0
# The signals, sent one right after the other; the program ends by one of them.
while read -r sigs; do
  echo "== SIG${sigs// /, SIG} during a measurement"
  results="$work/${sigs// /-}.txt"
  start_zorvan
  start_measurement "$results"
  for _ in 1 2 3; do confirm; done
  expected=""
  for sig in $sigs; do
    # The first may have ended it already.
    kill -s "$sig" "$zpid" 2>/dev/null || [ -n "$expected" ] || fail "no Zorvan to send SIG$sig"
    expected+=" $((128 + $(kill -l "$sig")))"
  done
  ended_after "SIG${sigs// /, SIG}"
  echo "exit status $status"
  [[ " $expected " == *" $status "* ]] || fail "exit status $status, not one of$expected"
  check_file "$results" 3
  passed=$((passed + 1))
done <<'EOF'
TERM
INT
HUP
ABRT
SEGV
TERM ABRT
ABRT TERM
SEGV ABRT
ABRT ABRT
EOF

echo "== SIGTERM when idle"
start_zorvan
kill -s TERM "$zpid"
ended_after "SIGTERM"
echo "exit status $status"
[ "$status" -eq 143 ] || fail "exit status $status, not 143"
passed=$((passed + 1))

echo "== output into a pipe nobody reads"
# Qt's plugin messages go to a reader that is gone: write errors, not SIGPIPE.
(
  QT_DEBUG_PLUGINS=1 "$zorvan" 2>&1 | true
  echo "${PIPESTATUS[0]}" >"$work/roura.status"
) &
# The subshell ends with Zorvan: a death by the pipe shows as Zorvan ending during a wait.
zpid=$!
find_window win "$main_title" 30
take_focus "$win"
wait_ready "$win" "the main window"
"$pom" close "$win"
ended_after "the close request"
echo "exit status $(cat "$work/roura.status")"
[ "$(cat "$work/roura.status")" -eq 0 ] || fail "exit status $(cat "$work/roura.status")"
passed=$((passed + 1))

echo "== the display goes away during a measurement"
results="$work/displej.txt"
start_zorvan
start_measurement "$results"
for _ in 1 2; do confirm; done
end_pids "$xpid"
xpid=""
ended_after "its display ended"
echo "exit status $status: $(head -c 200 "$work/zorvan.log")"
[ "$status" -eq 1 ] || fail "exit status $status"
check_file "$results" 2
passed=$((passed + 1))

echo "$passed passed, 0 failed"
