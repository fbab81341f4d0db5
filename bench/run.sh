#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the timing benchmark on a private Xvfb: the floor client, then Zorvan, and prints the
# table. Usage:
#   bench/run.sh [--zorvan BIN] [--out CSV] [--long] [--smoke] [--bench BIN] [--floor BIN]
#                [-- driver options, see zorvan-bench --help]
# --long runs 200 triples in every run (Zorvan's own pace makes that about 50 minutes);
# --smoke drives the floor client for 5 triples only (used by CTest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zorvan=$root/build/release/src/ui/zorvan
bench=$root/build/release/bench/zorvan-bench
floor=$root/build/release/bench/zorvan-floor
out=$root/bench/results/latest.csv
mode=default
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --zorvan) zorvan=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --bench) bench=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --long) mode=long; shift ;;
    --smoke) mode=smoke; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

# Run by hand: a fresh machine gets Xvfb and the X11 libraries the driver is built with, and
# the release build is brought up to date so that the figures are the current code's. The
# smoke test (CTest) is handed its binaries and installs nothing.
if [ $mode != smoke ]; then
  "$root/scripts/setup-debian.sh" test
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
fi
mkdir -p "$(dirname "$out")"

# A display of our own, started as the end-to-end tests start theirs.
. "$root/tests/e2e/xvfb.sh"
e2e_init
start_xvfb 1280x1024x24 >&2 || { echo "run.sh: Xvfb did not start" >&2; exit 1; }

case $mode in
  smoke) args=(--floor "$floor" --floor-triples 5 --idle-seconds 0) ;;
  long) args=(--floor "$floor" --zorvan "$zorvan" --floor-triples 200 --triples 200
              --seconds 100000 --fast-triples 200 --fast-seconds 100000) ;;
  *) args=(--floor "$floor" --zorvan "$zorvan") ;;
esac
echo "display $DISPLAY, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs" >&2
before=$(stat -c %Y "$out" 2>/dev/null || echo 0)
"$bench" "${args[@]}" --csv "$out" "${extra[@]}"
# A soak prints its figures and writes no table.
[ "$(stat -c %Y "$out" 2>/dev/null || echo 0)" != "$before" ] && echo "written $out" >&2 || true
