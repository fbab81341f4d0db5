#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Limits and a bad environment:
# - a file size limit (ulimit -f) reached mid-measurement: the write error box once, whole
#   lines in the file, and the program goes on to its normal end, not killed by SIGXFSZ;
# - too few descriptors (ulimit -n 9 to 11), threads (ulimit -u short of the need the line
#   names) or memory (ulimit -v 100000), for an ordinary user: one line on stderr that names the
#   limit, and status 1, within a deadline, never a frozen window;
# - threads enough (ulimit -u of that need and one more): the file chooser and the About box
#   during a measurement into a file, a confirmation after them, and the normal end;
# - WAYLAND_SOCKET that is no open socket, a QT_QPA_PLATFORM that Qt has no plugin for: the
#   no-display line that names it, or the display that works; never Qt's abort.
# Usage: e2e_meze.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/steps.sh"
e2e_init
start_xvfb
passed=0

echo "== a file size limit reached during a measurement"
zorvan="$work/zorvan-omezeny"
# bash counts the limit in KiB, sh in 512-byte blocks.
printf '#!/bin/bash\nulimit -f 1\nexec "%s" "$@"\n' "$1" >"$zorvan"
chmod +x "$zorvan"
start_zorvan || fail "no window"
results="$work/omezeny.txt"
measure_into "$results"
chyba="Chyba při zápisu souboru"
# Each key a line, until a line no longer fits in the 1024 bytes.
zapsano_nebo_chyba() {
  kill -0 "$zpid" 2>/dev/null || { wait "$zpid" || fail "Zorvan ended with status $? at line $(attempt_lines "$results")" >&2; }
  more_lines_than "$results" "$1" || window_shown "$chyba"
}
for i in $(seq 120); do
  n=$(attempt_lines "$results")
  press p
  await 10 "attempt line $((n + 1)) or the write error box" zapsano_nebo_chyba "$n"
  window_shown "$chyba" && break
done
window_shown "$chyba" || fail "no write error box after $i confirmations"
size=$(stat -c %s "$results")
lines=$(attempt_lines "$results")
echo "write error box at confirmation $i; $lines whole lines, $size bytes"
[ "$size" -le 1024 ] && [ "$lines" -ge 50 ] && [ "$(wc -l <"$results")" -eq "$lines" ] ||
  fail "lines lost or cut before the limit"
[ "$(tail -c 2 "$results" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the file ends in a cut line"
"$pom" close "$(visible_window "$chyba")"
await 5 "the write error box to close" window_not_shown "$chyba"
cp "$results" "$work/pred.txt"
# The summary does not fit either: tried, taken back, and no second box.
stop_and_close "$chyba"
echo "exit status $status"
[ "$status" -eq 0 ] || fail "exit status $status"
cmp "$results" "$work/pred.txt" || fail "the file changed at the stop"
zorvan=$1
passed=$((passed + 1))

# Only the standard three go in, whatever the test was started with: a descriptor inherited
# more would take one of the few that the limit leaves.
close_inherited() {
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || eval "exec $fd>&-"
  done
}
# The limits bind an ordinary user: root is let past the one on processes (ulimit -u), which
# counts every thread of the user's. A user id of this run's own, that no other process has.
uid=$((100000000 + (RANDOM << 15 | RANDOM)))
chmod 711 "$work"
install -d -o "$uid" -g "$uid" -m 700 "$work/u" "$work/u/run"
as_user=(env HOME="$work/u" XDG_RUNTIME_DIR="$work/u/run"
  setpriv --reuid="$uid" --regid="$uid" --clear-groups --)
# The threads of that user's now, which its limit counts beside Zorvan's.
user_threads() { ps -L -u "$uid" --no-headers 2>/dev/null | wc -l; }
# ulimit -u N for Zorvan: N threads more than the user has.
threads_limit() { echo $(($(user_threads) + $1)); }
# LeakSanitizer's look at the end is a thread of its own, which that limit would refuse.
threads_env=(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

# One line from Zorvan on stderr that names the limit, and status 1, under the limit "$@" as that
# user, within 20 s. Under ASan the sanitizer's table of suppressions used would be lines of its
# own.
jedna_radka() {
  local status=0 limit=("$@") extra=()
  [ "$1" = -u ] && limit=(-u "$(threads_limit "$2")") extra=("${threads_env[@]}")
  (close_inherited && ulimit "${limit[@]}" &&
    LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0 exec timeout -s KILL 20 \
      "${as_user[@]}" env "${extra[@]}" "$zorvan") >"$work/out" 2>"$work/err" || status=$?
  echo "ulimit $*: exit status $status; stderr: $(cat "$work/err")"
  [ "$status" -ne 137 ] || fail "ulimit $*: still running after 20 s"
  [ "$status" -eq 1 ] || fail "ulimit $*: exit status $status, not 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^zorvan: ' "$work/err" ||
    fail "ulimit $*: not one line from Zorvan"
  grep -qF "ulimit $1" "$work/err" || fail "ulimit $*: the line does not name ulimit $1"
  passed=$((passed + 1))
}
echo "== too few descriptors"
for n in 9 10 11; do jedna_radka -n "$n"; done

# Under ulimit -u $1 as that user, from the start to the end: a measurement into a file, the file
# chooser over it (Qt paints on a pool of threads), the About box, a confirmation's line after
# them, and status 0.
enough_threads() {
  local limit results="$work/u/vlakna-$1.txt" chooser about
  limit=$(threads_limit "$1")
  printf '#!/bin/bash\nulimit -u %d || exit 99\nexec %s %s %q "$@"\n' "$limit" "${as_user[*]@Q}" \
    "env ${threads_env[*]@Q}" "$zorvan" >"$work/zorvan-vlakna"
  chmod +x "$work/zorvan-vlakna"
  local zorvan="$work/zorvan-vlakna"
  start_zorvan || fail "ulimit -u $1: no window"
  measure_into "$results"
  click_browse
  find_window chooser "Uložit jako|Save As"
  wait_ready "$chooser" "the file chooser"
  # As large as the screen, for fills that Qt splits among as many threads as its pool has.
  xdotool windowmove "$chooser" 0 0 windowsize "$chooser" 1280 1024
  await 10 "the file chooser painted at the screen's size" painted_at "$chooser" 1200 500
  local peak
  peak=$(ps -o nlwp= -p "$zpid")
  xdotool key Escape
  window_gone "$chooser" "the file chooser"
  menu_command 2 1
  find_window about "O programu"
  wait_ready "$about" "the About box"
  "$pom" close "$about"
  window_gone "$about" "the About box"
  confirm_line "$results"
  stop_and_close ""
  echo "ulimit -u $1 ($limit with the user's others): $peak threads with the file chooser open; exit status $status"
  [ "$status" -eq 0 ] || fail "ulimit -u $1: exit status $status"
  [ -s "$results" ] || fail "ulimit -u $1: no results file"
  ! grep -F "Thread creation error" "$work/zorvan.log" || fail "ulimit -u $1: Qt was refused a thread"
  passed=$((passed + 1))
}
painted_at() { [ "$("$pom" pixel "$1" "$2" "$3")" != "0 0 0" ]; }
echo "== threads: too few, and the need the line names"
jedna_radka -u 1
need=$(sed -n 's/.*ulimit -u.*potřebuje \([0-9]*\).*/\1/p' "$work/err")
[ -n "$need" ] || fail "the line names no need of threads"
for n in $(printf '%s\n' 2 4 8 9 10 11 $((need - 1)) "$need" $((need + 1)) | sort -nu); do
  if [ "$n" -lt "$need" ]; then jedna_radka -u "$n"; else enough_threads "$n"; fi
done
echo "== too little memory"
# AddressSanitizer reserves its shadow memory first, far beyond any such limit. (grep reads
# all of ldd's output: a grep -q gone early would fail ldd, and the pipe with it.)
if ldd "$zorvan" | grep libasan >/dev/null; then
  echo "skipped: this build runs under AddressSanitizer"
else
  jedna_radka -v 100000
fi

echo "== a bad WAYLAND_SOCKET or QT_QPA_PLATFORM, no display"
mkdir "$work/run"
chmod 700 "$work/run"
bez_displeje() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/run" "$@" \
    timeout -s KILL 20 "$zorvan" >"$work/out" 2>"$work/err" || status=$?
  echo "$*: exit status $status; stderr: $(cat "$work/err")"
  [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'DISPLAY' "$work/err" || fail "$*: not the one line"
  grep -qF "${1#*=}" "$work/err" || fail "$*: the line does not name it"
  passed=$((passed + 1))
}
# Descriptor 7 open on a plain file: open, but no socket.
exec 7<"$0"
for bad in WAYLAND_SOCKET=garbage WAYLAND_SOCKET=99 WAYLAND_SOCKET=7 QT_QPA_PLATFORM=garbage; do
  bez_displeje "$bad"
done

echo "== a bad WAYLAND_SOCKET or QT_QPA_PLATFORM, an X display"
# As in a Wayland session, where Qt would try Wayland first.
for bad in WAYLAND_SOCKET=garbage WAYLAND_SOCKET=7 QT_QPA_PLATFORM=garbage "QT_QPA_PLATFORM=garbage;xcb"; do
  if [[ $bad == WAYLAND_SOCKET=* ]]; then
    QT_QPA_PLATFORM="" XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/run" WAYLAND_SOCKET="${bad#*=}" \
      start_zorvan || fail "$bad: no window on the X display"
  else
    QT_QPA_PLATFORM="${bad#*=}" start_zorvan || fail "$bad: no window on the X display"
  fi
  close_and_wait
  echo "$bad: a window on $DISPLAY, exit status $status; stderr: $(grep -v XDG_RUNTIME "$work/zorvan.log" | head -c 300)"
  [ "$status" -eq 0 ] || fail "$bad: exit status $status"
  passed=$((passed + 1))
done
exec 7<&-

echo "$passed passed, 0 failed"
