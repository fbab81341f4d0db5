# SPDX-License-Identifier: MIT
# Sourced after xvfb.sh: steps of a measurement that the limit, name and stop tests share, each
# waiting (await) for its effect.

# Milliseconds on the wall clock, for differences.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'

# The attempt lines in results file $1 (0 while it does not exist).
attempt_lines() {
  local n
  n=$(grep -caE "$attempt" "$1" 2>/dev/null) || true
  echo "${n:-0}"
}
more_lines_than() { [ "$(attempt_lines "$1")" -gt "$2" ]; }

# The id of the visible window titled exactly $1, or nothing.
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
window_shown() { [ -n "$(visible_window "$1")" ]; }

# Starts the measurement into file $1 and waits for it to be created.
measure_into() {
  start_measurement "$1"
  await 10 "the results file $1 to be created" test -e "$1"
}

# Confirms with the key and waits for its line in file $1.
confirm_line() {
  local pred
  pred=$(attempt_lines "$1")
  press p
  await 10 "attempt line $((pred + 1)) in $1" more_lines_than "$1" "$pred"
}

# The three dice as they are on the screen, e.g. "4 4 4".
dice_now() { "$pom" dice "$win" "$top"; }
# Whether they show a triple, or some other throw.
shows_triple() {
  local a b c
  read -r a b c < <(dice_now) || return 1
  [ "$a" -ge 1 ] && [ "$a" = "$b" ] && [ "$b" = "$c" ]
}
shows_other_throw() {
  local a b c
  read -r a b c < <(dice_now) || return 1
  [ "$a" -ge 1 ] && [ "$b" -ge 1 ] && [ "$c" -ge 1 ] && ! { [ "$a" = "$b" ] && [ "$b" = "$c" ]; }
}

# "Konec měření", then the close request until the program has ended (a close during the
# measurement is refused); sets $status. A box still open after the stop fails the test.
stop_and_close() {
  # A box closed on a bare server leaves the focus nowhere; a window manager would give it back.
  take_focus "$win"
  click_on Stop
  local box=$1
  await 20 "Zorvan to end after Konec měření" ended_after_stop "$box"
  status=0
  wait "$zpid" || status=$?
  zpid=""
}
ended_after_stop() {
  [ -n "$1" ] && window_shown "$1" && fail "the box \"$1\" after Konec měření" >&2
  kill -0 "$zpid" 2>/dev/null || return 0
  "$pom" close "$win" 2>/dev/null || true
  return 1
}

# The set_interval dialog sets $1 ms; the main window has the focus again after it.
set_interval() {
  open_settings_dialog 1 || fail "no set_interval dialog"
  xdotool key --delay 50 Tab Tab $(echo "$1" | sed 's/./& /g') Tab Return
  await 5 "the set_interval dialog to close" dialog_closed
}
