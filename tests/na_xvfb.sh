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
exit $status
