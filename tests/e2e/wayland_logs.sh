# SPDX-License-Identifier: MIT
# Sourced by the tests that run in a private Wayland session (scripts/session/wayland.sh): the
# last lines of mutter's log and of $work/zorvan.log, their protocol traces left out.
session_logs() {
  local f
  for f in "$ZORVAN_SESSION_LOGS/mutter.log" "$work/zorvan.log"; do
    echo "--- $f"
    grep -v '^\[' "$f" 2>/dev/null | tail -20 || true
  done
}
