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

# frame_answers FILE: from a WAYLAND_DEBUG log, how each window's surface went: for every
# surface with a window's role that the client destroyed, whether the frame callback it had last
# asked for was answered by then, and if not, how long it had been waiting. One line per
# destroyed surface: "answered", or "unanswered MS"; the times are libwayland's own stamps.
frame_answers() {
  awk '
    function stamp() { return match($0, /^\[ *[0-9]+\.[0-9]+\]/) ? substr($0, 2, RLENGTH - 2) + 0 : -1 }
    function id(s) { sub(/^[a-z_0-9]+[@#]/, "", s); return s + 0 }
    / -> xdg_wm_base[@#][0-9]+\.get_xdg_surface\(/ {
      if (match($0, /wl_surface[@#][0-9]+\)/)) role[id(substr($0, RSTART, RLENGTH - 1))] = 1
      next
    }
    / -> wl_surface[@#][0-9]+\.frame\(new id wl_callback[@#][0-9]+\)/ {
      match($0, /wl_surface[@#][0-9]+/); s = id(substr($0, RSTART, RLENGTH))
      match($0, /wl_callback[@#][0-9]+\)/); k = id(substr($0, RSTART, RLENGTH - 1))
      pending[s] = k; asked[s] = stamp(); of[k] = s
      next
    }
    / -> / { if (!match($0, / -> wl_surface[@#][0-9]+\.destroy\(\)/)) next
      s = id(substr($0, RSTART + 4, RLENGTH - 14))
      if (!(s in role)) next
      if (s in pending) {
        d = stamp() - asked[s]
        if (d < 0) d += 4294967.296  # the stamp is 32 bits of milliseconds
        printf "unanswered %.1f\n", d
        delete of[pending[s]]; delete pending[s]
      } else print "answered"
      delete role[s]
      next
    }
    /^\[[ 0-9.]+\] (\{[^}]*\} )?wl_callback[@#][0-9]+\.done\(/ {
      match($0, /wl_callback[@#][0-9]+/); k = id(substr($0, RSTART, RLENGTH))
      if (k in of) { s = of[k]; if (pending[s] == k) delete pending[s]; delete of[k] }
    }
  ' "$1"
}

# young_hides FILE: how many of those surfaces went with their frame unanswered for less than
# 90 ms: less than the guard's wait of 100 ms, with room for its timer's rounding.
young_hides() {
  frame_answers "$1" | awk '$1 == "unanswered" && $2 < 90' | wc -l
}

# frames_answered FILE: on a Qt with the frame-callback race, no window's surface in the
# WAYLAND_DEBUG log FILE went while the frame callback it had asked for was still unanswered,
# unless it had waited out the guard's 100 ms for it; says how many did, or that there is
# nothing to check on this Qt.
frames_answered() {
  local hides young
  case ${ZORVAN_QT_VERSION:-} in
    6.4.[0-2]) ;;
    *) echo "     (Qt ${ZORVAN_QT_VERSION:-(not named)} destroys frame callbacks under a lock: no wait needed)"; return 0 ;;
  esac
  hides=$(frame_answers "$1" | wc -l)
  young=$(young_hides "$1")
  echo "     $hides windows hidden, $young of them with a frame unanswered for less than 90 ms"
  [ "$hides" -gt 0 ] && [ "$young" -eq 0 ]
}
