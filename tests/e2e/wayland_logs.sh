# SPDX-License-Identifier: MIT
# Sourced by the tests that run in a private Wayland session (scripts/session/wayland.sh): the
# last lines of mutter's log and of $work/zorvan.log, their protocol traces left out; and
# whether a log shows the abort of Qt's frame-callback race.
session_logs() {
  local f
  for f in "$ZORVAN_SESSION_LOGS/mutter.log" "$work/zorvan.log"; do
    echo "--- $f"
    grep -v '^\[' "$f" 2>/dev/null | tail -20 || true
  done
}

# qt_frame_race FILE: FILE shows an abort in wl_proxy_unref and the program runs on a Qt that
# destroys a window's frame callback from two threads without a lock (6.4.0 to 6.4.2; qtwayland
# fixed it in 6.4.3). ZORVAN_QT_VERSION, given by CMake, names that Qt: with any other, or none
# named, the same abort is a fault like any other.
qt_frame_race() {
  grep -q "wl_proxy_unref: Assertion" "$1" 2>/dev/null || return 1
  case ${ZORVAN_QT_VERSION:-} in
    6.4.[0-2]) return 0 ;;
  esac
  echo "an abort in wl_proxy_unref on Qt ${ZORVAN_QT_VERSION:-(not named)}: not the race of 6.4.0 to 6.4.2"
  return 1
}
