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
visible_window() { zorvan_window "$1"; }
window_shown() { [ -n "$(visible_window "$1")" ]; }
window_not_shown() { [ -z "$(visible_window "$1")" ]; }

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

# "Konec měření", then the close request and the program's end; sets $status. A box titled $1
# shown after the stop fails the test (it would hold "Konec měření" in its nested loop).
stop_and_close() {
  local box=$1 before
  # A box closed on a bare server leaves the focus nowhere; a window manager would give it back.
  take_focus "$win"
  before=$(part_sum Ukladat)
  click_on Stop
  await 20 "\"Konec měření\" to run to its end" stopped_or_box "$box" "$before"
  if [ -n "$box" ] && window_shown "$box"; then fail "the box \"$box\" after Konec měření"; fi
  close_and_wait
}
stopped_or_box() { { [ -n "$1" ] && window_shown "$1"; } || part_changed Ukladat "$2"; }

# The interval dialog sets $1 ms; the main window has the focus again after it.
set_interval() {
  open_settings_dialog 1 || fail "no interval dialog"
  xdotool key --delay 50 Tab Tab $(echo "$1" | sed 's/./& /g') Tab Return
  await 5 "the interval dialog to close" dialog_closed
}
