#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Windows that repaint until they hide (hide_loop), on GNOME's compositor, with Zorvan's guard
# and without: where Qt has the frame-callback race (6.4.0 to 6.4.2), every guarded window hides
# only once the answer to its last frame has come, and unguarded ones hide with it still to come,
# which is when Qt may abort; on a later Qt the guard is not installed, and nothing aborts.
# Read from the WAYLAND_DEBUG log, one run per case.
# Usage: e2e_skryvani.sh HIDE_LOOP, with ZORVAN_QT_VERSION set to the Qt it runs on
set -euo pipefail
loop=$(realpath "$1")
here=$(realpath "$(dirname "$0")")
if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  exec "$here/../../scripts/session/wayland.sh" "$0" "$@"
fi
. "$here/wayland_logs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raced=false
case ${ZORVAN_QT_VERSION:-} in 6.4.[0-2]) raced=true ;; esac

# What the loop said of its guard and what its hides show, where Qt has the race and where not.
# case      arguments       race: guard  hides       later Qt: guard  hides
cases=(
  "guarded   200,2           on           answered    off              unanswered"
  "unguarded --no-guard,50,2 off          unanswered  off              unanswered"
)
failed=0
for row in "${cases[@]}"; do
  read -r name args guard hides later_guard later_hides <<<"$row"
  $raced || { guard=$later_guard hides=$later_hides; }
  log=$work/$name.log
  status=0
  # shellcheck disable=SC2086
  QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 timeout 60 "$loop" ${args//,/ } >"$work/$name.out" 2>"$log" ||
    status=$?
  young=$(young_hides "$log")
  total=$(frame_answers "$log" | wc -l)
  said=$(head -1 "$work/$name.out")
  echo "     $name: $said, status $status, $total windows hidden, $young with a frame unanswered for less than 90 ms"
  problems=()
  [ "$said" = "guard $guard" ] || problems+=("not guard $guard")
  [ "$total" -gt 0 ] || problems+=("no window hidden")
  if [ "$status" -ne 0 ]; then
    # Only where nothing guards the hides of a Qt that has the race may it abort.
    if ! { [ "$guard" = off ] && $raced && qt_frame_race "$log" >/dev/null; }; then
      problems+=("exit status $status")
      grep -v '^\[' "$log" | tail -5
    fi
  fi
  case $hides in
    answered) [ "$young" -eq 0 ] || problems+=("a window hid before its last frame was answered") ;;
    unanswered) [ "$young" -gt 0 ] || problems+=("every window hid after its last frame's answer: the log does not show the race's moment") ;;
  esac
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name: $(IFS=';'; echo "${problems[*]}")"
    failed=$((failed + 1))
  fi
done
echo "$((${#cases[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
