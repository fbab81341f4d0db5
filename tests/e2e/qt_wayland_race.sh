#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt Test binary on Wayland; when it aborts in Qt 6.4.2's frame-callback race
# (wl_proxy_unref, fixed upstream) with no check failed before, ends with 77, which CTest
# reports as a skip. Usage: qt_wayland_race.sh COMMAND [ARG...], with ZORVAN_QT_VERSION set.
set -uo pipefail
. "$(dirname "$0")/wayland_logs.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && ! grep -q "^FAIL!" "$log" && qt_frame_race "$log"; then
  echo "skipped: the test aborted in Qt 6.4.2's frame-callback race (wl_proxy_unref), outside Zorvan's code"
  exit 77
fi
exit "$status"
