#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private Xvfb, on Qt's xcb platform, and passes on its exit status.
# Usage: na_xvfb.sh COMMAND [ARG...]
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
export XVFB_PID=$xpid
status=0
"$@" || status=$?
# A test may stop the server to see what waits for it; it must not stay stopped.
kill -CONT "$xpid" 2>/dev/null || true
exit $status
