#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the timing benchmark on a private Xvfb and on a private GNOME compositor (mutter,
# headless): on each the floor client, then Zorvan, and prints the tables. Usage:
#   bench/run.sh [--x11 | --wayland] [--zorvan BIN] [--before BIN] [--out CSV] [--long]
#                [--smoke] [--bench BIN] [--floor BIN] [--floor-wayland BIN]
#                [--stacks LIST] [-- driver options, see zorvan-bench --help]
# --x11 or --wayland runs one of the two; --before BIN measures a second build of Zorvan right
# after the first on each, for before-and-after figures from one sitting.
# --long runs 200 triples in every run (Zorvan's own pace makes that about 50 minutes each);
# --smoke drives the floor client for 5 triples only (used by CTest).
# --stacks runs, after (or, with --stacks only, instead of) those two, the stacks where a
# compositor paints the screen, each with the X11 floor client in the same sitting: a comma list
# of mutter-x11, xfwm4, picom, picom-glx, kwin (Xvfb with GLX and that compositor, from
# scripts/session/x11.sh; kwin is KDE's kwin_x11, installed only when that stack is asked
# for), xwayland (Zorvan as an X11 client of the headless
# mutter's Xwayland, read through its screen cast), kwin-wayland and kwin-xwayland (Debian 13's
# KWin, Zorvan native and as an X11 client of its Xwayland, with the Wayland and the X11 floor
# client: keys through KWin's fake input, its picture polled off the Xvfb it paints into,
# scripts/session/kwin.sh --xvfb); their tables go to NAME-STACK.csv, a --before
# build's, measured right after on the same stack, to NAME-STACK-before.csv. Each stack's table
# ends with a row "casovani,verdict": what `zorvan --casovani` said there and whether the
# figures above bear it out.
# Out: X11's table in CSV, Wayland's beside it as NAME-wayland.csv, a --before build's as
# NAME-before.csv and NAME-wayland-before.csv, every hit's reaction-time error in
# NAME-trials.csv, and their plot in NAME.png (gnuplot).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zorvan=$root/build/release/src/app/zorvan
before=
bench=$root/build/release/bench/zorvan-bench
floor=$root/build/release/bench/zorvan-floor
floor_wl=$root/build/release/bench/zorvan-floor-wayland
out=$root/bench/results/latest.csv
mode=default
x11=1
wayland=1
chosen=0
stacks=
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --zorvan) zorvan=$2; shift 2 ;;
    --before) before=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --bench) bench=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --floor-wayland) floor_wl=$2; shift 2 ;;
    --x11) x11=1; [ $chosen = 1 ] || wayland=0; chosen=1; shift ;;
    --wayland) wayland=1; [ $chosen = 1 ] || x11=0; chosen=1; shift ;;
    --stacks) stacks=${2//,/ }; shift 2 ;;
    --long) mode=long; shift ;;
    --smoke) mode=smoke; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

[ -n "$stacks" ] && [ $chosen = 0 ] && { x11=0; wayland=0; }

# The soak sets a 1 ms interval through Zorvan's dialog, which the Wayland driver cannot find.
for a in "${extra[@]}"; do
  if [ "$a" = --soak ] && [ $chosen = 0 ]; then
    wayland=0
    echo "run.sh: the soak runs on X11 only" >&2
  fi
done

# Run by hand: a fresh machine gets Xvfb, mutter, PipeWire and the libraries the driver is built
# with, and the release build is brought up to date so that the figures are the current code's.
# The smoke tests (CTest) are handed their binaries and install nothing.
if [ $mode != smoke ]; then
  "$root/scripts/setup-debian.sh" test
  # KWin pulls in much of KDE's frameworks: only for the stack that needs it.
  case " $stacks " in *" kwin "*) "$root/scripts/setup-debian.sh" kwin ;; esac
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
fi
mkdir -p "$(dirname "$out")"
base=${out%.csv}

# A scratch folder ($work), removed at exit; the private displays are started there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tmp=$work
. "$root/scripts/session/x11.sh"

# The driver's arguments for one sitting: the floor client (none for a --before build) and
# Zorvan.
args_for() {  # floor-binary zorvan-binary
  local fl=$1 zv=$2
  case $mode in
    smoke) args=(--floor "$fl" --floor-triples 5 --idle-seconds 0 --starts 0) ;;
    long) args=(--zorvan "$zv" --floor-triples 200 --triples 200 --seconds 100000
                --fast-triples 200 --fast-seconds 100000) ;;
    *) args=(--zorvan "$zv") ;;
  esac
  [ $mode != smoke ] && [ -n "$fl" ] && args+=(--floor "$fl")
  return 0
}

# One sitting of the driver; a soak prints its figures and writes no table.
drive() {  # csv label [prefix...] -- driver arguments
  local csv=$1 label=$2
  shift 2
  local prefix=()
  while [ "$1" != -- ]; do prefix+=("$1"); shift; done
  shift
  local stamp
  stamp=$(stat -c %Y "$csv" 2>/dev/null || echo 0)
  echo "$label: load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs" >&2
  "${prefix[@]}" "$bench" "$@" --csv "$csv" --trials "$tmp/trials-$label.csv" --label "$label" \
    "${extra[@]}"
  [ "$(stat -c %Y "$csv" 2>/dev/null || echo 0)" != "$stamp" ] && echo "written $csv" >&2 || true
}

if [ $x11 = 1 ]; then
  (
    # A display of our own, started as the end-to-end tests start theirs, for this part only.
    start_xvfb 1280x1024x24 >&2 || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
    trap 'kill $xpid 2>/dev/null || true' EXIT
    args_for "$floor" "$zorvan"
    drive "$out" x11 -- "${args[@]}"
    if [ -n "$before" ] && [ $mode != smoke ]; then
      args_for "" "$before"
      drive "$base-before.csv" x11-before -- "${args[@]}"
    fi
  )
fi

if [ $wayland = 1 ]; then
  # mutter cannot set a window's interval dialog apart from its main window from outside, so
  # only the 750 ms run is driven there.
  session=("$root/scripts/session/wayland.sh" --keep-logs "$tmp/session")
  args_for "$floor_wl" "$zorvan"
  drive "$base-wayland.csv" wayland "${session[@]}" -- --wayland --fast-triples 0 "${args[@]}"
  if [ -n "$before" ] && [ $mode != smoke ]; then
    args_for "" "$before"
    drive "$base-wayland-before.csv" wayland-before "${session[@]}" -- --wayland \
      --fast-triples 0 "${args[@]}"
  fi
fi

# What `zorvan --casovani` says on a stack against what the driver measured there, in the
# stack's table: "true to about a millisecond" must come with a bias within 1 ms of zero or of the
# floor's and no error as long as a frame (16.7 ms); "onsets may be late by up to N ms" with a
# bias beyond that and at most N ms above the floor's; "true, but some onsets may be late by up
# to N ms" with no error beyond N ms (how many are late depends on the load, which the table
# gives).
verdict() {  # csv label [prefix...]
  local csv=$1 label=$2 said late kind=true
  shift 2
  [ $mode = smoke ] || [ ! -f "$csv" ] && return 0
  said=$("$@" "$zorvan" --casovani 2>/dev/null | grep '^verdikt:' || true)
  late=$(printf '%s' "$said" | sed -n 's/.*až o \([0-9]*\) ms.*/\1/p')
  if [[ $said == *"ale některé začátky"* ]]; then
    kind=some
  elif [ -n "$late" ]; then
    kind=late
  fi
  local result
  result=$(awk -F, -v late="$late" -v kind="$kind" '
    { gsub(/"/, "") }
    $1 == "reaction error" && $2 == "mean (bias)" { fb = $4; zb = $5 }
    $1 == "reaction error" && $2 == "largest |error|" { zl = $5 }
    END {
      if (fb == "" || zb == "" || fb == "-" || zb == "-") { print "unmeasured"; exit }
      d = zb - fb
      t = (d <= 1 && d >= -1 || zb <= 1 && zb >= -1) && zl < 16.7
      if (kind == "true") ok = t
      else if (kind == "late") ok = !t && d <= late
      else ok = zl <= late && d <= late && d >= -late
      printf "%s (bias %+.2f ms, %+.2f from the floor; largest %.2f ms)\n", ok ? "agrees" : \
        "DISAGREES", zb, d, zl
    }' "$csv")
  echo "$label: $said: $result" >&2
  local said_as=true
  [ $kind = late ] && said_as="late by up to $late ms"
  [ $kind = some ] && said_as="true but some late by up to $late ms"
  printf '"casovani","verdict","","","%s","","","","%s"\n' "$said_as" "${result%% *}" >>"$csv"
}

# A --stacks run alone runs no bare stack.
for st in $stacks; do
  case $st in
    mutter-x11 | xfwm4 | picom | picom-glx | kwin)
      (
        start_xvfb_glx 1280x1024x24 >&2 || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
        trap 'stop_compositors; kill $xpid 2>/dev/null || true' EXIT
        start_compositor "${st%-x11}" >&2 || exit 1
        args_for "$floor" "$zorvan"
        drive "$base-$st.csv" "$st" -- "${args[@]}" --fast-triples 0
        verdict "$base-$st.csv" "$st" env QT_QPA_PLATFORM=xcb
        if [ -n "$before" ] && [ $mode != smoke ]; then
          args_for "" "$before"
          drive "$base-$st-before.csv" "$st-before" -- "${args[@]}" --fast-triples 0
        fi
      )
      ;;
    xwayland)
      session=("$root/scripts/session/wayland.sh" --xwayland --keep-logs "$tmp/session-xwayland")
      args_for "$floor" "$zorvan"
      drive "$base-$st.csv" "$st" "${session[@]}" -- --wayland --qt-platform xcb --fast-triples 0 \
        "${args[@]}"
      verdict "$base-$st.csv" "$st" "${session[@]}" env QT_QPA_PLATFORM=xcb
      if [ -n "$before" ] && [ $mode != smoke ]; then
        args_for "" "$before"
        drive "$base-$st-before.csv" "$st-before" "${session[@]}" -- --wayland --qt-platform xcb \
          --fast-triples 0 "${args[@]}"
      fi
      ;;
    kwin-wayland | kwin-xwayland)
      if [ $st = kwin-wayland ]; then
        session=("$root/scripts/session/kwin.sh" --xvfb --keep-logs "$tmp/session-$st")
        fl=$floor_wl qt=wayland
      else
        session=("$root/scripts/session/kwin.sh" --xvfb --xwayland --keep-logs "$tmp/session-$st")
        fl=$floor qt=xcb
      fi
      args_for "$fl" "$zorvan"
      drive "$base-$st.csv" "$st" "${session[@]}" -- --kwin --qt-platform $qt --fast-triples 0 \
        "${args[@]}"
      verdict "$base-$st.csv" "$st" "${session[@]}" env QT_QPA_PLATFORM=$qt
      if [ -n "$before" ] && [ $mode != smoke ]; then
        args_for "" "$before"
        drive "$base-$st-before.csv" "$st-before" "${session[@]}" -- --kwin --qt-platform $qt \
          --fast-triples 0 "${args[@]}"
      fi
      ;;
    *) echo "run.sh: unknown stack $st" >&2; exit 2 ;;
  esac
done

# Every hit's error in one file, and the picture of them.
if ls "$tmp"/trials-*.csv >/dev/null 2>&1; then
  {
    echo "label,run,error_ms"
    for f in "$tmp"/trials-x11.csv "$tmp"/trials-x11-before.csv "$tmp"/trials-wayland.csv \
      "$tmp"/trials-wayland-before.csv $(for st in $stacks; do
        echo "$tmp/trials-$st.csv $tmp/trials-$st-before.csv"; done); do
      [ -f "$f" ] && tail -n +2 "$f"
    done
  } >"$base-trials.csv"
  echo "written $base-trials.csv" >&2
  if [ $mode != smoke ] && command -v gnuplot >/dev/null; then
    "$root/bench/plot.sh" "$base-trials.csv" "$base.png" && echo "written $base.png" >&2
  fi
fi
