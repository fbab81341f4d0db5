#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws every hit's reaction-time error from the bench's trials file: one column of points per
# display server or compositor and program (floor, Zorvan before, Zorvan), with its median and
# quartiles.
#   bench/plot.sh TRIALS.csv OUT.png
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TRIALS.csv OUT.png" >&2; exit 2; }
command -v gnuplot >/dev/null || { echo "plot.sh: gnuplot is missing (gnuplot-nox)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One series per stack (x11, wayland, or a compositing stack) and program, the stacks in the order
# they come, each as floor, before, after; the label names it on the x axis.
awk -F, -v dir="$tmp" '
  NR == 1 { next }
  {
    before = $1 ~ /-before$/
    stack = $1
    sub(/-before$/, "", stack)
    if (!(stack in place)) place[stack] = places++
    title = stack == "x11" ? "X11 (Xvfb)" : stack == "wayland" ? "Wayland (mutter)" : stack
    ms = $2
    sub(/^zorvan-/, "", ms)
    order = place[stack] * 100 + ($2 == "floor" ? 0 : before ? 10 : 20) + (ms + 0 == 750 ? 0 : 1)
    if (!(order in names)) {
      names[order] = title "\\n" \
                     ($2 == "floor" ? "floor" : (before ? "before" : "@") " " ms " ms")
      if (before) any_before = 1
    }
    ++count[order]
    print order, $3 > (dir "/points")
  }
  END {
    # The current build is "after" beside a build from before, else plain Zorvan.
    n = 0
    for (o = 0; o < places * 100; ++o)
      if (o in names) {
        sub(/@/, any_before ? "after" : "Zorvan", names[o])
        names[o] = names[o] "\\nn = " count[o]
        print o, n++, names[o] > (dir "/names")
      }
  }
' "$1"
[ -s "$tmp/points" ] || { echo "plot.sh: no trials in $1" >&2; exit 1; }
# Orders to positions on the x axis.
awk 'NR == FNR { pos[$1] = $2; next } { print pos[$1], $2 }' "$tmp/names" "$tmp/points" \
  >"$tmp/data"
# Quartiles, extremes and median of each series, for candlesticks.
sort -k1n -k2g "$tmp/data" | awk '
  function q(p,   h, l) { h = 1 + (n - 1) * p; l = int(h); return v[l] + (h - l) * (v[l + (l < n)] - v[l]) }
  function flush() { if (n) print cur, q(0.25), v[1], v[n], q(0.75), q(0.5) }
  NR == 1 || $1 != cur { flush(); cur = $1; n = 0 }
  { v[++n] = $2 }
  END { flush() }
' >"$tmp/boxes"
tics=$(sort -k2n "$tmp/names" | awk '{ $1 = ""; p = $2; $2 = ""; sub(/^ +/, ""); printf "%s\"%s\" %d", (NR > 1 ? ", " : ""), $0, p }')
count=$(wc -l <"$tmp/names")

gnuplot <<EOF
set terminal pngcairo size $((count > 8 ? 90 * count + 200 : 1100)),560 font "Liberation Sans,11"
set output "$2"
set title "Reaction-time error: recorded time minus the driver's delay from the presented frame"
set ylabel "error (ms)"
set grid ytics
set xrange [-0.6:$count - 0.4]
# Errors beyond 40 ms (a throw whose onset was lost) would flatten the rest: they fall outside.
set yrange [-40<*:*<40]
set xtics ($tics) nomirror
set key off
set style fill transparent solid 0.25 noborder
set bmargin 4
set boxwidth 0.4
set yzeroaxis
plot "$tmp/boxes" using 1:2:3:4:5 with candlesticks whiskerbars lc rgb "#c04020" lw 1.5, \
     "$tmp/boxes" using 1:6:6:6:6 with candlesticks lc rgb "#c04020" lw 2.5, \
     "$tmp/data" using (\$1 + (rand(0) - 0.5) * 0.3):2 with points pt 7 ps 0.5 lc rgb "#3060a0"
EOF
