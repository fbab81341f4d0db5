#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How often Qt 6.4.2's frame-callback race aborts a program as its windows hide, with Zorvan's
# guard and without: tests/e2e/hide_loop (WINDOWS windows at a time that repaint until they
# hide) run again and again on private mutter sessions side by side, each run restarted after an
# abort, until each session has seen HIDES hides in each mode. Prints per mode the hides, the
# aborts in wl_proxy_unref, other failures, and how long a hide took: median, 99th percentile,
# longest, and how many took the guard's whole wait of 100 ms or more. A measurement to run by
# hand (minutes): the abort is rare.
# Usage: bench/hide_race.sh [--hide-loop BIN] [HIDES [SESSIONS [WINDOWS]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
loop=$root/build/debug/tests/e2e/hide_loop
[ "${1:-}" = --hide-loop ] && { loop=$(realpath "$2"); shift 2; }
share=false
[ "${1:-}" = --share ] && { share=true; shift; }
hides=${1:-10000}
sessions=${2:-4}
windows=${3:-4}
[ -x "$loop" ] || { echo "no $loop: build the debug preset, or give --hide-loop" >&2; exit 2; }

# One session's share in one mode: "HIDES ABORTS OTHER" on its last line, the time of each hide
# in ms in the file $times.
share() { # share MODE-ARGS...
  local done=0 aborts=0 other=0 out err status n
  out=$(mktemp) err=$(mktemp)
  : >"$times"
  while [ "$done" -lt "$hides" ]; do
    status=0
    QT_QPA_PLATFORM=wayland "$loop" "$@" $((hides - done)) "$windows" >"$out" 2>"$err" || status=$?
    n=$(grep -c '^hidden ' "$out" || true)
    awk '$1 == "hidden" {print $3}' "$out" >>"$times"
    done=$((done + n))
    if [ "$status" -ne 0 ]; then
      if grep -q 'wl_proxy_unref: Assertion' "$err"; then
        aborts=$((aborts + 1))
      else
        other=$((other + 1))
        tail -3 "$err" >&2
        # A run that cannot start would loop for ever.
        [ "$n" -gt 0 ] || break
      fi
    fi
  done
  rm -f "$out" "$err"
  echo "$done $aborts $other"
}
if $share; then # inside a session: --share HIDES WINDOWS TIMES [--no-guard]
  windows=$2 times=$3
  share "${@:4}"
  exit
fi

printf 'mode,hides,aborts,other failures,hide ms median,hide ms 99th percentile,hide ms max,hides of 100 ms or more\n'
for mode in no-guard guard; do
  args=()
  [ $mode = no-guard ] && args=(--no-guard)
  results=$(mktemp -d)
  pids=()
  for ((i = 0; i < sessions; i++)); do
    "$root/scripts/session/wayland.sh" "$0" --hide-loop "$loop" --share "$hides" "$windows" \
      "$results/$i.times" "${args[@]}" >"$results/$i" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
  counts=$(for ((i = 0; i < sessions; i++)); do tail -n1 "$results/$i"; done |
    awk '{h += $1; a += $2; o += $3} END {printf "%d,%d,%d", h, a, o}')
  spread=$(sort -n "$results"/*.times | awk '{v[NR] = $1; if ($1 >= 100) n++} END {
    p = int(NR * 0.99); if (p < 1) p = 1
    printf "%.2f,%.2f,%.2f,%d", v[int((NR + 1) / 2)], v[p], v[NR], n}')
  echo "$mode,$counts,$spread"
  rm -rf "$results"
done
